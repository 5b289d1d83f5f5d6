// One engine's UDP channels, seen from a peer that reads every byte and may send anything.
#include "tests/MirvaleSocket/media/MediaFixture.h"
#include "tests/support/Tones.h"

namespace mirvale::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

// An unreadable record gives an empty head, so a comparison fails with a message where value()
// would throw.
T_MEDIA_HEAD HeadOf(const Bytes& record) {
    return ReadMediaHead(record).value_or(T_MEDIA_HEAD{});
}

// The tests that compare bytes make their frames with the same 50, so both encodings come out
// equal.
Bytes Jpeg(const Bitmap& bitmap) {
    return CImageClient::Encode(bitmap, 50).value_or(Bytes());
}

struct Datagrams : testing::Test {
    // A sound channel sends once both halves are there, the end of the negotiation and the
    // partner's endpoint. Either may come first: here it is the negotiation, in ConnectPictures
    // the endpoint.
    void ConnectSound(CRawPeer& to) {
        phone.CreateUDPAudioClient("you");
        phone.SetUDPAudioNegoEND("you");
        phone.SetUDPAudioConnectHost("you", LOOPBACK, to.Port(), AUDIO_CODEC_G7221);
    }

    // The halves in the other order.
    void ConnectPictures(CRawPeer& to, Text name = "you") {
        phone.CreateUDPImageClient(name);
        phone.SetUDPImageConnectHost(name, LOOPBACK, to.Port(), "JPEG");
        phone.SetUDPImageNegoEND(name);
        // The first datagram opens the path and carries no payload. Its time stamp, low byte
        // first, is 0x0036EE80 = 3600000, the hour at which the test clock starts.
        EXPECT_THAT(to.Hear(1), ElementsAre(Wire("<04 C5 05 04>||||<80 EE 36 00>||||")));
    }

    // A record of 100 ms of speech, as the engine itself makes one.
    Bytes SpeechRecord() {
        CRawPeer echo;
        ConnectSound(echo);
        // The echo hears two datagrams, the path opener and then the sound, so the last is the one
        // wanted. Deleting the channel frees the name "you" for the test's own use.
        phone.SendAudio("you", ToBytes(MakeTone(600, 100ms)));
        phone.DeleteAudio("you");
        return echo.Hear(2).back();
    }

    CMediaPhone me;
    // This refers into the member above it, so the order of the two declarations matters.
    CTelephone& phone = me.phone;
    CRawPeer peer;
};

TEST_F(Datagrams, SoundIsDroppedUntilTheChannelIsConnectedAndThenGoesAsOneRecordABlock) {
    const Bytes block = ToBytes(MakeTone(600, 100ms));
    EXPECT_FALSE(phone.SendAudio("you", block));
    EXPECT_THAT(LogText(), HasSubstr("CTelephone\tSendAudio()\tAudio Socket not found.\tyou"));
    phone.CreateUDPAudioClient("you");
    // A channel that exists but is not connected swallows the block and still reports success;
    // false is kept for a channel that is missing.
    EXPECT_TRUE(phone.SendAudio("you", block));

    // The clock stands where a time stamp would be 0.
    me.clock.Sleep(Millis(1LL << 32) - me.clock.Now());
    me.recording = true;
    ConnectSound(peer);
    EXPECT_TRUE(phone.SendAudio("you", block));
    const std::vector<Bytes> heard = peer.Hear(2);
    ASSERT_THAT(heard, SizeIs(2));
    EXPECT_EQ(heard[0], Wire("<03 C5 05 03>||||<01 00 00 00>||||"));
    // The length in the head counts the payload without the 16 bytes of the head itself.
    EXPECT_EQ(HeadOf(heard[1]).length, heard[1].size() - 16);
    ASSERT_THAT(me.copies, SizeIs(1));
    EXPECT_EQ(me.copies[0].header.stream, RECORD_STREAM_AUDIO_SEND);
    // The recorder gets the samples as they were handed in, not their encoded form, and nothing
    // for the block dropped earlier.
    EXPECT_EQ(me.copies[0].data, block);
}

