// Two engines that are logged in to the real gateway.
#include "shared/Address.h"
#include "tests/MirvaleSocket/signalling/EngineFixture.h"
#include "tests/support/TestGateway.h"

namespace mirvale::test {
namespace {

using testing::AnyOf;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

// A line to the gateway that gathers what it is given and passes it on in pieces of ever-changing size.
class CChoppyLine {
public:
    // The timer starts last, with both sockets set up. Being the last member, it is also destroyed
    // first, so it cannot fire once the strings and sockets it uses are gone.
    explicit CChoppyLine(const Endpoint& gateway) {
        m_toGateway.Connect(gateway, SystemClock());
        m_toGateway.SetEvents({.onReceive = [this](ByteView bytes) { m_strDown += AsChars(bytes); }});
        m_listener.Listen({LOOPBACK}, 1);
        m_timer.Start(1ms);
    }

    int Port() const { return m_listener.Local().port; }

private:
    void Accept(std::unique_ptr<CStreamSocket> accepted) {
        m_toEngine = std::move(accepted);
        m_toEngine->SetEvents({.onReceive = [this](ByteView bytes) { m_strUp += AsChars(bytes); }});
    }

    // Sends at most one piece and keeps the rest for a later tick. As long as no engine has
    // connected, `to` is null and the gateway's bytes stay gathered. Both directions share
    // m_nPieces, which moves on only when something is sent. With 20 bytes gathered and no traffic
    // the other way, the first pieces are 1, 2, 5 and 7 bytes, then the remaining 5, since substr
    // and erase stop at the end of the string.
    void PassOn(std::string& gathered, CStreamSocket* to) {
        if (gathered.empty() || !to) return;
        constexpr std::size_t SIZES[] = {1, 2, 5, 7, 13, 16, 31, 250, 3, 9000};
        const std::size_t size = SIZES[m_nPieces++ % std::size(SIZES)];
        to->Send(AsBytes(Text(gathered).substr(0, size)));
        gathered.erase(0, size);
    }

    CListenSocket m_listener{{.onAccept = [this](auto accepted) { Accept(std::move(accepted)); }}};
    std::unique_ptr<CStreamSocket> m_toEngine;
    CStreamSocket m_toGateway;
    std::string m_strUp;
    std::string m_strDown;
    std::size_t m_nPieces = 0;
    CTimer m_timer{SystemClock(), [this] {
                       PassOn(m_strUp, &m_toGateway);
                       PassOn(m_strDown, m_toEngine.get());
                   }};
};

struct TwoEngines : testing::Test {
    // `through` is where the engine connects, the gateway itself or a choppy line, while `via`
    // names the gateway in both cases. The acknowledgement is cleared away so that tests count
    // records from 0. A failed ASSERT leaves only this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void LogIn(CEngine& engine, const Endpoint& through) {
        gateway.AddUser(engine.address, "name");
        ASSERT_TRUE(engine.phone.CreateControlClient(via, through.host, through.port, ""));
        ASSERT_TRUE(engine.phone.SendControlConnectENQ(via, engine.address, CTestGateway::PASSWORD, 0x20100, 34, ""));
        ASSERT_TRUE(engine.AwaitRecords(1));
        ASSERT_EQ(engine.received[0].record.header.kind, KIND_ACK);
        ASSERT_EQ(engine.received[0].sender, via);
        engine.received.clear();
    }

    void LogInBoth() {
        for (CEngine* engine : {&taro, &hanako}) LogIn(*engine, {via, CTestGateway::PORT});
    }

