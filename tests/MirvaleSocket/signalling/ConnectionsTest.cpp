// Control connections: what arrives on them, how requests time out, and how they end.
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <sstream>

#include "tests/MirvaleSocket/signalling/EngineFixture.h"
#include "tests/support/PlainSocket.h"

namespace mirvale::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::Pair;

const Bytes ALIVE = Record("<05 F0>", "you|me|");

// From now on every accept of this thread fails with `error`, as the kernel fails one for a connection that the network
// broke while it waited. Nothing can lift it.
void FailEveryAccept(int error) {
    std::array code{
        sock_filter BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        sock_filter BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_accept4, 0, 1),
        sock_filter BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
        sock_filter BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{.len = code.size(), .filter = code.data()};
    ASSERT_EQ(prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0);
    ASSERT_EQ(prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program), 0);
}

struct Connection : testing::Test {
    // Returns when the engine has taken in the records, which must all be ones that it delivers.
    void Deliver(const std::vector<Bytes>& records) {
        const std::size_t total = me.received.size() + records.size();
        gateway.Say(Joined(records));
        ASSERT_TRUE(me.AwaitRecords(total));
    }

    void DeleteWhatIsReported() {
        me.onClosed = [this](const std::string& name) { me.phone.DeleteControl(name); };
    }

    CEngine me;
    CTelephone& phone = me.phone;
    CFarEnd gateway{me, "gw"};
};

TEST_F(Connection, RecordsArriveInOrderUnderTheirMessagesAndUnknownOnesAreLogged) {
    gateway.Say(Joined({Record("<05 10 00 00 01>", "<82 A0>|me|name|"), Record("<05 05>", "you|me|"),
                        Record("<15 06>", ""), Record("<06 19>", "unended")}));
    ASSERT_TRUE(me.AwaitRecords(3));

    const auto& [message, sender, record] = me.received[0];
    EXPECT_EQ(message, WM_TEL_NEGOTIATION);
    EXPECT_EQ(sender, "あ");
    EXPECT_EQ(record.header.recordPermit, 1);
    EXPECT_EQ(record.socket, "gw");
    EXPECT_EQ(record.Fields().String(), "name");
    EXPECT_EQ(me.received[1].message, WM_TEL_CODE_06);
    EXPECT_EQ(me.received[1].sender, "");
    EXPECT_EQ(me.received[2].sender, "unended");
    EXPECT_THAT(LogText(), HasSubstr("CTelephone\tOnControlReceive()\tCommand not found.\tCommand code is 05H"));

    EXPECT_EQ(phone.m_strLocalAddress, "");
    me.onRecord = [this] { EXPECT_EQ(phone.m_strLocalAddress, LOOPBACK); };
    Deliver({Record("<05 13>", "you|me|")});
}

TEST_F(Connection, ABadMagicLosesWhatCameWithItButNotTheConnection) {
    gateway.Say(Joined({ALIVE, Wire("sixteen bad bytes"), ALIVE}));
    ASSERT_TRUE(me.AwaitRecords(1));
    EXPECT_THAT(LogText(), HasSubstr("CControlClient\tOnReceive()\tControl Identifire Error."));
    Deliver({Record("<05 19>", "you|me|")});
    EXPECT_EQ(me.received[1].message, WM_TEL_END);
}

TEST_F(Connection, ABodyThatCannotFitEndsIt) {
    Deliver({Record("<05 07>", std::string(65520, '|'))});
    gateway.Say(Record("<05 07>", std::string(65521, '|')));
    ASSERT_TRUE(me.AwaitClosed());
    EXPECT_THAT(me.closed, ElementsAre(Pair("gw", CLOSE_SHUTDOWN)));
    EXPECT_EQ(me.received.size(), 1U);
    EXPECT_THAT(LogText(), HasSubstr("return by Shutdown."));
}