TEST_F(Datagrams, ALaterNoticeWithAnotherCodecChangesTheCodec) {
    const Bytes block = ToBytes(MakeTone(600, 100ms));
    CAudioClient amrWb(me.clock, {});
    ASSERT_TRUE(amrWb.SetCodec(AUDIO_CODEC_AMRWB));

    ConnectSound(peer);
    phone.SetUDPAudioConnectHost("you", LOOPBACK, peer.Port(), AUDIO_CODEC_AMRWB);
    EXPECT_TRUE(phone.SendAudio("you", block));
    // Two datagrams come from the two notices, and the third is the sound. It is compared with the
    // output of a separate encoder, which is as fresh as the channel's own after the change.
    const Bytes record = peer.Hear(3).back();
    EXPECT_EQ(Bytes(record.begin() + HEADER_SIZE, record.end()), amrWb.Encode(block));
}

TEST_F(Datagrams, SoundChannelOutlivesUnreachablePortsAndBrokenDatagrams) {
    const Bytes speech = SpeechRecord();
    // The temporary peer closes at the end of the line, leaving a port where nobody listens. On
    // Linux the refusals come back as errors on the connected socket, and sending must go on
    // reporting success.
    const int port = CRawPeer().Port();
    phone.CreateUDPAudioClient("you");
    phone.SetUDPAudioNegoEND("you");
    phone.SetUDPAudioConnectHost("you", LOOPBACK, port, AUDIO_CODEC_G7221);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(phone.SendAudio("you", Bytes(AUDIO_BLOCK_SIZE)));

    ConnectSound(peer);
    me.recording = true;
    const ByteView frames = ByteView(speech).subspan(16);
    // Twice the usual payload in one record must still give a sound of one block, as the size
    // check below demands.
    const Bytes tenFrames = Joined({{frames.begin(), frames.end()}, {frames.begin(), frames.end()}});
    // The datagrams run from empty and cut off to wrong content and an unknown command. The good
    // record comes last, so its sound shows that the socket survived the others.
    for (const Bytes& datagram :
         {Bytes(), Bytes(speech.begin(), speech.begin() + 9), Bytes(speech.begin(), speech.end() - 1),
          Wire("no record at all, this"),
          BuildMediaRecord({.magic = MAGIC_AUDIO, .command = AUDIO_CMD_DATA}, Wire("noise")),
          BuildMediaRecord({.magic = MAGIC_AUDIO, .command = 0xAB}),
          BuildMediaRecord({.magic = MAGIC_AUDIO, .command = 3, .time = 77}, tenFrames), speech}) {
        peer.Say(datagram, phone.GetAudioClient("you"));
    }
    ASSERT_TRUE(Eventually([&] { return me.sounds.size() == 2; }));
    for (const T_AUDIO& sound : me.sounds) EXPECT_THAT(sound.data, SizeIs(AUDIO_BLOCK_SIZE));
    // Each message must appear exactly once, so a broken datagram can neither pass unnoticed nor
    // fill the log.
    for (const Text line : {"Audio Length Error.", "Audio Identifire Error.", "Decode Error.", "code is abH"}) {
        EXPECT_EQ(TimesLogged(line), 1) << line;
    }
    ASSERT_THAT(me.copies, SizeIs(2));
    EXPECT_EQ(me.copies[0].header.stream, RECORD_STREAM_AUDIO_RECV);
    EXPECT_EQ(me.copies[0].header.time, 77);
}

