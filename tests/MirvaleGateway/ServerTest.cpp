// The parts of the gateway that need real sockets or threads, without the program around them.
#include <gmock/gmock.h>

#include <array>
#include <atomic>
#include <future>

#include "MirvaleGateway/PasswordWorkers.h"
#include "MirvaleGateway/services/Discovery.h"
#include "platform/server/Argon2.h"
#include "platform/server/SocketServer.h"
#include "tests/support/PlainSocket.h"
#include "tests/support/Wait.h"

namespace mirvale::test {
namespace {

using namespace std::literals;

// Answers any request with far more than the network takes at once.
struct Firehose final : CStreamService {
    // The pattern repeats every 251 bytes, which is no divisor of usual block sizes, so a lost or
    // doubled block shows: byte 0 is 0, but byte 256 is 5. The content comes to 8 MiB.
    explicit Firehose(CConnections& server) : connections(server), content(std::size_t{8} << 20) {
        for (std::size_t index = 0; index < content.size(); ++index) content[index] = index % 251;
    }
    void OnAccept(ConnectionId /*connection*/, const SocketAddress& /*peer*/) override {}
    // Answers once for each call, whatever the bytes are; the tests send a single byte, which
    // cannot arrive in two parts.
    void OnReceive(ConnectionId connection, ByteView /*bytes*/) override { connections.Send(connection, content); }
    void OnClose(ConnectionId /*connection*/) override { ++closed; }
    void OnTick() override {}

    CConnections& connections;
    Bytes content;
    // Atomic because the server's thread counts while the test's thread looks.
    std::atomic<int> closed = 0;
};

// Runs the server on a thread of its own for as long as the object lives. The destructor first
// stops the server, and then the jthread member joins; without the stop, that join would wait for
// a Run that does not return. The server and its service must be declared earlier, so that they
// outlive the thread.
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