// How the far end ended counts, not what the engine sent after it.
TEST(ConnectionEnd, AnOrderlyOneIsTheFarEndsCloseAndAResetAReceiveError) {
    enum class End { Orderly, OrderlyThenTwoSends, Reset };
    const CPlainSocket listener = CPlainSocket::Listen(LOOPBACK);
    for (const End how : {End::Orderly, End::OrderlyThenTwoSends, End::Reset}) {
        const std::size_t logged = LogText().size();
        CEngine me;
        ASSERT_TRUE(me.phone.CreateControlClient("gw", LOOPBACK, listener.LocalPort(), ""));
        {
            CPlainSocket gateway = listener.Accept();
            gateway.Send(ALIVE);
            if (how == End::Reset) gateway.Reset();
        }
        if (how == End::OrderlyThenTwoSends) {
            // The first goes out and is answered with a reset, which the second meets. Nothing is read meanwhile.
            for (int sent = 0; me.phone.SendControlHB("gw") && sent < 1000; ++sent) SystemClock().Sleep(1ms);
            EXPECT_THAT(LogText().substr(logged), HasSubstr("SendControlHB()\tSend Error.\tGetLastError is 32"));
        }
        ASSERT_TRUE(me.AwaitClosed());
        EXPECT_EQ(me.received.size(), 1U) << "what came first is delivered";
        const std::string log = LogText().substr(logged);
        if (how == End::Reset) {
            EXPECT_THAT(me.closed, ElementsAre(Pair("gw", CLOSE_RECEIVE_ERROR)));
            EXPECT_THAT(log, HasSubstr("CControlClient\tOnReceive()\treturn by SOCKET_ERROR with 104"));
        } else {
            EXPECT_THAT(me.closed, ElementsAre(Pair("gw", CLOSE_NORMAL)));
            EXPECT_THAT(log, Not(HasSubstr("CControlClient")));
        }
    }
}

TEST_F(Connection, AHandlerMayDeleteTheOneThatIsDeliveringToIt) {
    me.onRecord = [this] { phone.DeleteControl("gw"); };
    Deliver({ALIVE, ALIVE});
    ASSERT_TRUE(gateway.AwaitClose());
    EXPECT_THAT(me.closed, IsEmpty());
}

TEST_F(Connection, AHandlerMayStopTheEngine) {
    me.onRecord = [this] { phone.ExitInstance(); };
    gateway.Say(Joined({ALIVE, ALIVE}));
    ASSERT_TRUE(gateway.AwaitClose());
    EXPECT_EQ(me.received.size(), 1U);
    EXPECT_THAT(me.closed, IsEmpty());
}

TEST_F(Connection, OneRequestAtATimeIsWatchedAndOnlyItsAnswerEndsTheWait) {
    me.clock.Advance(900ms);
    phone.SendControlCallENQ("first", "gw");
    phone.SendControlStatusENQ("second", "gw");
    Deliver({Record("<05 12>", "first|me|"), Record("<06 F1>", "second|me|")});
    me.clock.Advance(4099ms);
    EXPECT_THAT(me.closed, IsEmpty());
    me.clock.Advance(1ms);
    EXPECT_THAT(me.closed, ElementsAre(Pair("first", CLOSE_TIMEOUT)));

    // The header of an answer is enough, and the connection has stayed open for it.
    phone.SendControlCallENQ("first", "gw");
    Bytes unfinished = Record("<15 12>", "anybody|me|");
    unfinished.resize(16);
    gateway.Say(Joined({ALIVE, unfinished}));
    ASSERT_TRUE(me.AwaitRecords(3));
    me.clock.Advance(1min);
    EXPECT_EQ(me.closed.size(), 1U);
}

TEST_F(Connection, ATimeOutReportMayDeleteConnectionsThatAreDueToo) {
    const CFarEnd second(me, "second");
    const CFarEnd third(me, "third");
    for (const Text name : {"gw", "second", "third"}) phone.SendControlCallENQ(name, "");
    me.onClosed = [this](const std::string& name) {
        phone.DeleteControl(name);
        phone.DeleteControl("second");
    };
    me.clock.Advance(5s);
    EXPECT_THAT(me.closed, ElementsAre(Pair("gw", CLOSE_TIMEOUT), Pair("third", CLOSE_TIMEOUT)));
}