TEST_F(Datagrams, OnlyTheAskedHostGivesAddressesAndOnlyThePeerMedia) {
    const Bytes speech = SpeechRecord();
    const auto answer = [](Text text) { return BuildMediaRecord({MAGIC_AUDIO, KIND_ENQ, AUDIO_CMD_ADDR}, Wire(text)); };
    CTestGateway gateway;
    // Stopping it frees the discovery port at its address, where the raw peer then takes its
    // place.
    gateway.Kill();  // Only its address is wanted.
    CRawPeer discovery({gateway.Host(), PORT_NEGO});
    CRawPeer stranger;
    phone.CreateUDPAudioClient("you");
    const CAudioClient* socket = phone.GetAudioClient("you");
    ASSERT_TRUE(phone.SendUDPAudioNego("you", gateway.Host()));
    EXPECT_THAT(discovery.Hear(1), ElementsAre(Record("<05 03>", "")));

    // While the address is being asked for, only an answer from the asked host counts. The
    // stranger's answer, sound from the asked host and a text with three parts must all be passed
    // over, or the first address kept would not be 1.2.3.4.
    stranger.Say(answer("6.6.6.6,666|"), socket);
    stranger.Say(Wire("no record at all, this"), socket);
    discovery.Say(speech, socket);
    discovery.Say(answer("1.2.3.4,5,6|"), socket);
    discovery.Say(answer("1.2.3.4,5000|"), socket);
    ASSERT_TRUE(Eventually([&] { return !me.ownAddresses.empty(); }));
    EXPECT_EQ(me.ownAddresses[0].host, "1.2.3.4");
    EXPECT_EQ(me.ownAddresses[0].port, 5000);

    // From here on the channel belongs to the peer: sound from others is dropped, and so are the
    // peer's own address answer and a channel start that comes on a channel already connected.
    ConnectSound(peer);
    stranger.Say(speech, socket);
    peer.Say(answer("6.6.6.6,666|"), socket);
    peer.Say(BuildChannelStart({MAGIC_AUDIO, KIND_ENQ, AUDIO_CMD_INIT}, {"other", "me", me.codec}), socket);
    peer.Say(Joined({speech, speech}), socket);
    // The second record of that datagram finds its socket gone.
    me.onSound = [&] { phone.DeleteAudio("you"); };
    ASSERT_TRUE(Eventually([&] { return !me.sounds.empty(); }));
    // The callback deletes the channel during the first record, so the rest of the same datagram
    // must not touch the deleted socket.
    EXPECT_THAT(me.sounds, SizeIs(1));
    EXPECT_THAT(me.ownAddresses, SizeIs(1));
    EXPECT_THAT(me.starts, IsEmpty());
    EXPECT_EQ(LogText(), "");
}

TEST_F(Datagrams, APeerBehindOurOwnRouterIsReachedAtItsLocalEndpoint) {
    // A partner whose public address equals our own sits behind the same router. The first notice
    // names another address and is taken as it stands; the second matches, so the local endpoint
    // is used and the peer hears the opener.
    phone.m_strGlobalAddress = "127.9.9.9";
    phone.CreateUDPAudioClient("you");
    phone.SetUDPAudioConnectHost("you", "127.8.8.8", 1, me.codec, {LOOPBACK, peer.Port()});
    EXPECT_EQ(phone.GetAudioClient("you")->m_strHost, "127.8.8.8");
    phone.SetUDPAudioConnectHost("you", "127.9.9.9", 1, me.codec, {LOOPBACK, peer.Port()});
    phone.SetUDPAudioNegoEND("you");
    EXPECT_THAT(peer.Hear(1), SizeIs(1));
}

TEST_F(Datagrams, ASocketThatCannotBeConnectedIsDeleted) {
    phone.CreateUDPAudioClient("you");
    phone.SetUDPAudioNegoEND("you");
    // Codec names are compared with regard to case, so this spelling is unknown. For the pictures
    // the port is at fault, as 70000 exceeds 65535.
    phone.SetUDPAudioConnectHost("you", LOOPBACK, peer.Port(), "ipp_g722.1");
    phone.CreateUDPImageClient("you");
    phone.SetUDPImageNegoEND("you");
    phone.SetUDPImageConnectHost("you", LOOPBACK, 70000, "JPEG");

    EXPECT_FALSE(phone.GetAudioClient("you") || phone.GetImageClient("you"));
    EXPECT_THAT(LogText(), HasSubstr("CTelephone\tConnectUDPAudio()\tCodec Error."));
    EXPECT_THAT(LogText(), HasSubstr("CTelephone\tConnectUDPImage()\tImage Client Socket Connect Error."));
}

