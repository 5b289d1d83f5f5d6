// Every socket of a phone other than its control connections. The first byte chooses one, and the rest is said to it.
#include "MirvaleCodec/picture/ImageCodec.h"
#include "MirvaleSocket/directory/NewsClient.h"
#include "MirvaleSocket/directory/StatusComm.h"
#include "MirvaleSocket/media/AudioClient.h"
#include "MirvaleSocket/media/ChatClient.h"
#include "MirvaleSocket/media/ImageClient.h"
#include "MirvaleSocket/signalling/Telephone.h"
#include "tests/fuzz/frame/Fuzz.h"
#include "tests/fuzz/frame/Loopback.h"
#include "tests/support/ManualClock.h"

namespace mirvale::test {
namespace {

constexpr Text PEER = "peer";
constexpr const char* OWN_HOST = "127.0.0.1";

CScriptedServer& Server() {
    // Made at the first use and then shared by all inputs, while each input gets a new Phone.
    static CScriptedServer server;
    return server;
}

struct Phone : CTelephoneListener {
    Phone() {
        // The ports are set before InitInstance, which starts the engine.
        engine.m_nControlPort = engine.m_nAudioPort = engine.m_nImagePort = CTelephone::NO_SERVER;
        Require(engine.InitInstance(*this), "the engine starts");
    }

    void OnAudioData(const std::string&, const T_AUDIO& record) override {
        Require(record.data.size() <= AUDIO_BLOCK_SIZE, "a record gives one block of sound at most");
    }
    void OnImageFrame(const std::string&, const T_IMAGE& record) override {
        Require(record.bitmap.IsComplete(), "a picture is whole");
    }
    void OnChatText(const std::string&, const std::string& text) override {
        // The limit counts CP932 bytes, not the bytes of the string as it is held here.
        Require(Cp932Size(text) <= MAX_CHAT_TEXT_SIZE, "a chat text is within its limit");
    }
    void OnTCPAudioInit(const std::string&, Kind, const ChannelStart&) override { OnStart(); }
    void OnTCPImageInit(const std::string&, Kind, const ChannelStart&) override { OnStart(); }
    // The datagram functions leave overTcp false, so any start reported during them fails.
    void OnStart() const { Require(overTcp, "no datagram starts a channel"); }

    void OnControlRecord(SocketMessage, const std::string&, T_CONTROL) override {}
    void OnClosed(const std::string&, CloseReason) override {}
    void OnReplyTimeout(SocketMessage, const std::string&) override {}

