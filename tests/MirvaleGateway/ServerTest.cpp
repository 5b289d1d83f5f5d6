// The parts of the gateway that need real sockets or threads, without the program around them.
#include <gmock/gmock.h>

#include <atomic>
#include <future>

#include "MirvaleGateway/PasswordWorkers.h"
#include "MirvaleGateway/services/Discovery.h"
#include "platform/server/SocketServer.h"
#include "tests/support/PlainSocket.h"
#include "tests/support/Wait.h"

namespace mirvale::test {
namespace {

using namespace std::literals;

// Answers any request with far more than the network takes at once.
struct Firehose final : CStreamService {
    explicit Firehose(CConnections& server) : connections(server), content(std::size_t{8} << 20) {
        for (std::size_t index = 0; index < content.size(); ++index) content[index] = index % 251;
    }
    void OnAccept(ConnectionId /*connection*/, const SocketAddress& /*peer*/) override {}
    void OnReceive(ConnectionId connection, ByteView /*bytes*/) override { connections.Send(connection, content); }
    void OnClose(ConnectionId /*connection*/) override { ++closed; }
    void OnTick() override {}

    CConnections& connections;
    Bytes content;
    std::atomic<int> closed = 0;
};

class CServerThread {
public:
    explicit CServerThread(CSocketServer& server) : m_server(server), m_thread([&server] { server.Run(); }) {}
    ~CServerThread() { m_server.Stop(); }

private:
    CSocketServer& m_server;
    std::jthread m_thread;
};

TEST(SocketServer, AClientThatDoesNotReadHoldsUpNobodyAndLosesNothing) {
    CSocketServer server;
    Firehose service(server);
    const SocketAddress address{"127.0.0.1", server.Listen({"127.0.0.1"}, service)};
    const CServerThread running(server);

    const CPlainSocket late = CPlainSocket::Connect(address);
    const CPlainSocket prompt = CPlainSocket::Connect(address);
    late.Send(AsBytes("?"));
    CPlainSocket::Connect(address).Send(AsBytes("?"));  // Hangs up on its answer.
    EXPECT_TRUE(Eventually([&] { return service.closed == 1; }));
    prompt.Send(AsBytes("?"));
    EXPECT_TRUE(prompt.Receive(service.content.size()) == service.content);
    EXPECT_TRUE(late.Receive(service.content.size()) == service.content);
}

TEST(LanSearch, AGatewayOnAllAddressesNamesTheOneThatReachesIt) {
    CSocketServer server;
    const std::uint16_t port = server.ListenForDatagrams(
        {std::string(ALL_ADDRESSES)}, [](const ReceivedDatagram& datagram) { return AnswerDiscovery(datagram, 9001); });
    const CServerThread running(server);

    const CPlainSocket phone = CPlainSocket::Datagram("127.0.0.1");
    for (const auto& [target, reached] : {std::pair("127.255.255.255", "127.0.0.1"), {"127.0.0.7", "127.0.0.7"}}) {
        phone.SendTo({target, port}, AsBytes("\x80\xC5\x05\x01\0\0\0\0\0\0\0\0\0\0\x04\0a@b\0\0\0\0\0"sv));
        std::string source;
        EXPECT_EQ(AsChars(phone.ReceiveFrom(source)),
                  "\x80\xC5\x05\x02\0\0\0\0\0\0\0\0\0\0\x0F\0"s + reached + '\0' + "9001" + '\0');
        EXPECT_EQ(source, reached);
    }
}

TEST(DiscoveryPace, AnswersEachSourceABoundedNumberOfTimesASecond) {
    CDiscoveryPace pace;
    const Millis start = 1h;
    const auto answered = [&](const std::string& source, int asked, Millis at) {
        int count = 0;
        for (int question = 0; question < asked; ++question) count += pace.MayAnswer(source, at) ? 1 : 0;
        return count;
    };
    EXPECT_EQ(answered("192.0.2.1", 100, start), CDiscoveryPace::BURST);
    EXPECT_EQ(answered("192.0.2.2", 1, start), 1);
    EXPECT_EQ(answered("192.0.2.1", 100, start + 1s), CDiscoveryPace::PER_SECOND);

    // Forged sources without end do not make it forget one that has not paid off.
    for (std::size_t source = 0; source < 2 * CDiscoveryPace::MOST_SOURCES; ++source) {
        pace.MayAnswer("10.0." + std::to_string(source), start + 1s);
    }
    EXPECT_EQ(answered("192.0.2.1", 1, start + 1s), 0);
    EXPECT_EQ(answered("192.0.2.1", 100, start + 10s), CDiscoveryPace::BURST);
}

TEST(PasswordHash, ARememberedMatchLetsNoOtherPasswordAndNoOtherAccountIn) {
    const CPasswordHash taro("one", 2);
    const CPasswordHash jiro("two", 2);
    EXPECT_FALSE(taro.MatchesRemembered("one"));
    for (int login = 0; login < 2; ++login) {
        EXPECT_FALSE(taro.Matches("") || taro.Matches("two") || CPasswordHash().Matches(""));
        EXPECT_TRUE(CPasswordHash(taro).Matches("one"));
        EXPECT_FALSE(jiro.Matches("one"));
        EXPECT_TRUE(jiro.Matches("two"));
        EXPECT_TRUE(taro.MatchesRemembered("one") && jiro.MatchesRemembered("two"));
        EXPECT_FALSE(taro.MatchesRemembered("two") || jiro.MatchesRemembered("one"));
    }
}

TEST(PasswordWorkers, HostsTakeTurnsAndCancelledChecksAreSkipped) {
    std::vector<ConnectionId> order;
    std::atomic<int> answered = 0;
    std::promise<void> allQueued;
    const std::shared_future<void> proceed = allQueued.get_future();
    CPasswordWorkers workers(1, [&](const Task& answer) {
        answer();
        ++answered;
        proceed.wait();
    });
    const auto check = [&](ConnectionId id, const char* host) {
        workers.Check({id, host, CPasswordHash("a", 1), "a", [&order, id](bool) { order.push_back(id); }});
    };

    check(1, "guesser");
    ASSERT_TRUE(Eventually([&] { return answered == 1; }));
    for (const ConnectionId id : {2, 3, 4}) check(id, "guesser");
    check(5, "another");
    workers.Cancel(3, "guesser");
    allQueued.set_value();
    ASSERT_TRUE(Eventually([&] { return answered == 4; }));
    EXPECT_THAT(order, testing::ElementsAre(1, 5, 2, 4));
}

}  // namespace
}  // namespace mirvale::test
