// The TCP channels: who gets in, and for how long the ports stay open.
#include "tests/MirvaleSocket/media/MediaFixture.h"
#include "tests/support/PlainSocket.h"

namespace mirvale::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

// Two phones without a gateway: the TCP channels run straight over loopback, so neither logs in.
// Knock plays strangers at the ports that AwaitHanako opens.
struct MediaServers : testing::Test {
    static std::unique_ptr<CStreamSocket> Knock(int port, const Bytes& words = {}) {
        auto socket = std::make_unique<CStreamSocket>();
        // The result is not looked at, because a refused connection shows in IsOpen() on the
        // socket returned.
        socket->Connect({LOOPBACK, port}, SystemClock());
        if (!words.empty()) socket->Send(words);
        return socket;
    }

    static bool IsThrownOut(const CStreamSocket& socket) {
        return Eventually([&] { return !socket.IsOpen(); });
    }

    CTelephone::ServerPorts AwaitHanako() {
        // If the servers cannot start, the caller gets default ports, and the connections it then
        // tries fail the test.
        return taro.phone.StartMediaServers(hanako.address).value_or(CTelephone::ServerPorts{});
    }

    CMediaPhone taro{"taro"};
    CMediaPhone hanako{"hanako"};
};

TEST_F(MediaServers, KeepOnlyThePartnerAndCloseBehindHer) {
    const auto ports = AwaitHanako();
    const auto start = [&](Kind kind, const std::string& sender) {
        return BuildChannelStart({MAGIC_AUDIO, kind, AUDIO_CMD_INIT}, {sender, taro.address, taro.codec});
    };
    // Four wrong beginnings: an unknown sender, the right sender with an ACK for an ENQ, data
    // before any start, and bytes of another protocol. Each gets a connection of its own, so the
    // port must still be open after the one before was thrown out.
    for (const Bytes& words :
         {start(KIND_ENQ, "stranger"), start(KIND_ACK, hanako.address),
          BuildMediaRecord({MAGIC_AUDIO, KIND_ENQ, AUDIO_CMD_DATA}), Wire("GET / HTTP/1.1 and so on")}) {
        EXPECT_TRUE(IsThrownOut(*Knock(ports.audio, words)));
    }
    EXPECT_THAT(taro.starts, IsEmpty());

    // Connects ahead of the partner and says nothing. It must not take her place, and has to go
    // once she is in.
    const auto silent = Knock(ports.image);
    hanako.BeginTCP(taro.address, ports);
    ASSERT_TRUE(Eventually([&] { return hanako.starts.size() == 2; }));
    EXPECT_TRUE(taro.IsReadyFor(hanako.address));
    EXPECT_TRUE(IsThrownOut(*silent));
    // With both channels taken, the two ports no longer accept anyone.
    EXPECT_FALSE(Knock(ports.audio)->IsOpen() || Knock(ports.image)->IsOpen());

    // Her hanging up removes the socket.
    hanako.phone.DeleteAudio(taro.address);
    EXPECT_TRUE(Eventually([&] { return !taro.phone.GetAudioClient(hanako.address); }));
    EXPECT_TRUE(taro.phone.GetImageClient(hanako.address));
    EXPECT_THAT(LogText(), HasSubstr("CAudioClient\tOnReceive()\treturn by Shutdown."));
}

// A reset is no error here, and a record too long for the channel would fill it up for good.
TEST_F(MediaServers, TheirChannelsEndAtTheEndOfTheStreamAtAResetAndAtARecordThatCannotFit) {
    const Bytes start =
        BuildChannelStart({MAGIC_AUDIO, KIND_ENQ, AUDIO_CMD_INIT}, {hanako.address, taro.address, taro.codec});
    // The partner must read this many bytes. A TCP socket closed with unread data sends a reset,
    // and the orderly cases would then turn into the Reset case.
    const std::size_t answerSize =
        BuildChannelStart({MAGIC_AUDIO, KIND_ACK, AUDIO_CMD_INIT}, {taro.address, hanako.address}).size();
    // The payload alone is as long as the longest record allowed, so with its header the record is
    // over the limit.
    const Bytes tooLong =
        BuildMediaRecord({MAGIC_AUDIO, KIND_ENQ, AUDIO_CMD_DATA}, Bytes(CAudioClient::MEDIUM.maxRecordSize));
    constexpr Text END_LINE = "CAudioClient\tOnReceive()\treturn by Shutdown.";
    // The partner closes, closes while we go on sending, resets, or sends a record over the limit.
    // All four must leave the same single line in the log.
    enum class End { Orderly, OrderlyThenSends, Reset, TooLong };
    for (const End end : {End::Orderly, End::OrderlyThenSends, End::Reset, End::TooLong}) {
        // The log and starts grow from round to round, so each round compares with its own
        // beginning.
        const std::size_t endsBefore = TimesLogged(END_LINE);
        const std::size_t startsBefore = taro.starts.size();
        {
            // Every round opens the servers again, since they close once the partner is in. The
            // inner block ends her connection by destroying the socket.
            CPlainSocket partner = CPlainSocket::Connect({LOOPBACK, std::uint16_t(AwaitHanako().audio)});
            partner.Send(start);
            ASSERT_TRUE(Eventually([&] { return taro.starts.size() > startsBefore; }));
            // Read, so that closing the socket ends the stream in order.
            ASSERT_EQ(partner.Receive(answerSize).size(), answerSize);
            if (end == End::Reset) partner.Reset();
            if (end == End::TooLong) {
                partner.Send(tooLong);
                // Waited for while the partner is still connected, so it is the record that ends
                // the channel and not her closing.
                ASSERT_TRUE(Eventually([&] { return !taro.phone.GetAudioClient(hanako.address); }));
            }
        }
        // Until a send meets the reset that answers what was sent after the end. Nothing is read meanwhile.
        const std::size_t failedSends = TimesLogged("SendAudioDummy()\tSend Error.");
        // The first send after the end usually succeeds, as it only reaches the system's buffer;
        // the reset it provokes makes a later one fail. The limit of 1000 keeps the loop from
        // running for ever, and the other three cases skip it.
        for (int sent = 0;
             end == End::OrderlyThenSends && TimesLogged("SendAudioDummy()\tSend Error.") == failedSends && sent < 1000;
             ++sent) {
            taro.phone.SendAudioDummy(hanako.address);
            SystemClock().Sleep(1ms);
        }
        ASSERT_TRUE(Eventually([&] { return !taro.phone.GetAudioClient(hanako.address); }));
        EXPECT_EQ(TimesLogged(END_LINE), endsBefore + 1);
    }
    EXPECT_EQ(TimesLogged("CAudioClient\tOnReceive()\treturn by SOCKET_ERROR"), 0U);
}

