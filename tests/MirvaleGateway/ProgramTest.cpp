/*
 * Runs the built gateway as a process of its own and checks it from outside, by its exit code, its
 * output, the files it leaves and the exact bytes it sends. Every test holds a CTestGateway and
 * then works on its account file, talks to it over a socket, or both. Dial connects and sends a
 * login, and IsWelcomed reads the one answer to it; RunGateway is for runs that end by themselves,
 * such as add-user. Several tests change the account file while the gateway runs, so they rely on
 * its being read again.
 */
#include <gmock/gmock.h>

#include <csignal>

#include "platform/server/PasswordHash.h"
#include "shared/Address.h"
#include "tests/MirvaleGateway/ClientRecords.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestGateway.h"
#include "tests/support/Wait.h"

namespace mirvale::test {
namespace {

using namespace std::literals;
using testing::HasSubstr;

const std::string TARO = ComposeAddress("taro", "north");
const std::string HANAKO = ComposeAddress("hanako", "north");

// An empty exitCode counts as a failure in every check here: an empty optional is less than any
// number, so it is neither equal to 0 nor greater than 0.
struct Outcome {
    std::optional<int> exitCode;
    std::string output;
};

// The braces fix the order of evaluation from left to right, so the exit code is asked for before
// the output is collected.
Outcome RunGateway(const std::vector<std::string>& arguments, Text input = {}) {
    CChildProcess program(ProgramFolder() / "MirvaleGateway", arguments);
    program.SendInput(input);
    return {program.ExitCode(), program.Output()};
}

// Returns as soon as the login is sent, so the password may still be being tried. The answer stays
// unread on the socket until IsWelcomed or ReceiveRecord takes it.
CPlainSocket Dial(const CTestGateway& gateway, Text address, Text password = CTestGateway::PASSWORD) {
    CPlainSocket phone = CPlainSocket::Connect({gateway.Host(), CTestGateway::PORT});
    phone.Send(ConnectRequest("gw", address, password));
    return phone;
}

// Takes one record off the connection, so it can be asked once for each login. The whole record is
// compared: a gateway run with other options, as in the first test, needs its own comparison.
bool IsWelcomed(const CPlainSocket& phone) {
    return ReceiveRecord(phone) == Record(KIND_ACK, CMD_CONNECT, {"gw", "OPTION:R"});
}

TEST(GatewayProgram, AUserAddedWhileItRunsLogsInAndIsToldWhatTheSiteOffers) {
    const CTestGateway gateway({"--port", "9001", "--options", "RS", "--relay", "far"});
    gateway.AddUser(HANAKO, "花子");
    // This name and password are there to be replaced: add-user for an address that is already
    // listed must change that line and leave HANAKO's as it is.
    gateway.AddUser(TARO, "前の名前", "forgotten");
    using std::filesystem::perms;
    // The gateway's group may read it, as the packaged service's accounts; what others had is taken away.
    std::filesystem::permissions(gateway.AccountsPath(), perms(0646));
    // The wave dash has another code on its way back from code page 932.
    ASSERT_EQ(RunGateway({"add-user", "--accounts", gateway.AccountsPath(), TARO, "太郎"}, "ひみつ〜\n").exitCode, 0);

    EXPECT_THAT(FileContent(gateway.AccountsPath()),
                testing::AllOf(HasSubstr(HANAKO + "\t花子\t"), HasSubstr(TARO + "\t太郎\targon2id$19456$2$1$"),
                               Not(HasSubstr("ひみつ"))));
    // From 0646, the owner's 6 and the group's 4 remain and the 6 of all others becomes 0.
    EXPECT_EQ(std::filesystem::status(gateway.AccountsPath()).permissions(), perms(0640));

    // Dial would use the default port, and this gateway was given 9001.
    const CPlainSocket phone = CPlainSocket::Connect({gateway.Host(), 9001});
    phone.Send(ConnectRequest("gw", TARO, "ひみつ〜"));
    // The two bytes before the text are its length, low byte first: "gw" takes 3 bytes with its
    // end, "OPTION:RS" 10 and "MVSVIP:far" 11, which makes 24, or 18 in hexadecimal. The sv suffix
    // keeps the zero bytes, at the first of which a plain literal would end.
    EXPECT_EQ(AsChars(ReceiveRecord(phone)), "\x02\xC5\x06\x01\0\0\0\0\0\0\0\0\0\0\x18\0gw\0OPTION:RS\0MVSVIP:far\0"sv);
    // TARO's new password must not open HANAKO's account. The refusal differs in its third byte,
    // 15 instead of 06, and carries only the 3 bytes of "gw".
    phone.Send(ConnectRequest("gw", HANAKO, "ひみつ〜"));
    EXPECT_EQ(AsChars(ReceiveRecord(phone)), "\x02\xC5\x15\x01\0\0\0\0\0\0\0\0\0\0\x03\0gw\0"sv);
}

TEST(GatewayProgram, RelaysWhileAPasswordIsBeingTried) {
    CTestGateway gateway;
    gateway.AddUser(TARO, "太郎");
    gateway.AddUser(HANAKO, "花子");
    // Two thousand million rounds keep this check busy far longer than the test lasts. The salt
    // and digest only need to be well formed, as no match is expected.
    const std::string endless =
        "slow\tslow\tpbkdf2-sha256$2000000000$" + std::string(32, '0') + '$' + std::string(64, '0');
    ASSERT_TRUE(AppendToFile(gateway.AccountsPath(), AsBytes(endless)));
    const CPlainSocket taro = Dial(gateway, TARO);
    const CPlainSocket hanako = Dial(gateway, HANAKO);
    ASSERT_TRUE(IsWelcomed(taro) && IsWelcomed(hanako));

    const Bytes chat = Record(KIND_ENQ, CMD_CHAT, {TARO, HANAKO, std::string(65000, 'x')});
    // The slow login goes first and on the same connection as the chat, so the chat arrives behind
    // a check that cannot have finished. TARO must still be able to send meanwhile.
    taro.Send(ConnectRequest("gw", "slow", "guess"));
    taro.Send(chat);
    EXPECT_TRUE(ReceiveRecord(hanako) == chat);
    // The check is still under way and would not end in any useful time, so the process is killed
    // instead of being asked to finish.
    gateway.Kill();
}

TEST(GatewayProgram, OutlivesASpoiltAccountFileComesBackAfterACrashAndEndsOnASignal) {
    CTestGateway gateway;
    // The digest is from Python's hashlib, so a site's stored hashes cannot lose their meaning unnoticed.
    const std::string accounts = TARO +
                                 "\t太郎\tpbkdf2-sha256$3$000102030405060708090a0b0c0d0e0f$"
                                 "d0e89b80c47fe1b78110cc73f7877a34e3d8a7878f283d20a66a572ad6e38931\r\n\r\n";
    PutFile(gateway.AccountsPath(), accounts);
    EXPECT_TRUE(IsWelcomed(Dial(gateway, TARO)));
    // Without a single good line, as if caught halfway through being written. The login below must
    // still succeed, with the accounts read before.
    PutFile(gateway.AccountsPath(), "half a li");
    const CPlainSocket beforeCrash = Dial(gateway, TARO);
    EXPECT_TRUE(IsWelcomed(beforeCrash));

    // The good file has to be back before the restart, because a new process has no earlier
    // accounts to fall back on.
    PutFile(gateway.AccountsPath(), accounts);
    gateway.Restart();
    // An empty record means that the connection has ended: a phone does not survive the crash and
    // has to dial again.
    EXPECT_THAT(ReceiveRecord(beforeCrash), testing::IsEmpty());
    const CPlainSocket afterCrash = Dial(gateway, TARO);
    EXPECT_TRUE(IsWelcomed(afterCrash));

    // A phone is still logged in at this point, and that must not keep the gateway from ending
    // with code 0.
    gateway.Process().Signal(SIGTERM);
    EXPECT_EQ(gateway.Process().ExitCode(), 0);
}

TEST(GatewayProgram, StartsAndRereadsWithTheGoodLinesOfAHandEditedAccountFile) {
    CTestGateway gateway;
    gateway.AddUser(TARO, "太郎");
    const std::string taro = FileContent(gateway.AccountsPath());
    const std::string hanako = HANAKO + "\t花子\t" + CPasswordHash(CTestGateway::PASSWORD, 1).ToText() + '\n';
    // The damaged hash has a round count and a salt but no digest. It stands on the second line,
    // which the message has to name.
    PutFile(gateway.AccountsPath(), taro + HANAKO + "\t花子\tpbkdf2-sha256$1$00\n");
    gateway.Restart();
    EXPECT_TRUE(IsWelcomed(Dial(gateway, TARO)));
    EXPECT_FALSE(IsWelcomed(Dial(gateway, HANAKO)));
    EXPECT_THAT(gateway.Process().Output(), HasSubstr(gateway.AccountsPath().string() +
                                                      ", line 2: the password hash is damaged; the line is left out"));

    // Read again while it runs, a new bad line is left out in the same way and the mended one counts.
    PutFile(gateway.AccountsPath(), "taro\n" + taro + hanako);
    // The file is read again some time after it changes, so the login is repeated, on a new
    // connection each time, until the mended line counts.
    ASSERT_TRUE(Eventually([&] { return IsWelcomed(Dial(gateway, HANAKO)); }));
    EXPECT_TRUE(IsWelcomed(Dial(gateway, TARO)));
    EXPECT_THAT(gateway.Process().Output(), HasSubstr(", line 1: expected address, name and password hash"));
    EXPECT_THAT(gateway.Process().Output(), HasSubstr("read 2 accounts from"));
}

TEST(GatewayProgram, KeepsWhereUsersLoggedInFromAndPasswordsStoredAnewAcrossARestart) {
    // Declared before the gateway and so destroyed after it, which keeps the state folder in place
    // as long as the process may write there.
    const CTempFolder folder;
    const Path state = folder.Get() / "state";
    CTestGateway gateway({"--state", state.string()});
    // As an earlier version stored it.
    const std::string accounts = TARO + "\t太郎\t" + CPasswordHash(CTestGateway::PASSWORD, 1).ToText() + '\n';
    PutFile(gateway.AccountsPath(), accounts);
    ASSERT_TRUE(IsWelcomed(Dial(gateway, TARO)));
    // The files are examined only after the stop, so that anything written on the way out is in
    // them.
    ASSERT_EQ(gateway.Stop(), "");

    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(state).permissions(), perms(0700));
    for (const char* file : {"known-addresses", "passwords"}) {
        EXPECT_EQ(std::filesystem::status(state / file).permissions(), perms(0600)) << file;
    }
    EXPECT_THAT(FileContent(state / "known-addresses"), HasSubstr(TARO + '\t'));
    // A line holds the address, the site's hash and the new hash that replaces it. The length
    // leaves out the last tab and the line end: in "a\tb\tXYZ\n", of 8 characters with the last
    // tab at 3, it is 8 - 3 - 2 = 3, which gives "XYZ".
    EXPECT_THAT(
        FileContent(state / "passwords"),
        HasSubstr(TARO + '\t' + accounts.substr(accounts.rfind('\t') + 1, accounts.size() - accounts.rfind('\t') - 2) +
                  "\targon2id$"));
    // The site's file is the site's: the gateway does not write it.
    EXPECT_EQ(FileContent(gateway.AccountsPath()), accounts);

