// The gateway as its systemd unit starts it. The unit listens on every address, so the test gives it a network of its
// own, which takes the rights of root.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QScopeGuard>

#include <csignal>
#include <cstring>
#include <sstream>

#include "platform/server/PasswordHash.h"
#include "shared/Address.h"
#include "tests/MirvaleGateway/ClientRecords.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/Wait.h"

namespace mirvale::test {
namespace {

using namespace std::literals;
using testing::HasSubstr;

const std::string TARO = ComposeAddress("taro", "north");
constexpr Text UNIT_PROGRAM = "/usr/bin/MirvaleGateway";
constexpr Text UNIT_ACCOUNTS = "/etc/mirvale/accounts";
constexpr Text UNIT_STATE = "/var/lib/mirvale-gateway";

std::string UnitFile() {
    return FileContent(MIRVALE_GATEWAY_UNIT);
}

// The unit's command line, with the program of this build and the given accounts.
std::vector<std::string> ExecStart(const Path& accounts) {
    // The first line that begins with ExecStart= ends the loop below, whose condition does all the
    // work. Reading the real unit keeps the tests on the options that the service is started with.
    std::istringstream lines(UnitFile());
    std::string line;
    while (std::getline(lines, line) && !line.starts_with("ExecStart=")) {
    }
    // Words are cut at white space alone, so the unit's command line must do without quotes,
    // escapes and continued lines.
    std::istringstream words(line.substr(line.find('=') + 1));
    std::vector<std::string> command;
    for (std::string word; words >> word;) {
        // A word is exchanged on an exact match alone, so a path inside a longer word stays as it
        // is. With accounts at /x/accounts, the state folder becomes /x/state, which keeps what
        // the gateway writes inside the test's own folder.
        command.push_back(word == UNIT_PROGRAM    ? (ProgramFolder() / "MirvaleGateway").string()
                          : word == UNIT_ACCOUNTS ? accounts.string()
                          : word == UNIT_STATE    ? (accounts.parent_path() / "state").string()
                                                  : word);
    }
    return command;
}

// One line of the accounts file: address, display name and password hash, parted by tabs. The name
// is not ASCII, so reading the file covers UTF-8 as well.
std::string AccountLine(Text address, Text password) {
    return std::string(address) + "\t太郎\t" + CPasswordHash(password, 1).ToText() + '\n';
}

// Leaves the thread in a network of its own with a loopback device, until the guard ends.
auto EnterOwnNetwork() {
    // This has to be opened before unshare(), because afterwards the same path names the new
    // network and the way back would be lost.
    const int home = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    // Making a network namespace takes a privilege that an ordinary user lacks. An empty optional
    // then tells the caller to skip the test. On success just the calling thread has moved, and
    // the processes it starts from here on inherit the new network, so the gateway must be started
    // after this call.
    if (home < 0 || unshare(CLONE_NEWNET) != 0) {
        if (home >= 0) close(home);
        return std::optional<QScopeGuard<std::function<void()>>>();
    }
    const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq loopback{};
    std::strcpy(loopback.ifr_name, "lo");
    ioctl(control, SIOCGIFFLAGS, &loopback);
    loopback.ifr_flags = static_cast<short>(loopback.ifr_flags | IFF_UP);
    ioctl(control, SIOCSIFFLAGS, &loopback);
    close(control);
    // The guard takes over the descriptor: it goes back to the old network first and closes the
    // descriptor after that. Callers keep it in a variable declared before the gateway, so the
    // gateway object is destroyed while the thread is still in the new network.
    return std::optional(qScopeGuard(std::function<void()>([home] {
        setns(home, CLONE_NEWNET);
        close(home);
    })));
}

// Returns when it listens.
std::unique_ptr<CChildProcess> StartAsTheUnitDoes(const Path& accounts) {
    const std::vector<std::string> command = ExecStart(accounts);
    auto gateway =
        std::make_unique<CChildProcess>(command.front(), std::vector<std::string>(command.begin() + 1, command.end()));
    // The log line about the discovery port serves as the sign that the gateway is ready.
    const auto listens = [&] { return gateway->Output().find("for address discovery") != std::string::npos; };
    // The wait also ends when the process exits, so a failed start is reported at once with its
    // output rather than after the full waiting time. listens() is asked again because either
    // condition may have ended the wait.
    if (!Eventually([&] { return listens() || !gateway->IsRunning(); }) || !listens()) {
        throw std::runtime_error("the gateway did not start: " + gateway->Output());
    }
    return gateway;
}

// Lets systemd itself check the unit, with the program path pointed at this build, since
// verification also looks for the program to be started.
TEST(GatewayService, TheUnitIsValid) {
    const Path unit = TestHome() / "mirvale-gateway.service";
    std::string content = UnitFile();
    const std::string start = "ExecStart=" + std::string(UNIT_PROGRAM);
    // If the unit started some other program, find() would give npos and replace() would throw,
    // which fails the test.
    content.replace(content.find(start), start.size(), "ExecStart=" + (ProgramFolder() / "MirvaleGateway").string());
    PutFile(unit, content);
    // The manual page that the unit names is installed with the package, not with the tests.
    CChildProcess verify("systemd-analyze", {"verify", "--man=no", unit.string()});
    EXPECT_EQ(verify.ExitCode(), 0);
    // A message that names the unit fails the test even when the exit code is 0.
    EXPECT_THAT(verify.Output(), testing::Not(HasSubstr(unit.filename().string())));
    EXPECT_THAT(content, HasSubstr("ExecReload=/bin/kill -HUP $MAINPID"));
}

// The service reads the accounts through its group. A program that saves by putting a new file in
// place of the old one has to carry over group and mode, or the service would be locked out after
// the next add-user.
TEST(GatewayService, AddingAUserKeepsTheGroupAndModeThroughWhichTheServiceReads) {
    // The number need not belong to an existing group, as chown() takes any id from root.
    constexpr gid_t SERVICE_GROUP = 4242;
    const Path accounts = TestHome() / "accounts";
    PutFile(accounts, AccountLine(TARO, "first-secret"));
    if (chown(accounts.c_str(), 0, SERVICE_GROUP) != 0) GTEST_SKIP() << "Only root can give a file to a group.";
    chmod(accounts.c_str(), 0640);

    CChildProcess addUser(ProgramFolder() / "MirvaleGateway",
                          {"add-user", "--accounts", accounts.string(), ComposeAddress("hanako", "north"), "花子"});
    // The password goes in through standard input, so it does not appear among the arguments,
    // which other users can list.
    addUser.SendInput("hanako-secret\n");
    ASSERT_EQ(addUser.ExitCode(), 0) << addUser.Output();
    struct stat kept {};
    ASSERT_EQ(stat(accounts.c_str(), &kept), 0);
    EXPECT_EQ(kept.st_gid, SERVICE_GROUP);
    // The mask removes the file type: a regular file has 0100640 here, which leaves 0640.
    EXPECT_EQ(kept.st_mode & 0777, 0640);
    EXPECT_THAT(FileContent(accounts), HasSubstr("花子"));
}

TEST(GatewayService, TakesALoginRereadsItsAccountsOnAHangUpAndLogsWithoutPasswords) {
    const auto network = EnterOwnNetwork();
    if (!network) GTEST_SKIP() << "This user may not make network namespaces.";
    const Path accounts = TestHome() / "accounts";
    PutFile(accounts, AccountLine(TARO, "first-secret"));
    const std::unique_ptr<CChildProcess> running = StartAsTheUnitDoes(accounts);
    CChildProcess& gateway = *running;

    // Each login opens a connection of its own and gives the kind of the first record that comes
    // back, so the results do not depend on earlier attempts.
    const auto logIn = [](Text password) {
        const CPlainSocket phone = CPlainSocket::Connect({"127.0.0.1", 9000});
        phone.Send(ConnectRequest("gw", TARO, password));
        return ReadHeader(ReceiveRecord(phone)).value().kind;
    };
    EXPECT_EQ(logIn("first-secret"), KIND_ACK);
    EXPECT_EQ(logIn("wrong-guess"), KIND_NAK);
    // Bytes of another protocol must cost that client its connection and nothing more; the logins
    // further down show that the gateway goes on serving.
    CPlainSocket::Connect({"127.0.0.1", 9000}).Send(AsBytes("GET / HTTP/1.1\r\n\r\n"));

    // The same size and time, which a change of the file alone would not reveal.
    const auto written = std::filesystem::last_write_time(accounts);
    PutFile(accounts, AccountLine(TARO, "other-secret"));
    std::filesystem::last_write_time(accounts, written);
    // Until the signal comes, the gateway still judges by the accounts it has in memory, so the
    // new password is refused.
    EXPECT_EQ(logIn("other-secret"), KIND_NAK);
    gateway.Signal(SIGHUP);
    // A signal is handled at some later moment, so the test waits for the log line before it tries
    // the new password.
    ASSERT_TRUE(Eventually([&] { return gateway.Output().find("read 1 account from") != std::string::npos; }));
    EXPECT_EQ(logIn("other-secret"), KIND_ACK);
    EXPECT_EQ(logIn("first-secret"), KIND_NAK);
    // Without this wait, the signal to stop could overtake the line about the dropped client,
    // which is expected in the log below.
    ASSERT_TRUE(Eventually([&] { return gateway.Output().find("dropped") != std::string::npos; }));

    gateway.Signal(SIGTERM);
    EXPECT_EQ(gateway.ExitCode(), 0);
    const std::string log = gateway.Output();
    for (const std::string& line : {
             "MirvaleGateway: started with 1 account from " + accounts.string() + '\n',
             "MirvaleGateway: listening on 0.0.0.0:9000 for phones\n"s,
             "MirvaleGateway: listening on 0.0.0.0:9300 for news\n"s,
             "MirvaleGateway: listening on 0.0.0.0:9200 (UDP) for address discovery and the LAN search\n"s,
             "MirvaleGateway: login refused for " + TARO + " at 127.0.0.1: the password is wrong\n",
             "MirvaleGateway: dropped a client at 127.0.0.1: it sent what is no control record\n"s,
             "MirvaleGateway: read 1 account from " + accounts.string() + '\n',
             "MirvaleGateway: stopped\n"s,
         }) {
        EXPECT_THAT(log, HasSubstr(line));
    }
    // Eight different lines are listed above, and the refusal among them occurs three times: for
    // wrong-guess, for other-secret before the reload and for first-secret after it. That makes 7
    // + 3 = 10, so an extra line of any kind fails here.
    EXPECT_EQ(std::ranges::count(log, '\n'), 10) << log;
    for (const Text password : {"first-secret", "wrong-guess", "other-secret"}) {
        EXPECT_THAT(log, testing::Not(HasSubstr(std::string(password))));
    }
}

// Listening on every address, it names the one at which the search reached it.
TEST(GatewayService, AnswersALanSearchWithTheAddressThatItReached) {
    const auto network = EnterOwnNetwork();
    if (!network) GTEST_SKIP() << "This user may not make network namespaces.";
    const Path accounts = TestHome() / "accounts";
    PutFile(accounts, AccountLine(TARO, "first-secret"));
    const std::unique_ptr<CChildProcess> gateway = StartAsTheUnitDoes(accounts);

    const CPlainSocket phone = CPlainSocket::Datagram("127.0.0.1");
    for (const char* target : {"127.255.255.255", "127.0.0.1"}) {
        // The sv suffix keeps the zero bytes, at which a plain C string would end. After four
        // leading bytes and ten zeros comes the length, low byte first: 4 for a@b with its closing
        // zero. In the answer it is 0x0F, from 10 bytes for the address and 5 for the port.
        phone.SendTo({target, 9200}, AsBytes("\x80\xC5\x05\x01\0\0\0\0\0\0\0\0\0\0\x04\0a@b\0\0\0\0\0"sv));
        std::string source;
        const std::string answer =
            "\x80\xC5\x05\x02"s + std::string(10, '\0') + "\x0F"s + '\0' + "127.0.0.1"s + '\0' + "9000"s + '\0';
        EXPECT_EQ(AsChars(phone.ReceiveFrom(source)), answer) << target;
    }
}

}  // namespace
}  // namespace mirvale::test