    // This client asks first and reads last, so its answer is waiting in the server during
    // everything in between.
    const CPlainSocket late = CPlainSocket::Connect(address);
    const CPlainSocket prompt = CPlainSocket::Connect(address);
    late.Send(AsBytes("?"));
    // The temporary socket closes at the end of the statement, with the answer still on its way.
    CPlainSocket::Connect(address).Send(AsBytes("?"));  // Hangs up on its answer.
    // Exactly one: the client that hung up is noticed, and the slow reader is not dropped with it.
    EXPECT_TRUE(Eventually([&] { return service.closed == 1; }));
    prompt.Send(AsBytes("?"));
    // Compared inside EXPECT_TRUE, so that a failure does not print megabytes.
    EXPECT_TRUE(prompt.Receive(service.content.size()) == service.content);
    EXPECT_TRUE(late.Receive(service.content.size()) == service.content);
}

TEST(LanSearch, AGatewayOnAllAddressesNamesTheOneThatReachesIt) {
    CSocketServer server;
    const std::uint16_t port = server.ListenForDatagrams(
        {std::string(ALL_ADDRESSES)}, [](const ReceivedDatagram& datagram) { return AnswerDiscovery(datagram, 9001); });
    const CServerThread running(server);

    const CPlainSocket phone = CPlainSocket::Datagram("127.0.0.1");
    // The first target is the broadcast address of the loopback network, which no phone could
    // dial, so the answer has to name 127.0.0.1. The second is reached as it stands.
    for (const auto& [target, reached] : {std::pair("127.255.255.255", "127.0.0.1"), {"127.0.0.7", "127.0.0.7"}}) {
        // The length 4 covers "a@b" with its zero byte; four more zero bytes follow.
        phone.SendTo({target, port}, AsBytes("\x80\xC5\x05\x01\0\0\0\0\0\0\0\0\0\0\x04\0a@b\0\0\0\0\0"sv));
        std::string source;
        // 0F is 15: the address takes 10 bytes with its end and the port 5. Both expected
        // addresses are equally long, so one length serves for both.
        EXPECT_EQ(AsChars(phone.ReceiveFrom(source)),
                  "\x80\xC5\x05\x02\0\0\0\0\0\0\0\0\0\0\x0F\0"s + reached + '\0' + "9001" + '\0');
        EXPECT_EQ(source, reached);
    }
}

TEST(DiscoveryPace, AnswersEachSourceABoundedNumberOfTimesASecond) {
    CDiscoveryPace pace;
    const Millis start = 1h;
    // Asks the given number of times at one and the same moment, so no answers are earned back in
    // between.
    const auto answered = [&](const std::string& source, int asked, Millis at) {
        int count = 0;
        for (int question = 0; question < asked; ++question) count += pace.MayAnswer(source, at) ? 1 : 0;
        return count;
    };
    EXPECT_EQ(answered("192.0.2.1", 100, start), CDiscoveryPace::BURST);
    EXPECT_EQ(answered("192.0.2.2", 1, start), 1);
    // The burst was used up, so one second later only that second's share is there.
    EXPECT_EQ(answered("192.0.2.1", 100, start + 1s), CDiscoveryPace::PER_SECOND);

    // Forged sources without end do not make it forget one that has not paid off.
    for (std::size_t source = 0; source < 2 * CDiscoveryPace::MOST_SOURCES; ++source) {
        // Twice as many sources as are kept, each new. The names need only differ; they are not
        // valid addresses.
        pace.MayAnswer("10.0." + std::to_string(source), start + 1s);
    }
    // Had it been forgotten, it would begin again with a full burst and this would be 1.
    EXPECT_EQ(answered("192.0.2.1", 1, start + 1s), 0);
    // After a longer pause there is a full burst again, but no more than that.
    EXPECT_EQ(answered("192.0.2.1", 100, start + 10s), CDiscoveryPace::BURST);
}

TEST(PasswordHash, ARememberedMatchLetsNoOtherPasswordAndNoOtherAccountIn) {
    const CPasswordHash taro("one", 2);
    const CPasswordHash jiro("two", 2);
    EXPECT_FALSE(taro.MatchesRemembered("one"));
    // The first round has to compute the matches; the second repeats the questions with those
    // matches remembered.
    for (int login = 0; login < 2; ++login) {
        EXPECT_FALSE(taro.Matches("") || taro.Matches("two") || CPasswordHash().Matches(""));
        // The match is made on a copy, yet the original must remember it below: what is remembered
        // outlives the object that was asked.
        EXPECT_TRUE(CPasswordHash(taro).Matches("one"));
        EXPECT_FALSE(jiro.Matches("one"));
        EXPECT_TRUE(jiro.Matches("two"));
        EXPECT_TRUE(taro.MatchesRemembered("one") && jiro.MatchesRemembered("two"));
        EXPECT_FALSE(taro.MatchesRemembered("two") || jiro.MatchesRemembered("one"));
    }
}

// Digests of the reference implementation, with several lanes, and with an empty password, in every way that this
// processor takes; a thread that keeps its memory gets the same after hashes of other sizes have left theirs in it.
TEST(Argon2id, EveryWayGivesTheDigestsOfTheReferenceAlsoInMemoryThatAnotherHashLeft) {
    const auto hex = [](const Bytes& bytes) {
        std::string text;
        for (const std::uint8_t byte : bytes) text += Format("%02x", byte);
        return text;
    };
    struct Known {
        Text password;
        Text salt;
        Argon2Cost cost;
        Text digest;
    };
    // The cost is memory in KiB, passes and lanes. Argon2 needs at least 8 KiB for each lane, so
    // 32 with 4 lanes is the least allowed.
    constexpr std::array<Known, 2> KNOWN = {{
        {"password",
         "somesaltsomesalt",
         {32, 3, 4},
         "f25048ec48311a804ea9edd74e08c30765aa0f8d47c2a5b5a6097243cdf2e5ce"},
        {"", "0123456789abcdef", {64, 2, 1}, "e1a1e80697e94526198b5ccb4aa516a57bb43fd6e2fa177c30f9bf7a9d1dd5ed"},
    }};
    for (const Argon2Way way : Argon2WaysHere()) {
        std::optional<CArgon2KeptMemory> kept;
        // First without kept memory, then with it new, then with what the round before left. The
        // sizes 32 and 64 also take turns within a round.
        for (const bool keep : {false, true, true}) {
            if (keep && !kept) kept.emplace();
            for (const Known& known : KNOWN) {
                EXPECT_EQ(hex(Argon2id(AsBytes(known.password), AsBytes(known.salt), known.cost, 32, way)),
                          known.digest)
                    << "way " << static_cast<int>(way) << (keep ? ", memory kept" : "");
            }
        }
    }
#if defined(__x86_64__)
    // SSE2 belongs to every x86-64 processor, so this way must be on offer there.
    EXPECT_THAT(Argon2WaysHere(), testing::Contains(Argon2Way::Sse2));
#endif
}

TEST(PasswordHash, NewOnesAreArgon2idAndThoseOfEarlierVersionsStayReadable) {
    const CPasswordHash fresh("合言葉", Argon2Cost{64, 1, 1});
    EXPECT_THAT(fresh.ToText(), testing::StartsWith("argon2id$64$1$1$"));
    const std::optional<CPasswordHash> read = CPasswordHash::Parse(fresh.ToText());
    ASSERT_TRUE(read);
    // Not outdated although its cost is tiny: here it is the older kind of hash that counts as
    // outdated.
    EXPECT_TRUE(read->Matches("合言葉") && !read->Matches("合言") && !read->IsOutdated());
    const std::optional<CPasswordHash> earlier = CPasswordHash::Parse(CPasswordHash("合言葉", 2).ToText());
    ASSERT_TRUE(earlier);
    EXPECT_TRUE(earlier->Matches("合言葉") && earlier->IsOutdated());

    // A hand-edited cost that the server could not afford, or that the hash does not take, is no hash.
    const std::string tail = fresh.ToText().substr(std::string("argon2id$64$1$1").size());
    // Tried in turn: under 8 KiB, nearly 2 GiB, no passes, too many passes, no lanes, and 9 lanes,
    // which would need 72 KiB. The last has an empty field, since the tail itself begins with a
    // dollar sign.
    for (const char* cost : {"argon2id$7$1$1", "argon2id$2000000$1$1", "argon2id$64$0$1", "argon2id$64$101$1",
                             "argon2id$64$1$0", "argon2id$64$1$9", "argon2id$64$1$1$"}) {
        EXPECT_FALSE(CPasswordHash::Parse(cost + tail)) << cost;
    }
}

TEST(PasswordWorkers, HostsTakeTurnsAndCancelledChecksAreSkipped) {
    std::vector<ConnectionId> order;
    std::atomic<int> answered = 0;
    std::promise<void> allQueued;
    const std::shared_future<void> proceed = allQueued.get_future();
    // Counts before it waits, so the test can see the first answer while the worker is still held.
    // What the worker touches is declared above it and so outlives it.
    CPasswordWorkers workers(1, 1, [&](const Task& answer) {
        answer();
        ++answered;
        proceed.wait();
    });
    const auto check = [&](ConnectionId id, const char* host) {
        workers.Check(
            {id, host, CPasswordHash("a", 1), "a", [&order, id](const PasswordResult&) { order.push_back(id); }});
    };

    // Must be answered before the others are queued; the worker is then held, and the rest line up
    // without any of them being started.
    check(1, "guesser");
    ASSERT_TRUE(Eventually([&] { return answered == 1; }));
    for (const ConnectionId id : {2, 3, 4}) check(id, "guesser");
    check(5, "another");
    workers.Cancel(3, "guesser");
    allQueued.set_value();
    // Four and not five, as check 3 is cancelled. The count rises after each entry in the order,
    // so the list can be read once it shows 4.
    ASSERT_TRUE(Eventually([&] { return answered == 4; }));
    // After 1 from "guesser" it is the turn of "another", so 5 overtakes 2 and 4, which were
    // queued before it.
    EXPECT_THAT(order, testing::ElementsAre(1, 5, 2, 4));
}

}  // namespace
}  // namespace mirvale::test
