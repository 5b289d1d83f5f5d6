// An engine with just enough of an application to set its channels up, and a peer that speaks in raw datagrams.
#pragma once

#include <random>

#include "MirvaleCodec/picture/ImageCodec.h"
#include "MirvaleSocket/media/AudioClient.h"
#include "MirvaleSocket/media/ChatClient.h"
#include "MirvaleSocket/media/ImageClient.h"
#include "shared/Address.h"
#include "tests/MirvaleSocket/signalling/EngineFixture.h"
#include "tests/support/TestGateway.h"

namespace mirvale::test {

// Noise hardly compresses, so its size chooses the number of fragments.
inline Bitmap Noise(int width, int height) {
    Bitmap bitmap = Bitmap::Blank({width, height, 24});
    // Seeded with the width, so a bitmap of the same size has the same noise in every run, and
    // with it the same number of fragments.
    std::ranges::generate(bitmap.pixels, std::minstd_rand(width));
    return bitmap;
}

// Counts over the whole log so far. A test that wants the lines of one step takes the count before
// it and compares.
inline std::size_t TimesLogged(Text text) {
    return TimesIn(LogText(), text);
}

// Plays the application's part in setting up channels. Records posted to the engine go through
// SetUpChannel, while the overrides of CRecordSink get address answers, channel starts, media and
// timeouts. Both answer at once through phone and keep what came in the public lists, which the
// tests wait on and compare.
class CMediaPhone : public CEngine, public CRecordSink {
public:
    explicit CMediaPhone(Text user = "me") : CEngine(ComposeAddress(user, "home")) {
        // Works on a copy of the newest record, because SetUpChannel holds references into it that
        // must stay valid if received grows in the meantime.
        onRecord = [this] { SetUpChannel(Received(received.back())); };
        phone.InitTelephone(this);
    }

    void LogIn(const CTestGateway& gateway) {
        // Set before anything is sent, as the handlers answer through via as soon as records
        // arrive.
        via = gateway.Host();
        gateway.AddUser(address, "name");
        ASSERT_TRUE(phone.CreateControlClient(via, via, CTestGateway::PORT, ""));
        ASSERT_TRUE(phone.SendControlConnectENQ(via, address, CTestGateway::PASSWORD, 0x20100, 34, ""));
        ASSERT_TRUE(AwaitRecords(1));
    }

    // What each side does when the call rings.
    void BeginUDP(Text peer) {
        ASSERT_TRUE(phone.CreateUDPAudioClient(peer) && phone.CreateUDPImageClient(peer));
        // Sent three times without waiting for an answer. The answers come later to OnAudioAddr
        // and OnImageAddr, which pass the address on to the peer.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(phone.SendUDPAudioNego(peer, via) && phone.SendUDPImageNego(peer, via));
    }

    // What the callee of an extension call does.
    void BeginTCP(Text peer, CTelephone::ServerPorts ports) {
        // Both connections must stand before the starts below are sent over them. The ports are
        // those that the peer's StartMediaServers returned.
        ASSERT_TRUE(phone.CreateTCPAudioClient(peer, LOOPBACK, ports.audio, codec));
        ASSERT_TRUE(phone.CreateTCPImageClient(peer, LOOPBACK, ports.image, IMAGE_CODEC_JPEG));
        ASSERT_TRUE(phone.SendTCPAudioInitENQ(peer, codec) && phone.SendTCPImageInitENQ(peer, "JPEG", 320, 240));
    }

    // False as long as either client is missing, so it can be polled before the channels exist.
    bool IsReadyFor(Text peer) const {
        const CAudioClient* sound = phone.GetAudioClient(peer);
        const CImageClient* picture = phone.GetImageClient(peer);
        return sound && sound->m_bCodecReady && picture && picture->m_bCodecReady;
    }

    // Paced as the phone paces it, but without the waiting.
    void SendWholeFrame(const Bitmap& bitmap, Text peer, int quality = 90) {
        COutgoingFrame frame(bitmap, quality);
        // Sends the beginning of the frame, and the loop below sends the rest.
        EXPECT_TRUE(phone.SendImage(frame, peer, ImageSendMode::Paced));
        while (phone.IsImageUnfinished(peer)) {
            // The predicate says no the first time and yes the second, so Eventually goes round
            // just once, and the result does not matter.
            std::ignore = Eventually([passes = 0]() mutable { return ++passes > 1; });
            // The fixture's clock is moved by hand, 10 ms for each part. The receiver then sees
            // times spaced like those of a paced sender.
            clock.Advance(10ms);
            EXPECT_TRUE(phone.ContinueImage(peer));
        }
    }