    bool overTcp = false;
    // Declared before the engine, which is built with it and must be destroyed first.
    CManualClock clock;
    CTelephone engine{clock};
};

// The sender is both the peer and the gateway that answers the question for our address.
void SayDatagrams(CMediaSocket* socket, Text codec, ByteView input) {
    CDatagramSender peer;
    // The peer's address has to be in the socket before SendNego and ConnectUDP, so that the
    // socket deals with this sender.
    socket->m_strHost = peer.Local().host;
    socket->m_nPort = peer.Local().port;
    socket->SendNego(FAR_HOST);
    Require(socket->SetCodec(codec) && socket->ConnectUDP(), "the channel is set up");
    // The local port is read only now, after the channel has been set up, since this is where the
    // input must arrive.
    peer.Say(input, {OWN_HOST, socket->m_nLocalPort});
}

void SoundOverUdp(Phone& phone, ByteView input) {
    phone.engine.CreateUDPAudioClient(PEER);
    SayDatagrams(phone.engine.GetAudioClient(PEER), AUDIO_CODEC_G7221, input);
}

void PicturesOverUdp(Phone& phone, ByteView input) {
    phone.engine.CreateUDPImageClient(PEER);
    SayDatagrams(phone.engine.GetImageClient(PEER), IMAGE_CODEC_JPEG, input);
}

void Chat(Phone& phone, ByteView input) {
    phone.engine.CreateUDPChatClient(PEER, false);
    SayDatagrams(phone.engine.GetChatClient(PEER), "", input);
}

void SoundOverTcp(Phone& phone, ByteView input) {
    const Endpoint peer = Server().Offer(input);
    // overTcp becomes true only when the call has returned with success; a start reported inside
    // the call would still fail.
    phone.overTcp = phone.engine.CreateTCPAudioClient(PEER, peer.host, peer.port, AUDIO_CODEC_AMRWB);
    // Ends when the engine no longer has a client for the peer, so a closed channel must also be
    // removed.
    Server().Play([&] { return !phone.engine.GetAudioClient(PEER); });
}

void PicturesOverTcp(Phone& phone, ByteView input) {
    const Endpoint peer = Server().Offer(input);
    phone.overTcp = phone.engine.CreateTCPImageClient(PEER, peer.host, peer.port, IMAGE_CODEC_JPEG);
    Server().Play([&] { return !phone.engine.GetImageClient(PEER); });
}

void AcceptedConnection(Phone& phone, ByteView input) {
    auto connection = std::make_unique<CStreamSocket>();
    // The connection is really made outwards, to the scripted server, and then handed to Accept as
    // if it had come in.
    connection->Connect(Server().Offer(input), phone.clock);
    bool peerCame = false;
    bool closed = false;
    CAudioClient client(phone.clock, [&](const std::string& name, const T_AUDIO&) {
        // Sound that arrives before the peer has been recognised fails, as does sound under any
        // other name.
        Require(peerCame && name == PEER, "only the awaited peer is heard");
    });
    // Set before Accept, so that no closing can be missed. The flags are declared before the
    // client, whose callbacks refer to them.
    client.m_onClose = [&] { closed = true; };
    client.Accept(std::move(connection), PEER, [&] { peerCame = true; });
    Server().Play([&] { return closed; });
}

void GatewaySearch(Phone& phone, ByteView input) {
    CDatagramSender gateway;
    phone.engine.SendGatewaySearchENQ(FAR_HOST, gateway.Local().port, "search");
    // The engine's question must arrive first, because only its sender address tells where the
    // answer has to go.
    gateway.Say(input, gateway.AwaitSender());
}

void News(Phone& phone, ByteView input) {
    bool closed = false;
    // The closing callback is the only one set; the news itself is not checked, and any cause of
    // closing ends the play.
    CNewsClient client(phone.clock, {.onClose = [&](CNewsClient::CloseCause) { closed = true; }});
    const Endpoint server = Server().Offer(input);
    client.SendNewsRequest(server.host, server.port, {{"item"}});
    Server().Play([&] { return closed; });
}

// All terminals use one port, each on an address of its own.
void Status(Phone&, ByteView input) {
    // The status socket opens the same port number as the terminal's, so it needs a different host
    // to avoid a clash.
    constexpr const char* HOST = "127.0.0.4";
    const std::string address = "me";
    CDatagramSender terminal;
    CStatusComm status([](SocketMessage, const std::string&, const T_CONTROL& record) { record.Sender(); });
    // Only a pointer is handed over, so the string is declared before status and outlives it.
    status.m_pMyAddress = &address;
    status.m_nPort = terminal.Local().port;
    Require(status.InitInstance(HOST), "the status port opens");
    terminal.Say(input, {HOST, status.m_nPort});
}

// The order is part of the input format: with nine entries, a first byte of 12 chooses 12 % 9 = 3,
// SoundOverTcp.
constexpr std::array SOCKETS{SoundOverUdp,       PicturesOverUdp, Chat, SoundOverTcp, PicturesOverTcp,
                             AcceptedConnection, GatewaySearch,   News, Status};

}  // namespace

void FuzzOne(ByteView input) {
    CByteReader reader(input);
    const auto sayToSocket = SOCKETS[reader.U8() % SOCKETS.size()];
    Phone phone;
    sayToSocket(phone, reader.TakeRest());
}

}  // namespace mirvale::test