    // The order matters: `via` is read from the gateway, and the engines are destroyed before it.
    CTestGateway gateway;
    const std::string via = gateway.Host();
    CEngine taro{ComposeAddress("taro", "home")};
    CEngine hanako{ComposeAddress("hanako", "home")};
};

TEST_F(TwoEngines, RecordsArriveWholeAndInOrderHoweverTheStreamIsSplitAndJoined) {
    CChoppyLine taroLine({via, CTestGateway::PORT});
    CChoppyLine hanakoLine({via, CTestGateway::PORT});
    ASSERT_NO_FATAL_FAILURE(LogIn(taro, {LOOPBACK, taroLine.Port()}));
    ASSERT_NO_FATAL_FAILURE(LogIn(hanako, {LOOPBACK, hanakoLine.Port()}));

    std::vector<Bytes> chunks;
    std::uint32_t sequence = 0;
    // Sizes run 0, 1, 2, 3, 4, 6, 8, 11, 14, 18 and so on, growing by about a quarter. Each chunk
    // is filled with its own index, so that a swapped or torn one shows.
    for (std::size_t size = 0; size < 40'000; size += size / 4 + 1) {
        const Bytes& chunk = chunks.emplace_back(size, static_cast<std::uint8_t>(chunks.size()));
        ASSERT_TRUE(taro.phone.SendControlFileTransDataENQ(hanako.address, "写真.jpg", chunk, sequence, via));
    }
    ASSERT_TRUE(hanako.AwaitRecords(chunks.size()));
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        EXPECT_EQ(hanako.received[i].sender, taro.address);
        CRecordReader fields = hanako.received[i].record.Fields();
        // The first chunk is expected to carry 1, though `sequence` starts at 0: the sending call
        // itself counts it up.
        EXPECT_EQ(fields.U32(), i + 1);
        EXPECT_EQ(fields.String(), "写真.jpg");
        EXPECT_TRUE(std::ranges::equal(fields.RawBytes(), chunks[i])) << i;
    }
}

TEST_F(TwoEngines, AnAnsweredRequestIsForgottenAndAnUnansweredOneTimesOutAtTheFifthTick) {
    ASSERT_NO_FATAL_FAILURE(LogInBoth());
    // Hanako answers the ring below with a call ACK too. Taro receives it as his second record,
    // but it does not settle the ring request.
    hanako.onRecord = [this] { hanako.phone.SendControlCallACK(taro.address, via); };
    taro.phone.SendControlCallENQ(hanako.address, via);
    ASSERT_TRUE(taro.AwaitRecords(1));
    // Twice the five seconds after which an unanswered request is given up. Had the answered call
    // still been pending, `closed` would not be empty below.
    taro.clock.Advance(10s);

    taro.phone.SendControlRingENQ(hanako.address, "太郎", via, 0);
    ASSERT_TRUE(taro.AwaitRecords(2));
    taro.clock.Advance(4s);
    EXPECT_THAT(taro.closed, IsEmpty());
    taro.clock.Advance(1s);
    EXPECT_THAT(taro.closed, ElementsAre(Pair(hanako.address, CLOSE_TIMEOUT)));
}

TEST_F(TwoEngines, ExtensionRecordsCrossTheGatewayUntilItDies) {
    ASSERT_NO_FATAL_FAILURE(LogInBoth());
    // The extension calls take no gateway argument, so the way to Hanako is named beforehand.
    taro.phone.CarryControl(hanako.address, via);
    taro.phone.SendControlExRingENQ(hanako.address, "太郎");
    ASSERT_TRUE(hanako.AwaitRecords(1));
    EXPECT_EQ(hanako.received[0].message, WM_TEL_EX_RING);

    gateway.Kill();
    ASSERT_TRUE(taro.AwaitClosed());
    // The system ends a dead process's connections in order, or with a reset where it left bytes unread.
    EXPECT_THAT(taro.closed, ElementsAre(Pair(via, AnyOf(CLOSE_NORMAL, CLOSE_RECEIVE_ERROR))));
    // With the gateway gone there is no way left to Hanako, although only the gateway was reported
    // as closed.
    EXPECT_FALSE(taro.phone.SendControlExEndENQ(hanako.address));
}

}  // namespace
}  // namespace mirvale::test