    // The gateway's host, empty until LogIn. Phones that use TCP alone never set it.
    std::string via;
    std::string codec{AUDIO_CODEC_G7221};
    // Answers for audio only; OnImageAddr and OnChatAddr keep none.
    std::vector<AddressAnswer> ownAddresses;
    // Audio and image starts together, both the ENQ of a caller and the ACK that answers one.
    std::vector<std::pair<Kind, ChannelStart>> starts;
    std::vector<T_AUDIO> sounds;
    std::vector<T_IMAGE> pictures;
    std::vector<std::string> texts;
    std::vector<RecordCopy> copies;
    std::vector<SocketMessage> timeouts;
    std::vector<T_BROADCAST> gateways;
    int textsAcknowledged = 0;
    bool recording = false;
    // Turned off, it leaves texts that arrive without an answer, though they still go into texts.
    bool acknowledgesTexts = true;
    // Runs after the sound has been stored, so it finds it at the back of sounds. It may be left
    // empty.
    Task onSound;

private:
    // Sorts the posted records. Chat control has its own handler; for the rest, an ENQ brings the
    // peer's address, which is handed to the client of that channel.
    void SetUpChannel(const Received& notice) {
        const std::string& peer = notice.sender;
        const Kind kind = notice.record.header.kind;
        CRecordReader fields = notice.record.Fields();
        if (notice.message == WM_TEL_UDP_CHAT_CONTROL) return OnChatControl(peer, kind, fields);
        // Counted whatever its kind, hence before the test for ENQ below.
        if (notice.message == WM_TEL_UDP_CHAT_CONTROL_DATA) {
            phone.SetUDPChatTimerReset(peer);
            ++textsAcknowledged;
        }
        if (kind != KIND_ENQ) return;
        const std::string host = fields.String();
        const int port = fields.I32();
        // Fields are read in the order of the record: host, port, then the codec for audio and
        // image. A chat address has no codec, so that field is read only inside these two
        // branches.
        if (notice.message == WM_TEL_UDP_AUDIO_ADDR) phone.SetUDPAudioConnectHost(peer, host, port, fields.String());
        if (notice.message == WM_TEL_UDP_IMAGE_ADDR) phone.SetUDPImageConnectHost(peer, host, port, fields.String());
        if (notice.message != WM_TEL_UDP_CHAT_ADDR) return;

        // If our side has not finished its own negotiation, the client is made anew first. The
        // host set below then belongs to the new client and not to the one it replaces.
        if (!phone.GetUDPChatNegoEND(peer)) RebuildChat(peer);
        phone.SetUDPChatConnectHost(peer, host, port);
        phone.SendUDPChatAddrACK(peer, via);
        // A text that waited for the channel goes out after the ACK. An empty one means that
        // nothing was waiting.
        if (const std::string& text = phone.GetChatClient(peer)->m_strPendingText; !text.empty()) {
            phone.SendChat(peer, text);
        }
    }

    void OnChatControl(const std::string& peer, Kind kind, CRecordReader fields) {
        CChatClient* client = phone.GetChatClient(peer);
        if (kind == KIND_ENQ) {
            // Takes over the peer's flag before the answer is chosen, any value but 0 counting as
            // true. Without a client there is just the answer to give.
            if (client) client->m_bNegoEnd = fields.U32() != 0;
            std::ignore = phone.GetUDPChatNegoEND(peer) ? phone.SendUDPChatControlACK(peer, via)
                                                        : phone.SendUDPChatControlNAK(peer, via);
        } else if (kind == KIND_ACK) {
            phone.SetUDPChatTimerReset(peer);
            phone.SendChat(peer, client->m_strPendingText);
        } else {
            // Any kind but ENQ and ACK starts the chat over. A text still pending goes out from
            // SetUpChannel once the peer's address arrives.
            RebuildChat(peer);
        }
    }

    // The answer to the negotiation comes back to OnChatAddr, which sends our address to the peer.
    void RebuildChat(Text peer) {
        EXPECT_TRUE(phone.CreateUDPChatClient(peer, true) && phone.SendUDPChatNego(peer, via));
    }