TEST_F(Connection, AClosedOneKeepsItsNameUntilItIsDeleted) {
    phone.SendControlDisConnectENQ("gw", "");
    phone.CloseControl("gw", CLOSE_CANCELLED);
    phone.CloseControl("nobody");
    EXPECT_THAT(me.closed, IsEmpty());
    EXPECT_TRUE(gateway.Hears(Record("<05 02>", "me|gw|")));
    ASSERT_TRUE(gateway.AwaitClose());
    EXPECT_THAT(me.closed, ElementsAre(Pair("gw", CLOSE_CANCELLED), Pair("nobody", CLOSE_NORMAL)));

    EXPECT_TRUE(phone.CreateControlClient("you", LOOPBACK, 0, "gw"));
    EXPECT_FALSE(phone.SendControlTalkNAK("you", "gw"));
    EXPECT_THAT(LogText(), HasSubstr("CTelephone\tSendControlTalkNAK()\tSend Error.\tGetLastError is "));

    phone.DeleteControl("gw");
    EXPECT_FALSE(phone.CreateControlClient("you", LOOPBACK, 0, "gw"));
    EXPECT_THAT(LogText(), HasSubstr("CreateControlClient()\tControl Client Socket Connect Error.\t127.0.0.1"));
}

TEST_F(Connection, TheReportOfAnOldOneSparesItsSuccessor) {
    DeleteWhatIsReported();
    phone.CloseControl("gw");
    phone.DeleteControl("gw");
    CFarEnd successor(me, "gw");
    ASSERT_TRUE(me.AwaitClosed());
    phone.SendControlHB("gw");
    EXPECT_TRUE(successor.Hears(Record("<05 05>", "me|gw|")));

    successor.socket->Close();
    ASSERT_TRUE(me.AwaitClosed(2));
    EXPECT_EQ(me.closed[1], CEngine::Closed("gw", CLOSE_NORMAL));
    EXPECT_TRUE(phone.SendControlHB("gw")) << "its own report deletes it";
}

TEST_F(Connection, ACarrierStandsInForAPeerAndOutlivesIt) {
    DeleteWhatIsReported();
    phone.CarryControl("you", "gw");
    phone.SendControlExCallENQ("you");
    EXPECT_TRUE(gateway.Hears(Record("<05 32>", "me|you|")));

    // The peer calls again before the end of its last call has been reported.
    phone.CloseControl("you");
    phone.CarryControl("you", "gw");
    ASSERT_TRUE(me.AwaitClosed());
    EXPECT_TRUE(phone.IsControlOpen("you"));
    me.clock.Advance(5s);
    EXPECT_THAT(me.closed, ElementsAre(Pair("you", CLOSE_NORMAL))) << "the old request is nobody's concern now";

    phone.SendControlExCallENQ("you");
    EXPECT_TRUE(gateway.Hears(Record("<05 32>", "me|you|")));
    me.clock.Advance(5s);
    EXPECT_THAT(me.closed, ElementsAre(Pair("you", CLOSE_NORMAL), Pair("you", CLOSE_TIMEOUT)));
    phone.SendControlExEndENQ("you");
    phone.SendControlHB("gw");
    EXPECT_TRUE(gateway.Hears(Record("<05 05>", "me|gw|")));
}

TEST(ControlServer, NamesAConnectionAfterItsFirstRecord) {
    CEngine server("server", 0);
    CEngine client("client");
    ASSERT_TRUE(client.phone.CreateControlClient("server", LOOPBACK, server.phone.GetControlServerPort(), "absent"));
    client.phone.SendControlExCallENQ("server");
    client.address = "impostor";
    client.phone.SendControlExCancelENQ("server");
    ASSERT_TRUE(server.AwaitRecords(2));
    EXPECT_EQ(server.received[1].record.socket, "client");

    server.phone.SendControlExCallACK("client");
    ASSERT_TRUE(client.AwaitRecords(1));
    EXPECT_EQ(client.received[0].message, WM_TEL_EX_CALL);

    EXPECT_FALSE(CEngine("rival", server.phone.GetControlServerPort()).started);
    EXPECT_THAT(LogText(), HasSubstr("CTelephone\tInitInstance()\tControl Server Create Error."));
}