TEST_F(Datagrams, EachPartnerGetsAFrameAtItsOwnPaceFromOneEncoding) {
    CRawPeer other;
    ConnectPictures(peer);
    ConnectPictures(other, "other");
    me.recording = true;
    Bitmap bitmap = Noise(240, 160);
    const Bytes jpeg = Jpeg(bitmap);
    const std::size_t count = FragmentCount(jpeg.size());
    // Pacing sends six fragments at a time, so more than twelve make sure that at least three
    // bursts are needed.
    ASSERT_GT(count, 12);

    COutgoingFrame frame(bitmap, 50);
    EXPECT_TRUE(phone.SendImage(frame, "you", ImageSendMode::Paced));
    bitmap = {};  // Nothing is encoded a second time.
    EXPECT_TRUE(phone.SendImage(frame, "other", ImageSendMode::Paced));
    // ContinueImage sends the next burst once the clock has moved on. The other partner is not
    // continued, so its frame stays half sent for the second part of the test.
    while (phone.IsImageUnfinished("you")) {
        me.clock.Advance(10ms);
        phone.ContinueImage("you");
    }

    const std::vector<Bytes> heard = peer.Hear(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The division drops the remainder before the multiplication: fragments 0 to 5 carry
        // 3600000, 6 to 11 carry 3600010, and so on.
        const auto time = static_cast<std::uint32_t>(3'600'000 + i / 6 * 10);
        EXPECT_TRUE(heard.at(i) == BuildFrameFragment({.parity = 0, .time = time}, jpeg, i + 1)) << i;
    }
    EXPECT_THAT(other.Hear(6), SizeIs(6));
    // The frame went to two partners but is recorded once, from the encoding that both share.
    ASSERT_THAT(me.copies, SizeIs(1));
    EXPECT_TRUE(me.copies[0].header.stream == RECORD_STREAM_IMAGE_SEND && me.copies[0].data == jpeg);

    // The half-sent frame gives way to the next, in whatever mode.
    bitmap = Noise(240, 160);
    // The rows build on one another. The half-sent frame had parity 0; the first row turns it to
    // 1, Paced keeps 1, AllFragments goes back to 0 and Whole to 1. A whole frame is a single
    // record and bears index 0, while fragments count from 1.
    const struct {
        ImageSendMode mode;
        std::size_t records;
        int firstIndex;
        int parity;
    } modes[] = {{ImageSendMode::PacedNewParity, 5, 1, 1},
                 {ImageSendMode::Paced, 6, 1, 1},
                 {ImageSendMode::AllFragments, count, 1, 0},
                 {ImageSendMode::Whole, 1, 0, 1}};
    for (const auto& [mode, records, firstIndex, parity] : modes) {
        COutgoingFrame next(bitmap, 50);
        EXPECT_TRUE(phone.SendImage(next, "other", mode, 2));
        const std::vector<Bytes> sent = other.Hear(records);
        ASSERT_THAT(sent, SizeIs(records));
        const T_MEDIA_HEAD first = HeadOf(sent[0]);
        EXPECT_EQ(std::tuple(first.index, first.parity, first.channel), std::tuple(firstIndex, parity, 2));
    }
    // A frame sent whole leaves nothing to continue, so it has also put an end to the paced frames
    // before it.
    EXPECT_FALSE(phone.IsImageUnfinished("other"));
}

TEST_F(Datagrams, EachBadPictureRecordCostsOneLineAndTheParitiesAreGatheredApart) {
    ConnectPictures(peer);
    const auto say = [&](const Bytes& record) { peer.Say(record, phone.GetImageClient("you")); };
    const auto frame = [](int count, int index, int parity, const Bytes& payload) {
        return BuildMediaRecord({MAGIC_IMAGE_EX, KIND_ENQ, IMAGE_CMD_FRAME, 0, std::uint16_t(count),
                                 std::uint16_t(index), std::uint8_t(parity)},
                                payload);
    };
    // Four records, each wrong in its own way: an index far beyond its count, a parity of 2, a
    // length that the datagram does not have, and a payload that is no picture. Four different
    // messages are expected, each once.
    say(frame(2, 60000, 0, Bytes(1024)));
    say(frame(1, 1, 2, Bytes(10)));
    say(Wire("<04 C5 05 04>||||||||<FF FF FF FF>"));
    say(frame(0, 0, 0, Wire("no picture")));

    const Bytes jpegs[] = {Jpeg(Noise(64, 48)), Jpeg(Noise(66, 48))};
    // The fragments of two pictures are sent in turn, one parity after the other. If both were
    // gathered in one place, neither would become whole. The inner check skips indexes that the
    // shorter picture does not have.
    for (std::size_t index = 1; index <= 4; ++index) {
        for (const std::uint8_t parity : {0, 1}) {
            if (index <= FragmentCount(jpegs[parity].size())) {
                say(BuildFrameFragment({.parity = parity}, jpegs[parity], index));
            }
        }
    }
    ASSERT_TRUE(Eventually([&] { return me.pictures.size() == 2; }));
    // The order in which the two are finished is left open, so the sum of the widths, 130, stands
    // for having received both.
    EXPECT_EQ(me.pictures[0].bitmap.header.width + me.pictures[1].bitmap.header.width, 64 + 66);
    for (const Text line :
         {"Image Fragment Error.", "Image Identifire Error.", "Image Length Error.", "Decode Error."}) {
        EXPECT_EQ(TimesLogged(line), 1) << line;
    }
}

