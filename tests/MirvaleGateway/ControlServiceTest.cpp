#include <gmock/gmock.h>

#include "MirvaleGateway/services/ControlService.h"
#include "shared/Address.h"
#include "tests/MirvaleGateway/ClientRecords.h"
#include "tests/MirvaleGateway/FakeNetwork.h"
#include "tests/support/ManualClock.h"

namespace mirvale::test {
namespace {

using testing::IsEmpty;

const std::string GATEWAY = "gw.example";
const std::string TARO = ComposeAddress("taro", "north");
const std::string HANAKO = ComposeAddress("hanako", "north");
const std::string JIRO = ComposeAddress("jiro", "south");
constexpr Text PASSWORD = "合言葉";

const Bytes WELCOME = Record(KIND_ACK, CMD_CONNECT, {GATEWAY, "OPTION:R"});
const Bytes REFUSAL = Record(KIND_NAK, CMD_CONNECT, {GATEWAY});

Bytes Chat(const std::string& from, const std::string& to, std::size_t size = 5) {
    return Record(KIND_ENQ, CMD_CHAT, {from, to, std::string(size, 'x')});
}

class ControlService : public testing::Test {
protected:
    ControlService() {
        AddUser(TARO, "山田 太郎");
        AddUser(HANAKO, "山田 花子");
        AddUser(JIRO, "Sato, Jiro");
    }

    void AddUser(const std::string& address, const std::string& name) {
        accounts[address] = {name, CPasswordHash(PASSWORD, 1)};
    }

    Bytes Ask(ConnectionId client, const Bytes& record) {
        network.Feed(client, record);
        network.FinishPasswordChecks();
        return network.Read(client);
    }

    ConnectionId LogIn(const std::string& address) {
        const ConnectionId client = network.Connect(service);
        EXPECT_EQ(Ask(client, ConnectRequest(GATEWAY, address, PASSWORD)), WELCOME);
        return client;
    }

    // A wrong password on a connection of its own, which stays open.
    ConnectionId Guess(const std::string& address, const std::string& source) {
        const ConnectionId guesser = network.Connect(service, source);
        network.Feed(guesser, ConnectRequest(GATEWAY, address, "wrong"));
        network.FinishPasswordChecks();
        return guesser;
    }

    // Welcomed at once, without the clock moving.
    bool LogsInFrom(const std::string& address, const std::string& source) {
        return Ask(network.Connect(service, source), ConnectRequest(GATEWAY, address, PASSWORD)) == WELCOME;
    }

    bool Relays(ConnectionId from, const Bytes& record, ConnectionId to) {
        network.Feed(from, record);
        return network.Read(to) == record;
    }

    void Wait(Millis duration) {
        clock.Advance(duration);
        service.OnTick();
        network.ReportClosed();
    }