    // The site's file still has the old hash, so this login has to work with both files present,
    // and a wrong password must still fail.
    gateway.Restart();
    EXPECT_TRUE(IsWelcomed(Dial(gateway, TARO)));
    EXPECT_FALSE(IsWelcomed(Dial(gateway, TARO, "wrong")));
}

// Every answer is larger than its question, so whatever is not a question exactly as a phone asks it stays unanswered.
TEST(GatewayProgram, TellsEachMediaSocketItsAddressAndIgnoresOtherDatagrams) {
    const CTestGateway gateway;
    const CPlainSocket socket = CPlainSocket::Datagram("127.0.0.9");
    const SocketAddress service{gateway.Host(), 9200};
    const std::string nego = "\x02\xC5\x05\x03"s + std::string(12, '\0');
    const std::string search = "\x80\xC5\x05\x01"s + std::string(10, '\0');
    // Each of these misses a question by a little: cut short, another command, a stray byte in the
    // header, a wrong length, or bytes too few or too many at the end.
    for (const std::string& stray : {
             ""s,
             "\x02\xC5\x05\x03"s,
             "\x02\xC5\x06\x03"s + std::string(12, '\0'),
             "\x80\xC5\x05\x02"s + std::string(12, '\0'),
             "\x03\xC5\x05\x04"s + std::string(12, '\0'),
             nego + std::string(1000, 'x'),
             "\x02\xC5\x05\x03"s + std::string(10, '\0') + "\x01\0x"s,
             "\x02\xC5\x05\x03\x01"s + std::string(11, '\0'),
             "\x02\xC5\x05\x03"s + std::string(10, '\0') + "\x05\0"s,
             search + "\0\0"s,
             search + "\x04\0a@b\0"s,
             search + "\x03\0a@b\0\0\0\0"s,
             search + "\x04\0a@b\0\0\0\0\0\0"s,
         }) {
        // Nothing is awaited here. An answer to any of these would reach the same socket ahead of
        // the expected ones and spoil the first comparison below.
        socket.SendTo(service, AsBytes(stray));
    }

    // The added character is a real zero byte and counts in the length: with port 50000 the
    // payload has 10 + 5 + 1 = 16 bytes.
    const std::string payload = "127.0.0.9," + std::to_string(socket.LocalPort()) + '\0';
    const char length = static_cast<char>(payload.size());
    // All three headers have 16 bytes, but the length is at offset 14 in the first and at offset
    // 12 in the other two.
    const std::pair<char, std::string> cases[] = {
        {0x0B, "\x08\xC5\x05\x01\0\0\0\0\0\0\0\0\0\0"s + length + '\0'},
        {0x03, "\x03\xC5\x05\x02\0\0\0\0\0\0\0\0"s + length + "\0\0\0"s},
        {0x04, "\x04\xC5\x05\x03\0\0\0\0\0\0\0\0"s + length + "\0\0\0"s},
    };
    for (const auto& [question, header] : cases) {
        socket.SendTo(service, AsBytes("\x02\xC5\x05"s + question + std::string(12, '\0')));
        std::string source;
        EXPECT_EQ(AsChars(socket.ReceiveFrom(source)), header + payload);
    }
}

TEST(GatewayProgram, AnswersNewsAndTickerRequests) {
    const CTestGateway gateway;
    const CPlainSocket reader = CPlainSocket::Connect({gateway.Host(), 9300});
    // Both requests go over one connection, which must stay open after an answer. The answer
    // repeats the first 14 bytes and gives a length of 0.
    for (const char command : {'\x01', '\x02'}) {
        const std::string start = "\x05\xC5\0"s + command + std::string(10, '\0');
        reader.Send(AsBytes(start + "\x04\0top\0"s));
        EXPECT_EQ(AsChars(ReceiveRecord(reader)), start + "\0\0"s);
    }
    // A record of another kind is not answered; the connection ends instead.
    reader.Send(Record(KIND_ENQ, CMD_HB, {}));
    EXPECT_THAT(ReceiveRecord(reader), testing::IsEmpty());
}

TEST(GatewayProgram, SaysInOneLineWhyItCannotWork) {
    const CTestGateway running;
    const std::string good = running.AccountsPath();
    const std::string bad = TestHome() / "bad";
    const std::string badContent = "\n" + TARO + "\t太郎\tsecret\n";
    PutFile(bad, badContent);

    // A case without its own input sends a password, so that it fails for the reason given and not
    // for want of one. Port 65537 would become 1 if it were cut to 16 bits.
    const struct {
        std::vector<std::string> arguments;
        Text reason;
        Text input = "secret\n";
    } cases[] = {
        {{}, "--accounts FILE is missing"},
        {{"--accounts"}, "needs a value"},
        {{"--accounts", good, "--verbose"}, "unexpected argument --verbose"},
        {{"--accounts", good, "--port", "65537"}, "--port takes"},
        {{"--accounts", good, "--options", "r"}, "--options takes"},
        {{"--accounts", TestHome() / "missing"}, "cannot read"},
        {{"--accounts", good, "--listen", "here"}, "not an IPv4 address"},
        {{"--accounts", good, "--listen", running.Host()}, "TCP port 9000"},
        {{"add-user", "--accounts", good, TARO}, "an address and a name"},
        {{"add-user", "--accounts", good, "taro@north", "太郎"}, "has the form"},
        {{"add-user", "--accounts", good, TARO, "太\n郎"}, "control characters"},
        {{"add-user", "--accounts", good, TARO, "太郎"}, "no password", ""},
        {{"add-user", "--accounts", good, TARO, "太郎"}, "code page 932", "🔑\n"},
        {{"add-user", "--accounts", bad, HANAKO, "花子"}, "line 2"},
    };
    for (const auto& [arguments, reason, input] : cases) {
        const Outcome outcome = RunGateway(arguments, input);
        EXPECT_GT(outcome.exitCode, 0) << reason;
        EXPECT_THAT(outcome.output, HasSubstr(std::string(reason)));
        // Exactly one line end: the reason must come without a usage text or a second message.
        EXPECT_EQ(std::ranges::count(outcome.output, '\n'), 1) << outcome.output;
    }
    // A refused add-user must leave the file as it was, even one that already has a bad line.
    EXPECT_EQ(FileContent(bad), badContent);
    EXPECT_EQ(FileContent(good), "");

    const Outcome help = RunGateway({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.output, HasSubstr("add-user"));
}

}  // namespace
}  // namespace mirvale::test