TEST(ControlServer, TurnsAwayTheConnectionAfterTheHundredth) {
    CEngine server("server", 0);
    CEngine client;
    for (std::size_t n = 1; n <= 101; ++n) {
        const std::string name = std::to_string(n);
        ASSERT_TRUE(client.phone.CreateControlClient(name, LOOPBACK, server.phone.GetControlServerPort(), ""));
        client.phone.SendControlAliveENQ(name, "");
        ASSERT_TRUE(n <= 100 ? server.AwaitRecords(n) : client.AwaitClosed());
    }
    EXPECT_THAT(client.closed, ElementsAre(Pair("101", CLOSE_NORMAL)));
    EXPECT_THAT(LogText(), HasSubstr("CSocket\tOnAccept()\t制御通信の接続最大数を超えました。"));
}

// How many descriptors of this process hold connections accepted on `port`.
std::size_t DescriptorsAcceptedOn(int port) {
    std::set<std::string> accepted;
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, user, timeouts, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> user >> timeouts >> inode;
        const bool listening = state == "0A";
        if (!listening && std::stoi(local.substr(local.find(':') + 1), nullptr, 16) == port) {
            accepted.insert("socket:[" + inode + "]");
        }
    }
    return static_cast<std::size_t>(std::ranges::count_if(
        std::filesystem::directory_iterator("/proc/self/fd"), [&accepted](const auto& descriptor) {
            std::error_code gone;
            return accepted.contains(std::filesystem::read_symlink(descriptor.path(), gone).string());
        }));
}

// A stranger that keeps turned-away connections open must not use up the descriptors of the process. What the server
// had to say is said when they go; nothing is waiting to be sent here.
TEST(ControlServer, GivesBackTheDescriptorsOfTurnedAwayConnectionsWhileTheirFarEndsStay) {
    constexpr std::size_t KEPT = 100;
    constexpr std::size_t TURNED_AWAY = 100;
    constexpr Text FULL = "制御通信の接続最大数を超えました。";
    CEngine server("server", 0);
    const int port = server.phone.GetControlServerPort();
    const SocketAddress address{LOOPBACK, static_cast<std::uint16_t>(port)};

    std::vector<CPlainSocket> farEnds;
    for (std::size_t n = 1; n <= KEPT; ++n) {
        farEnds.push_back(CPlainSocket::Connect(address));
        farEnds.back().Send(ALIVE);
        ASSERT_TRUE(server.AwaitRecords(n));
    }
    for (std::size_t n = 1; n <= TURNED_AWAY; ++n) {
        farEnds.push_back(CPlainSocket::Connect(address));
        ASSERT_TRUE(Eventually([n, &FULL] { return TimesIn(LogText(), FULL) == n; }));
    }
    EXPECT_TRUE(Eventually([port] { return DescriptorsAcceptedOn(port) == KEPT; }, 3s))
        << DescriptorsAcceptedOn(port) << " held";
    for (CPlainSocket& farEnd : std::span(farEnds).subspan(KEPT)) EXPECT_EQ(farEnd.Receive(1).size(), 0U);
}

// Loopback never breaks a waiting connection by itself, and the failure cannot be undone, so the server runs in a
// process of its own.
TEST(ControlServerDeathTest, ANoticeOfAConnectionThatTheNetworkBrokeIsLoggedAndAcceptsNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [] {
        CEngine server("server", 0);
        FailEveryAccept(ENETDOWN);
        CEngine client;
        client.phone.CreateControlClient("server", LOOPBACK, server.phone.GetControlServerPort(), "");
        client.phone.SendControlAliveENQ("server", "");
        const bool logged = Eventually([] {
            return LogText().find("CSocket\tOnAccept()\tOnAccept Argument Error.\tError Code is 100") !=
                   std::string::npos;
        });
        std::exit(logged && server.received.empty() && client.closed.empty() ? 0 : 1);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace mirvale::test