    Accounts accounts;
    CManualClock clock;
    CFakeNetwork network;
    CControlService service{network, network, clock, [this]() -> const Accounts& { return accounts; }, {}};
};

TEST_F(ControlService, RelaysRecordsUnchangedWhereverTheStreamIsSplit) {
    const ConnectionId taro = LogIn(TARO);
    const ConnectionId hanako = LogIn(HANAKO);
    CRecordBuilder negotiation(KIND_ACK, CMD_NEGOTIATION);
    negotiation.RecordPermit(1).String(TARO).String(HANAKO).RawBytes(Bytes{0x81, 0x00, 0xFF});
    const Bytes stream = CByteWriter().Append(negotiation.Build().value()).Append(Chat(TARO, HANAKO)).Release();

    for (std::size_t split = 0; split < stream.size(); ++split) {
        network.Feed(taro, ByteView(stream).first(split));
        network.Feed(taro, ByteView(stream).subspan(split));
        ASSERT_EQ(network.Read(hanako), stream) << split;
    }
    EXPECT_THAT(Ask(taro, Chat(TARO, JIRO)), IsEmpty());
    EXPECT_TRUE(network.IsOpen(taro));
}

TEST_F(ControlService, ARefusedClientCanNeitherSpeakNorSearch) {
    const ConnectionId hanako = LogIn(HANAKO);
    for (const Bytes& attempt : {
             ConnectRequest(GATEWAY, TARO, "wrong"),
             ConnectRequest(GATEWAY, TARO, ""),
             ConnectRequest(GATEWAY, "nobody", PASSWORD),
             Record(KIND_ENQ, CMD_CONNECT, {TARO, GATEWAY, JIRO, std::string(PASSWORD)}),
             Record(KIND_ENQ, CMD_CONNECT, {TARO, GATEWAY, TARO}),
         }) {
        const ConnectionId stranger = network.Connect(service);
        EXPECT_EQ(Ask(stranger, attempt), REFUSAL);
        for (const std::string& claimed : {TARO, std::string()}) {
            EXPECT_FALSE(Relays(stranger, Chat(claimed, HANAKO), hanako));
            EXPECT_EQ(Ask(stranger, Record(KIND_ENQ, CMD_USER_SEARCH, {claimed, ""})),
                      Record(KIND_NAK, CMD_USER_SEARCH, {GATEWAY}));
        }
    }
}

TEST_F(ControlService, NobodySpeaksAsAnotherUserOrAsTheGateway) {
    const ConnectionId hanako = LogIn(HANAKO);
    network.Feed(LogIn(TARO), Chat(JIRO, HANAKO));
    EXPECT_EQ(Ask(LogIn(TARO), Record(KIND_ENQ, CMD_USER_SEARCH, {JIRO, ""})),
              Record(KIND_NAK, CMD_USER_SEARCH, {GATEWAY}));
    for (const ControlCommand command : {CMD_CONNECT, CMD_DISCONNECT, CMD_HB, CMD_USER_SEARCH}) {
        for (const Kind kind : {KIND_ENQ, KIND_ACK, KIND_NAK}) {
            network.Feed(LogIn(TARO), Record(kind, command, {TARO, HANAKO, "evil.example,9000"}));
        }
    }
    EXPECT_THAT(network.Read(hanako), IsEmpty());
}

TEST_F(ControlService, ARepeatedLoginKeepsTheCallGoingAndOneFromElsewhereTakesOver) {
    const ConnectionId hanako = LogIn(HANAKO);
    const ConnectionId home = LogIn(TARO);
    // A password that matched before is known at once.
    network.Feed(home, ConnectRequest(GATEWAY, TARO, PASSWORD));
    EXPECT_EQ(network.Read(home), WELCOME);
    // One of a changed account is tried in full, while the call goes on.
    AddUser(TARO, "山田 太郎");
    network.Feed(home, ConnectRequest(GATEWAY, TARO, PASSWORD));
    EXPECT_TRUE(Relays(hanako, Chat(HANAKO, TARO), home));
    network.FinishPasswordChecks();
    EXPECT_EQ(network.Read(home), WELCOME);

    EXPECT_EQ(Ask(network.Connect(service), ConnectRequest(GATEWAY, TARO, "wrong")), REFUSAL);
    EXPECT_TRUE(Relays(hanako, Chat(HANAKO, TARO), home));

    const ConnectionId office = LogIn(TARO);
    EXPECT_FALSE(network.IsOpen(home));
    EXPECT_TRUE(Relays(hanako, Chat(HANAKO, TARO), office));

    // The same phone as another user no longer hears what is meant for the first.
    EXPECT_EQ(Ask(office, ConnectRequest(GATEWAY, JIRO, PASSWORD)), WELCOME);
    EXPECT_FALSE(Relays(hanako, Chat(HANAKO, TARO), office));
    EXPECT_TRUE(Relays(hanako, Chat(HANAKO, JIRO), office));

    network.Feed(office, Record(KIND_ENQ, CMD_DISCONNECT, {JIRO, GATEWAY}));
    EXPECT_FALSE(Relays(hanako, Chat(HANAKO, JIRO), office));
    EXPECT_FALSE(Relays(office, Chat(JIRO, HANAKO), hanako));
}

TEST_F(ControlService, ALatePasswordAnswerCountsOnlyForTheLoginThatStillWaits) {
    const ConnectionId gone = network.Connect(service);
    network.Feed(gone, ConnectRequest(GATEWAY, TARO, PASSWORD));
    network.Close(gone);

    const ConnectionId cheat = network.Connect(service);
    network.Feed(cheat, ConnectRequest(GATEWAY, JIRO, PASSWORD));
    EXPECT_EQ(Ask(cheat, ConnectRequest(GATEWAY, TARO, "wrong")), REFUSAL);

    // Not known from the cheat's login, so that this one waits for its check too.
    AddUser(JIRO, "Sato, Jiro");
    const ConnectionId leaving = network.Connect(service);
    network.Feed(leaving, ConnectRequest(GATEWAY, JIRO, PASSWORD));
    EXPECT_THAT(Ask(leaving, Record(KIND_ENQ, CMD_DISCONNECT, {JIRO, GATEWAY})), IsEmpty());
}

TEST_F(ControlService, GuessesAreSlowedPerAccountAndPerSourceWhileOthersLogInAtOnce) {
    // Five wrong passwords for an account are answered at once, and from then on one every ten seconds. Two more are
    // kept for newcomers: addresses that have not failed and have no other login under way.
    for (int attempt = 0; attempt < 5; ++attempt) EXPECT_EQ(network.Read(Guess(TARO, "198.51.100.1")), REFUSAL);
    const ConnectionId again = Guess(TARO, "198.51.100.1");
    EXPECT_TRUE(LogsInFrom(HANAKO, "198.51.100.5"));
    Wait(9s);
    network.FinishPasswordChecks();
    EXPECT_THAT(network.Read(again), IsEmpty());
    Wait(1s);
    network.FinishPasswordChecks();
    EXPECT_EQ(network.Read(again), REFUSAL);
    for (const char* newcomer : {"198.51.100.2", "198.51.100.3"})
        EXPECT_EQ(network.Read(Guess(TARO, newcomer)), REFUSAL);
    const ConnectionId third = Guess(TARO, "198.51.100.4");
    EXPECT_THAT(network.Read(third), IsEmpty());
    // A login that waits longer than a connection may take to log in goes with its connection.
    Wait(19s);
    EXPECT_TRUE(network.IsOpen(third));
    Wait(1s);
    EXPECT_FALSE(network.IsOpen(third));

    // Twenty from one source at any addresses, then one every two seconds; its good logins do not count.
    for (int attempt = 0; attempt < 19; ++attempt) {
        EXPECT_EQ(network.Read(Guess(ComposeAddress(std::to_string(attempt), "x"), "203.0.113.9")), REFUSAL);
    }
    for (int login = 0; login < 30; ++login) ASSERT_TRUE(LogsInFrom(JIRO, "203.0.113.9")) << login;
    EXPECT_EQ(network.Read(Guess(HANAKO, "203.0.113.9")), REFUSAL);
    const ConnectionId held = Guess(ComposeAddress("19", "x"), "203.0.113.9");
    EXPECT_TRUE(LogsInFrom(JIRO, "203.0.113.10"));
    EXPECT_THAT(network.Read(held), IsEmpty());
    Wait(2s);
    network.FinishPasswordChecks();
    EXPECT_EQ(network.Read(held), REFUSAL);
}

// Phones log in at every start and every hour, give up on an answer after five seconds and try again 30 s later.
TEST_F(ControlService, AUserLogsInAtOnceWhereverItComesFromWhileSomebodyElseGuessesAtTheAccount) {
    const std::string home = "192.0.2.10";
    ASSERT_TRUE(LogsInFrom(TARO, home));
    for (const int connections : {1, 3}) {
        std::vector<ConnectionId> guessers(connections);
        for (ConnectionId& guesser : guessers) guesser = Guess(TARO, "198.51.100." + std::to_string(connections));
        for (int visit = 0; visit < 3; ++visit) {
            EXPECT_TRUE(LogsInFrom(TARO, home)) << visit;
            EXPECT_TRUE(LogsInFrom(TARO, Format("203.0.113.%d", 10 * connections + visit))) << visit;
            Wait(30s);
            network.FinishPasswordChecks();
            for (ConnectionId& guesser : guessers) {
                network.Read(guesser);
                guesser = Guess(TARO, "198.51.100." + std::to_string(connections));
            }
        }
    }

    // A guess that waits its turn counts against the time in which a connection must log in.
    std::vector<ConnectionId> many(40);
    for (ConnectionId& guesser : many) guesser = Guess(TARO, "198.51.100.7");
    Wait(20s);
    EXPECT_EQ(std::ranges::count_if(many, [&](ConnectionId guesser) { return network.IsOpen(guesser); }), 0);
}

TEST_F(ControlService, WhereAUserLoggedInBeforeHasTriesOfItsOwnButNoWayRoundTheLimits) {
    const std::string home = "192.0.2.10";
    const std::string office = "192.0.2.20";
    const std::string guesser = "198.51.100.7";
    ASSERT_TRUE(LogsInFrom(TARO, home));
    ASSERT_TRUE(LogsInFrom(TARO, office));
    ASSERT_TRUE(LogsInFrom(HANAKO, "192.0.2.30"));

    // Five mistakes at home are answered at once; after them even the password that the gateway knows waits its turn
    // there, while the office and everybody else still have their own tries.
    for (int attempt = 0; attempt < 5; ++attempt) EXPECT_EQ(network.Read(Guess(TARO, home)), REFUSAL);
    const ConnectionId late = network.Connect(service, home);
    network.Feed(late, ConnectRequest(GATEWAY, TARO, PASSWORD));
    EXPECT_TRUE(LogsInFrom(TARO, office));
    for (int attempt = 0; attempt < 5; ++attempt) EXPECT_EQ(network.Read(Guess(TARO, guesser)), REFUSAL);
    // Nor does a stranger over the limit get an answer at once for the password that is known.
    for (int attempt = 0; attempt < 5; ++attempt) EXPECT_EQ(network.Read(Guess(HANAKO, guesser)), REFUSAL);
    const ConnectionId stranger = network.Connect(service, guesser);
    network.Feed(stranger, ConnectRequest(GATEWAY, HANAKO, PASSWORD));
    EXPECT_THAT(network.Read(late), IsEmpty());
    EXPECT_THAT(network.Read(stranger), IsEmpty());
    Wait(10s);
    EXPECT_EQ(network.Read(late), WELCOME);
    EXPECT_EQ(network.Read(stranger), WELCOME);

    // The limit for the address holds for any other account, but not for the one that logged in there before: the
    // phones of a site behind one address all log in at once after a restart.
    for (int attempt = 0; attempt < 20; ++attempt) Guess(ComposeAddress(std::to_string(attempt), "x"), office);
    EXPECT_FALSE(LogsInFrom(JIRO, office));
    EXPECT_TRUE(LogsInFrom(TARO, office));
}

TEST_F(ControlService, RemembersTheAddressesOfAUsersLatestLoginsOnly) {
    const std::vector<std::string> places = {"192.0.2.10", "192.0.2.11", "192.0.2.12", "192.0.2.13", "192.0.2.14"};
    for (const std::size_t place : {0, 1, 2, 3, 0, 4}) ASSERT_TRUE(LogsInFrom(TARO, places[place])) << place;
    for (int attempt = 0; attempt < 5; ++attempt) Guess(TARO, "198.51.100.7");
    for (const char* newcomer : {"198.51.100.8", "198.51.100.9"}) Guess(TARO, newcomer);

    EXPECT_FALSE(LogsInFrom(TARO, places[1]));
    for (const std::size_t place : {0, 2, 3, 4}) EXPECT_TRUE(LogsInFrom(TARO, places[place])) << place;
}

TEST(LoginThrottle, ForgetsTheAddressWhoseLastLoginLiesFurthestBackOnceItKnowsTooMany) {
    CLoginThrottle throttle;
    const Millis now{};
    const std::string home = "192.0.2.10";
    const auto account = [](std::size_t number) { return "user" + std::to_string(number); };
    for (std::size_t number = 0; number < CLoginThrottle::MOST_KNOWN_SOURCES; ++number) {
        throttle.Succeeded(account(number), home, true, now);
    }
    throttle.Succeeded(account(0), home, true, now);
    throttle.Succeeded(account(CLoginThrottle::MOST_KNOWN_SOURCES), home, true, now);

    const auto known = [&](std::size_t number) { return !throttle.GateOf(account(number), home).source.empty(); };
    EXPECT_TRUE(known(0));
    EXPECT_FALSE(known(1));
    EXPECT_TRUE(known(2));
}

TEST_F(ControlService, AHeldLoginCountsOnceAndEndsWithItsConnection) {
    const ConnectionId guesser = network.Connect(service);
    for (int attempt = 0; attempt < 8; ++attempt) {
        network.Feed(guesser, ConnectRequest(GATEWAY, TARO, "wrong"));
        network.FinishPasswordChecks();
    }
    // Five answered; of the three that came after, only the last one waits.
    EXPECT_EQ(network.Read(guesser),
              CByteWriter().Append(REFUSAL).Append(REFUSAL).Append(REFUSAL).Append(REFUSAL).Append(REFUSAL).Release());
    Wait(10s);
    network.FinishPasswordChecks();
    EXPECT_EQ(network.Read(guesser), REFUSAL);

    const ConnectionId leaving = network.Connect(service);
    network.Feed(leaving, ConnectRequest(GATEWAY, TARO, PASSWORD));
    network.Close(leaving);
    network.ReportClosed();
    Wait(10s);
    network.FinishPasswordChecks();
    // Had the closed one been tried, this would have to wait.
    EXPECT_TRUE(LogIn(TARO) != 0);
}

TEST_F(ControlService, HeldLoginsAreBoundedPerAddressAndAnOverlongPasswordIsNeverKept) {
    const std::string crowd = "198.51.100.20";
    // What no phone sends is refused at once; the account's tries stay untouched for its user.
    const std::string overlong(CControlService::MOST_PASSWORD_BYTES + 1, 'x');
    for (int attempt = 0; attempt < 10; ++attempt) {
        const ConnectionId overlongLogin = network.Connect(service, crowd);
        network.Feed(overlongLogin, ConnectRequest(GATEWAY, TARO, overlong));
        EXPECT_EQ(network.Read(overlongLogin), REFUSAL);
        EXPECT_THAT(network.ChecksUnderWay(), IsEmpty());
    }
    for (int attempt = 0; attempt < 5; ++attempt) EXPECT_EQ(network.Read(Guess(TARO, "198.51.100.9")), REFUSAL);
    // One that is longer than a phone's whole login ends its connection from its header on.
    const ConnectionId huge = network.Connect(service, crowd);
    network.Feed(huge, ByteView(ConnectRequest(GATEWAY, TARO, std::string(60'000, 'x'))).first(HEADER_SIZE + 10));
    EXPECT_FALSE(network.IsOpen(huge));

    // The first five are tried at once, so they are not held.
    std::vector<ConnectionId> held;
    while (held.size() < CControlService::MOST_HELD_PER_SOURCE + 5) held.push_back(Guess(JIRO, crowd));
    const ConnectionId over = Guess(JIRO, crowd);
    EXPECT_FALSE(network.IsOpen(over));
    EXPECT_TRUE(network.IsOpen(held.back()));
    // Once one has gone, there is room for another.
    network.Close(held.back());
    network.ReportClosed();
    EXPECT_TRUE(network.IsOpen(Guess(JIRO, crowd)));
    EXPECT_TRUE(LogsInFrom(HANAKO, "198.51.100.21"));
}

TEST_F(ControlService, ANameWithoutAccountIsRefusedAlikeWithoutHashingAndAFailedAddressGoesLast) {
    const ConnectionId unknown = network.Connect(service, "198.51.100.30");
    network.Feed(unknown, ConnectRequest(GATEWAY, ComposeAddress("nobody", "north"), PASSWORD));
    const ConnectionId known = network.Connect(service, "198.51.100.31");
    network.Feed(known, ConnectRequest(GATEWAY, TARO, "wrong"));
    const ConnectionId user = network.Connect(service, "198.51.100.30");
    network.Feed(user, ConnectRequest(GATEWAY, HANAKO, PASSWORD));
    // The fake checker answers refusals with the checks; whether each was trusted shows which way it went.
    EXPECT_EQ(network.ChecksUnderWay(), (std::vector<bool>{true, true, true}));
    network.FinishPasswordChecks();
    EXPECT_EQ(network.Read(unknown), network.Read(known));
    EXPECT_EQ(network.Read(user), WELCOME);

    // Both addresses have failed now, and their next tries go behind those of anybody who has not.
    for (const char* failed : {"198.51.100.30", "198.51.100.31"})
        network.Feed(network.Connect(service, failed), ConnectRequest(GATEWAY, JIRO, "wrong"));
    network.Feed(network.Connect(service, "198.51.100.32"), ConnectRequest(GATEWAY, JIRO, "wrong"));
    EXPECT_EQ(network.ChecksUnderWay(), (std::vector<bool>{false, false, true}));
}

// As after a restart, when a whole site logs in at once and a phone gives up on its answer after 5 s.
TEST_F(ControlService, APhoneThatGaveUpWaitingFindsItsPasswordKnownWhenItComesBack) {
    network.checksBegin = false;
    Guess(HANAKO, "198.51.100.7");
    const ConnectionId phone = network.Connect(service, "192.0.2.10");
    network.Feed(phone, ConnectRequest(GATEWAY, TARO, PASSWORD));
    const ConnectionId guesser = network.Connect(service, "198.51.100.7");
    network.Feed(guesser, ConnectRequest(GATEWAY, HANAKO, "wrong"));
    for (const ConnectionId leaving : {phone, guesser}) network.Close(leaving);
    network.ReportClosed();
    // A guess that has gone is not tried for nobody.
    EXPECT_EQ(network.ChecksUnderWay(), (std::vector<bool>{true}));
    network.FinishPasswordChecks();
    EXPECT_TRUE(LogsInFrom(TARO, "192.0.2.10"));
    EXPECT_THAT(network.ChecksUnderWay(), IsEmpty());
}

TEST_F(ControlService, AnotherRunKeepsTheAddressesFromWhichUsersLoggedIn) {
    ASSERT_TRUE(LogsInFrom(TARO, "192.0.2.10"));
    const std::uint64_t version = service.KnownSourcesVersion();
    ASSERT_TRUE(LogsInFrom(TARO, "192.0.2.10"));
    EXPECT_EQ(service.KnownSourcesVersion(), version);
    ASSERT_TRUE(LogsInFrom(HANAKO, "192.0.2.11"));
    EXPECT_NE(service.KnownSourcesVersion(), version);

    CControlService restarted{network, network, clock, [this]() -> const Accounts& { return accounts; }, {}};
    restarted.Remember(service.KnownSources());
    const auto logsIn = [&](const std::string& address, const std::string& source, Text password = PASSWORD) {
        const ConnectionId client = network.Connect(restarted, source);
        network.Feed(client, ConnectRequest(GATEWAY, address, password));
        network.FinishPasswordChecks();
        return network.Read(client) == WELCOME;
    };
    for (int attempt = 0; attempt < 7; ++attempt) logsIn(TARO, Format("198.51.100.%d", 40 + attempt), "wrong");
    EXPECT_TRUE(logsIn(TARO, "192.0.2.10"));
    EXPECT_FALSE(logsIn(TARO, "192.0.2.11"));
}

TEST_F(ControlService, FindsUsersByNameOrAddress) {
    const std::string taro = TARO + ",山田 太郎";
    const std::string hanako = HANAKO + ",山田 花子";
    const std::string jiro = JIRO + ",\"Sato, Jiro\"";
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"山田", {GATEWAY, taro, hanako}},   {"SATO", {GATEWAY, jiro}},
        {"south", {GATEWAY, jiro}},          {TARO, {GATEWAY, taro}},
        {"", {GATEWAY, taro, jiro, hanako}}, {std::string(SERVICE_DOMAIN_SUFFIX), {GATEWAY}},
    };
    const ConnectionId client = LogIn(TARO);
    for (const auto& [text, body] : cases) {
        EXPECT_EQ(Ask(client, Record(KIND_ENQ, CMD_USER_SEARCH, {TARO, text})), Record(KIND_ACK, CMD_USER_SEARCH, body))
            << text;
    }

    for (int number = 0; number < 3000; ++number) AddUser(ComposeAddress(std::to_string(number), "big"), "名無し");
    const Bytes fullAnswer = Ask(client, Record(KIND_ENQ, CMD_USER_SEARCH, {TARO, ""}));
    EXPECT_THAT(fullAnswer.size(), testing::AllOf(testing::Gt(MAX_RECORD_SIZE - 100), testing::Le(MAX_RECORD_SIZE)));
}

TEST_F(ControlService, DropsClientsThatAreSilentNeverLogInOrTalkNonsense) {
    const ConnectionId beating = LogIn(TARO);
    const ConnectionId dribbling = LogIn(HANAKO);
    const ConnectionId anonymous = network.Connect(service);
    const ConnectionId queued = network.Connect(service);
    network.Feed(queued, ConnectRequest(GATEWAY, JIRO, PASSWORD));
    const Bytes heartbeat = Record(KIND_ENQ, CMD_HB, {TARO, GATEWAY});

    for (std::size_t beat = 1; beat <= 4; ++beat) {
        Wait(15s);
        network.Feed(beating, heartbeat);
        network.Feed(anonymous, heartbeat);
        network.Feed(dribbling, ByteView(heartbeat).subspan(beat - 1, 1));
        EXPECT_EQ(network.IsOpen(anonymous), beat < 2);
        EXPECT_EQ(network.IsOpen(dribbling), beat < 4);
        EXPECT_EQ(network.IsOpen(queued), beat < 4);
    }
    EXPECT_TRUE(network.IsOpen(beating));
    EXPECT_THAT(network.Read(beating), IsEmpty());

    network.Feed(beating, AsBytes("GET / HTTP/1.1\r\n\r\n"));
    EXPECT_FALSE(network.IsOpen(beating));
}

TEST_F(ControlService, AFloodEndsTheFlooderButABusyPhoneGoesOn) {
    const ConnectionId taro = LogIn(TARO);
    const ConnectionId hanako = LogIn(HANAKO);
    for (int second = 0; second < 20; ++second) {
        for (int chunk = 0; chunk < 625; ++chunk) ASSERT_TRUE(Relays(taro, Chat(TARO, HANAKO, 16384), hanako));
        Wait(1s);
    }

    // More than its own share ends the flooder; coming back for more only has what does not fit shed.
    const ConnectionId first = LogIn(JIRO);
    for (int record = 0; record < 5; ++record) network.Feed(first, Chat(JIRO, HANAKO, 60000));
    EXPECT_FALSE(network.IsOpen(first));
    for (int visit = 0; visit < 10; ++visit) {
        const ConnectionId flooder = LogIn(JIRO);
        for (int record = 0; record < 5; ++record) network.Feed(flooder, Chat(JIRO, HANAKO, 60000));
    }
    EXPECT_TRUE(network.IsOpen(hanako));
    EXPECT_LE(network.Backlog(hanako), 2 * CBacklog::TOTAL_LIMIT);

    const std::pair<Bytes, int> floods[] = {{Chat(JIRO, "nobody"), 10'001},
                                            {Record(KIND_ENQ, CMD_USER_SEARCH, {JIRO, "x"}), 51},
                                            {ConnectRequest(GATEWAY, JIRO, "guess"), 11}};
    for (const auto& [record, count] : floods) {
        const ConnectionId flooder = LogIn(JIRO);
        for (int sent = 0; sent < count; ++sent) Ask(flooder, record);
        EXPECT_FALSE(network.IsOpen(flooder)) << count;
    }
}

TEST_F(ControlService, DropsAClientThatDoesNotRead) {
    const ConnectionId stalled = LogIn(HANAKO);
    const ConnectionId taro = LogIn(TARO);
    network.Feed(taro, Chat(TARO, HANAKO));
    Wait(29s);
    EXPECT_TRUE(network.IsOpen(stalled));
    Wait(1s);
    EXPECT_FALSE(network.IsOpen(stalled));
    EXPECT_TRUE(network.IsOpen(taro));

    const ConnectionId swamped = LogIn(HANAKO);
    for (const std::string sender : {"a", "b", "c", "d", "e"}) {
        AddUser(sender, sender);
        const ConnectionId client = LogIn(sender);
        for (int record = 0; record < 4; ++record) network.Feed(client, Chat(sender, HANAKO, 60000));
        EXPECT_TRUE(network.IsOpen(client));
    }
    // What did not fit was shed, and nobody is dropped for it.
    EXPECT_LT(network.Backlog(swamped), std::size_t{5 * 4 * 60000});
    Wait(29s);
    EXPECT_TRUE(network.IsOpen(swamped));
    Wait(1s);
    EXPECT_FALSE(network.IsOpen(swamped));
}

// Twenty accounts, each within its own share, send large chat texts 8 times a second to a phone in a talk, which reads
// as fast as it can but not as fast as they send.
TEST_F(ControlService, AReceiverThatReadsIsNeverDroppedForWhatOthersSendItAndItsTalkGoesOn) {
    const ConnectionId hanako = LogIn(HANAKO);
    const ConnectionId taro = LogIn(TARO);
    std::vector<std::pair<std::string, ConnectionId>> flooders;
    for (int number = 0; number < 20; ++number) {
        const std::string address = ComposeAddress("flood" + std::to_string(number), "north");
        AddUser(address, "flood");
        flooders.emplace_back(address, LogIn(address));
    }
    const Bytes alive = Record(KIND_ENQ, CMD_ALIVE, {TARO, HANAKO});
    CRecordCutter received(MAGIC_CONTROL);
    std::size_t alives = 0;
    std::size_t chats = 0;
    constexpr int STEPS = 8 * 40;
    for (int step = 0; step < STEPS; ++step) {
        for (const auto& [address, flooder] : flooders) network.Feed(flooder, Chat(address, HANAKO, 60000));
        network.Feed(taro, alive);
        received.Append(network.ReadSome(hanako, std::size_t{512} * 1024));
        for (CRecordCutter::Cut cut = received.Next(); cut.status == CRecordCutter::Status::Record;
             cut = received.Next()) {
            (cut.header->command == CMD_ALIVE ? alives : chats) += 1;
        }
        Wait(125ms);
    }
    EXPECT_TRUE(network.IsOpen(hanako));
    EXPECT_TRUE(network.IsOpen(taro));
    for (const auto& [address, flooder] : flooders) EXPECT_TRUE(network.IsOpen(flooder)) << address;
    // Everything of the talk has come or is on its way; of the flood, what the phone could read.
    received.Append(network.Read(hanako));
    for (CRecordCutter::Cut cut = received.Next(); cut.status == CRecordCutter::Status::Record; cut = received.Next()) {
        (cut.header->command == CMD_ALIVE ? alives : chats) += 1;
    }
    EXPECT_EQ(alives, STEPS);
    EXPECT_LT(chats, 20 * STEPS);
}

}  // namespace
}  // namespace mirvale::test