TEST_F(Datagrams, ALatePathOpenerCostsThePictureUnderWayNothing) {
    ConnectPictures(peer);
    const Bytes jpeg = Jpeg(Noise(64, 48));
    const std::size_t count = FragmentCount(jpeg.size());
    ASSERT_GT(count, 1);
    for (std::size_t index = 1; index <= count; ++index) {
        // The opener is a frame record without payload. Sent just before the last fragment, it
        // would do the greatest harm if it were taken for the start of a new picture.
        if (index == count)
            peer.Say(BuildMediaRecord({MAGIC_IMAGE, KIND_ENQ, IMAGE_CMD_FRAME}), phone.GetImageClient("you"));
        peer.Say(BuildFrameFragment({}, jpeg, index), phone.GetImageClient("you"));
    }
    ASSERT_TRUE(Eventually([&] { return !me.pictures.empty(); }));
    EXPECT_EQ(LogText(), "");
}

TEST_F(Datagrams, AChatTextLongerThanAnyWindowTakesIsDropped) {
    phone.CreateUDPChatClient("you", false);
    phone.SetUDPChatNegoEND("you");
    phone.SetUDPChatConnectHost("you", LOOPBACK, peer.Port());
    EXPECT_THAT(peer.Hear(1), ElementsAre(Wire("<08 C5 05 03>||||||||||||")));

    const std::string tooLong(MAX_CHAT_TEXT_SIZE + 1, 'x');
    // The engine refuses such a text when sending, so the records below are built by hand to reach
    // the receiving side.
    EXPECT_FALSE(phone.SendChat("you", tooLong));
    for (const Text text : {Text(tooLong), Text("short")}) {
        for (const Bytes& record : BuildChatFragments("you", "me", text)) peer.Say(record, phone.GetChatClient("you"));
    }
    ASSERT_TRUE(Eventually([&] { return !me.texts.empty(); }));
    EXPECT_THAT(me.texts, ElementsAre("short"));
    // The long text comes in many fragments but is reported once, and the short one after it
    // arrives whole, so dropping it leaves nothing behind that spoils the next.
    EXPECT_EQ(TimesLogged("CChatClient\tOnReceive()\tChat Length Error."), 1);
}

TEST_F(Datagrams, TheGatewaySearchEndsWithAnAnswerOrAfterFiveSeconds) {
    ASSERT_TRUE(phone.SendGatewaySearchENQ(LOOPBACK, peer.Port(), "abc"));
    EXPECT_THAT(peer.Hear(1), ElementsAre(Wire("<80 C5 05 01>||||||||||<04 00>abc|||||")));
    // The second search starts at 3 seconds and takes over the watch. At 7 seconds the first would
    // have run out at 5, yet no time-out is reported; the one that follows belongs to the second,
    // due at 8.
    me.clock.Advance(3s);
    ASSERT_TRUE(phone.SendGatewaySearchENQ(LOOPBACK, peer.Port(), "abc"));
    me.clock.Advance(4s);
    EXPECT_THAT(me.timeouts, IsEmpty());
    me.clock.Advance(10s);
    EXPECT_THAT(me.timeouts, ElementsAre(WM_TEL_GATEWAY_SEARCH_TIMEOUT));

    const CTestGateway gateway;
    ASSERT_TRUE(phone.SendGatewaySearchENQ(gateway.Host(), PORT_NEGO, "abc"));
    ASSERT_TRUE(Eventually([&] { return !me.gateways.empty(); }));
    EXPECT_THAT(CRecordReader(me.gateways[0].data).Items(), ElementsAre(gateway.Host(), "9000"));
    // The answer ended the watch, so the number of time-outs stays at one.
    me.clock.Advance(10s);
    EXPECT_THAT(me.timeouts, SizeIs(1));

    // No time-out would follow a search that never left, so the caller must know.
    EXPECT_FALSE(phone.SendGatewaySearchENQ(LOOPBACK, 70000, "abc"));
}