TEST_F(MediaServers, StoppedBeforeThePartnerCameTheyLeaveNothingOpen) {
    const auto ports = AwaitHanako();
    const auto silent = Knock(ports.audio);
    taro.phone.StopMediaServers();
    // Stopping also drops a connection that was accepted but has not yet said who it is.
    EXPECT_TRUE(IsThrownOut(*silent));
    EXPECT_FALSE(hanako.phone.CreateTCPImageClient(taro.address, LOOPBACK, ports.image, "JPEG"));
    EXPECT_THAT(LogText(), HasSubstr("CreateTCPImageClient()\tImage Client Socket Connect Error."));
}

TEST_F(MediaServers, AStandingServerNamesAConnectionOnceAndAnswersItsStart) {
    taro.address = "me";
    // Port 0 lets the system choose, and GetMediaServerPorts() gives the real number. Both
    // settings must come before InitInstance, which opens the servers.
    taro.phone.m_nImagePort = 0;
    ASSERT_TRUE(taro.phone.InitInstance(taro));
    const auto start = [](Text sender) {
        // The length 0x16 is 22: 12 bytes for the three strings with their ends, and twice 5 for
        // width and height, 4 bytes and an end each. It fits only senders of three letters, as
        // "you" and "eve" are.
        return Wire("<04 C5 05 01>||||||||<16 00 00 00>" + std::string(sender) + "|me|JPEG|<40 01>|||<F0>||||");
    };
    const auto peer = Knock(taro.phone.GetMediaServerPorts().image, start("you"));
    CByteWriter heard;
    peer->SetEvents({.onReceive = [&](ByteView bytes) { heard.Append(bytes); }});
    // The names have changed places, and the size is the 640 by 480 that OnTCPImageInit answers
    // with.
    const Bytes answer = Wire("<04 C5 06 01>||||<80 EE 36 00 16 00 00 00>me|you|JPEG|<80 02>|||<E0 01>|||");
    ASSERT_TRUE(Eventually([&] { return heard.Size() >= answer.size(); }));
    EXPECT_EQ(heard.Release(), answer);
    EXPECT_EQ(taro.starts.at(0).second.width, 320);

    // A second start on the same connection under another name is reported, but the client stays
    // under the first name.
    peer->Send(start("eve"));
    ASSERT_TRUE(Eventually([&] { return taro.starts.size() == 2; }));
    EXPECT_TRUE(taro.phone.GetImageClient("you") && !taro.phone.GetImageClient("eve"));
}

TEST_F(MediaServers, PicturesAreLeftOutWhileThePeerDoesNotRead) {
    hanako.BeginTCP(taro.address, AwaitHanako());
    ASSERT_TRUE(Eventually([&] { return hanako.starts.size() == 2; }));

    // The event loop does not run, so nobody reads: 40 MB against the system's few of buffer.
    const Bitmap bitmap = Noise(800, 600);
    COutgoingFrame frame(bitmap, 95);
    // SendImage returns true for a picture that is left out as well, so the count of those shown
    // at the end is what tells.
    for (int i = 0; i < 80; ++i) EXPECT_TRUE(hanako.phone.SendImage(frame, taro.address, ImageSendMode::Whole));

    const Bitmap small = Noise(64, 48);
    COutgoingFrame latest(small, 50);
    // Every try sends the small picture again, since earlier ones may be left out while the
    // backlog drains. Its arrival shows that the channel still works and that records remained
    // whole.
    ASSERT_TRUE(Eventually([&] {
        hanako.phone.SendImage(latest, taro.address, ImageSendMode::Whole);
        return !taro.pictures.empty() && taro.pictures.back().bitmap.header.width == 64;
    }));
    // Of the 80 large pictures fewer than 40 may arrive, so more than half were left out instead
    // of queued.
    EXPECT_LT(std::ranges::count(taro.pictures, 800, [](const T_IMAGE& shown) { return shown.bitmap.header.width; }),
              40);
}

}  // namespace
}  // namespace mirvale::test