    void OnAudioAddr(const std::string& peer, const AddressAnswer& own) override {
        ownAddresses.push_back(own);
        // The negotiation is marked as ended only if the peer could be sent our address.
        if (phone.SendUDPAudioAddrENQ(peer, own.host, own.port, codec, via)) phone.SetUDPAudioNegoEND(peer);
    }
    void OnImageAddr(const std::string& peer, const AddressAnswer& own) override {
        if (phone.SendUDPImageAddrENQ(peer, own.host, own.port, "JPEG", via)) phone.SetUDPImageNegoEND(peer);
    }
    void OnChatAddr(const std::string& peer, const AddressAnswer& own) override {
        if (phone.SendUDPChatAddrENQ(peer, own.host, own.port, via)) phone.SetUDPChatNegoEND(peer);
    }
    void OnTCPAudioInit(const std::string& peer, Kind kind, const ChannelStart& start) override {
        starts.emplace_back(kind, start);
        // Only an ENQ is answered. Two phones that answered an ACK with an ACK would never stop.
        if (kind == KIND_ENQ) phone.SendTCPAudioInitACK(peer, start.codec);
    }
    void OnTCPImageInit(const std::string& peer, Kind kind, const ChannelStart& start) override {
        starts.emplace_back(kind, start);
        // Answers 640 by 480 whatever size was asked for, so a request for 320 by 240 shows the
        // two sizes apart.
        if (kind == KIND_ENQ) phone.SendTCPImageInitACK(peer, start.codec, 640, 480);
    }
    void OnAudioData(const std::string&, const T_AUDIO& record) override {
        // Records without sound are dropped, so neither sounds nor onSound sees them.
        if (record.data.empty()) return;
        sounds.push_back(record);
        if (onSound) onSound();
    }
    void OnImageFrame(const std::string&, const T_IMAGE& record) override { pictures.push_back(record); }
    void OnChatText(const std::string& peer, const std::string& text) override {
        texts.push_back(text);
        if (acknowledgesTexts && !via.empty()) phone.SendUDPChatControlDataACK(peer, via);
    }
    void OnGatewayFound(const std::string&, const T_BROADCAST& record) override { gateways.push_back(record); }
    void OnGatewaySearchTimeout(const std::string&) override { timeouts.push_back(WM_TEL_GATEWAY_SEARCH_TIMEOUT); }
    void OnReplyTimeout(SocketMessage message, const std::string&) override { timeouts.push_back(message); }

    bool WantsCopies(RecordStream) const override { return recording; }
    void PostCopy(RecordCopy copy) override { copies.push_back(std::move(copy)); }
};

struct TwoMediaPhones : testing::Test {
    void SetUp() override {
        taro.LogIn(gateway);
        hanako.LogIn(gateway);
    }

    // Both sides begin, as each has to learn its own address and send it to the other. Both must
    // have logged in, which SetUp does.
    void ConnectUDP() {
        taro.BeginUDP(hanako.address);
        hanako.BeginUDP(taro.address);
        ASSERT_TRUE(Eventually([&] { return taro.IsReadyFor(hanako.address) && hanako.IsReadyFor(taro.address); }));
    }

    void ConnectTCP() {
        const auto ports = taro.phone.StartMediaServers(hanako.address);
        ASSERT_TRUE(ports);
        hanako.BeginTCP(taro.address, ports.value_or(CTelephone::ServerPorts{}));
        // Two starts at the caller are the two ACKs, one for audio and one for image. The count
        // supposes that starts was empty before, so this works once per test.
        ASSERT_TRUE(Eventually([&] { return hanako.starts.size() == 2; }));
    }

    // Declared before the phones, so it is destroyed after them and outlives their connections.
    CTestGateway gateway;
    CMediaPhone taro{"taro"};
    CMediaPhone hanako{"hanako"};
};

class CRawPeer {
public:
    // With no port given the system picks a free one, which Port() reads back.
    explicit CRawPeer(const Endpoint& local = {LOOPBACK}) { EXPECT_TRUE(m_socket.Open(local)); }

    int Port() const { return m_socket.Local().port; }
    void Say(const Bytes& datagram, const Endpoint& to) { EXPECT_TRUE(m_socket.SendTo(datagram, to)); }
    void Say(const Bytes& datagram, const CMediaSocket* to) { Say(datagram, {LOOPBACK, to->m_nLocalPort}); }

    // Everything since the last call, once that is `count` datagrams.
    std::vector<Bytes> Hear(std::size_t count) {
        // If too few come in time, the test fails but still gets those that did. There may also be
        // more than count.
        EXPECT_TRUE(Eventually([&] { return m_heard.size() >= count; }));
        return std::exchange(m_heard, {});
    }

    Endpoint lastSender;

private:
    std::vector<Bytes> m_heard;
    // Declared after m_heard, which its callback fills, so the list exists before the socket does
    // and is destroyed after it. The callback keeps this, so a peer must stay where it was made.
    CDatagramSocket m_socket{{.onReceive = [this](ByteView datagram, const Endpoint& from) {
        m_heard.emplace_back(datagram.begin(), datagram.end());
        lastSender = from;
    }}};
};

}  // namespace mirvale::test