TEST_F(Datagrams, TheControlSendersSpellTheirRecords) {
    me.address = "me";
    CFarEnd gateway(me, "gw");
    phone.m_strLocalAddress = "10.0.0.2";
    phone.CreateUDPAudioClient("you");
    phone.CreateUDPImageClient("you");
    phone.CreateUDPChatClient("you", false);
    // Fixed local ports make the expected bytes known beforehand. They appear as four bytes, low
    // byte first, with a closing zero.
    phone.GetAudioClient("you")->m_nLocalPort = 1;
    phone.GetImageClient("you")->m_nLocalPort = 2;
    phone.GetChatClient("you")->m_nLocalPort = 3;

    // The elements of a braced list are evaluated in order, so the calls are made row by row and
    // the joined records can be compared as one stream. Numbers go low byte first: the port 258 is
    // 0x0102 and appears as 02 01, the width 320 as 40 01.
    const std::pair<bool, Bytes> rows[] = {
        {phone.SendUDPAudioAddrENQ("you", "h", 258, "c", "gw"),
         Record("<05 50>", "me|you|h|<02 01>|||c|10.0.0.2|<01>||||")},
        {phone.SendUDPImageAddrENQ("you", "h", 258, "c", "gw"),
         Record("<05 60>", "me|you|h|<02 01>|||c|10.0.0.2|<02>||||")},
        {phone.SendUDPAudioInitENQ("you", "gw"), Record("<05 51>", "me|you|")},
        {phone.SendUDPImageInitENQ("you", 320, 240, "gw"), Record("<05 61>", "me|you|<40 01>|||<F0>||||")},
        {phone.SendAudioGetVolumeENQ("you", "gw"), Record("<05 5A>", "me|you|")},
        {phone.SendAudioSetVolumeENQ("you", 7, 8, "gw"), Record("<05 5B>", "me|you|<07>|<08>|")},
        {phone.SendImageModeENQ("gw", 9, ""), Record("<05 63>", "me|gw|<09>|")},
        {phone.SendImageModeACK("you", 9, "gw"), Record("<06 63>", "me|you|<09>|")},
        {phone.SendImageModeNAK("you", "gw"), Record("<15 63>", "me|you|")},
        {phone.SendUDPChatAddrENQ("you", "h", 258, "gw"), Record("<05 A0>", "me|you|h|<02 01>|||10.0.0.2|<03>||||")},
        {phone.SendUDPChatAddrACK("you", "gw"), Record("<06 A0>", "me|you|")},
        {phone.SendUDPChatAddrNAK("you", "gw"), Record("<15 A0>", "me|you|")},
        {phone.SendUDPChatControlACK("you", "gw"), Record("<06 A1>", "me|you|")},
        {phone.SendUDPChatControlNAK("you", "gw"), Record("<15 A1>", "me|you|")},
        {phone.SendUDPChatControlDataACK("you", "gw"), Record("<06 A2>", "me|you|")},
    };
    std::vector<Bytes> expected;
    for (const auto& [sent, record] : rows) {
        EXPECT_TRUE(sent) << expected.size();
        expected.push_back(record);
    }
    EXPECT_TRUE(gateway.Hears(Joined(expected)));
    me.clock.Advance(10s);
    // Of all the requests above, the volume query alone is watched for an answer here.
    EXPECT_THAT(me.timeouts, ElementsAre(WM_TEL_AUDIO_GET_VOLUME_TIMEOUT));

    // A chat request takes the place of the one that is being watched.
    phone.SendAudioGetVolumeENQ("you", "gw");
    phone.SendUDPChatControlENQ("you", "hello", "gw");
    EXPECT_TRUE(gateway.Hears(Joined({Record("<05 5A>", "me|you|"), Record("<05 A1>", "me|you||||||")})));
    me.clock.Advance(10s);
    EXPECT_THAT(me.timeouts, ElementsAre(WM_TEL_AUDIO_GET_VOLUME_TIMEOUT, WM_TEL_CHAT_TIMEOUT));
    // Giving up also clears the waiting text, so a later set-up of the channel has nothing old to
    // send.
    EXPECT_EQ(phone.GetChatClient("you")->m_strPendingText, "");
}

}  // namespace
}  // namespace mirvale::test
