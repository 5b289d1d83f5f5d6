// The media half's life cycle, its servers and timers, and what its sound and picture sides share.
#include "MirvaleSocket/media/MediaEngine.h"

#include "MirvaleCodec/Codec.h"
#include "MirvaleSocket/media/AudioClient.h"
#include "MirvaleSocket/media/ImageClient.h"
#include "MirvaleSocket/media/MediaLog.h"
#include "MirvaleSocket/signalling/ChannelServer.h"

namespace mirvale {
namespace {

constexpr Millis TICK_PERIOD = 1s;

class CAudioServer : public CChannelServer {
public:
    explicit CAudioServer(ClientList clients)
        : CChannelServer("Audio", "音声通信の接続最大数を超えました。", std::move(clients)) {}
};

class CImageServer : public CChannelServer {
public:
    explicit CImageServer(ClientList clients)
        : CChannelServer("Image", "映像通信の接続最大数を超えました。", std::move(clients)) {}
};

// A server that is there for one partner has done its work when that partner has come in.
CChannelServer::ClientList AcceptInto(CSocketList& list, std::function<CSocketList::Socket()> newClient, Text partner,
                                      std::unique_ptr<CChannelServer>& server) {
    const Task closeServer = [&list, &server] {
        server.reset();
        list.DeleteUnnamed();
    };
    return {.size = [&list] { return list.All().size(); },
            .add = [&list, newClient = std::move(newClient), partner = std::string(partner), closeServer](
                       auto accepted) { list.Add(newClient()).Accept(std::move(accepted), partner, closeServer); }};
}

}  // namespace

CMediaEngine::CMediaEngine(CClock& clock)
    : m_clock(clock),
      m_timerChatResend(clock, [this] { OnTimer(m_timerChatResend, &CMediaEngine::CountDownChatResends); }),
      m_timerGatewaySearch(clock, [this] { OnTimer(m_timerGatewaySearch, &CMediaEngine::CountDownGatewaySearch); }) {}

CMediaEngine::~CMediaEngine() = default;

bool CMediaEngine::InitMedia() {
    CCodec::Init();
    if (!StartServers({m_nAudioPort, m_nImagePort}, "")) return false;
    m_timerChatResend.Start(TICK_PERIOD);
    m_timerGatewaySearch.Start(TICK_PERIOD);
    return true;
}

void CMediaEngine::ExitMedia() {
    m_timerChatResend.Stop();
    m_timerGatewaySearch.Stop();
    StopMediaServers();
    m_listAudioClient.Clear();
    m_listImageClient.Clear();
    m_listChatClient.Clear();
    CCodec::Exit();
}

void CMediaEngine::InitTelephone(CRecordSink* recorder) {
    m_pRecordComm = recorder;
    for (const auto& socket : m_listAudioClient.All()) static_cast<CAudioClient&>(*socket).m_pRecordComm = recorder;
    for (const auto& socket : m_listImageClient.All()) static_cast<CImageClient&>(*socket).m_pRecordComm = recorder;
}

std::optional<CMediaEngine::ServerPorts> CMediaEngine::StartMediaServers(Text partner) {
    StopMediaServers();
    if (!partner.empty() && StartServers({.audio = 0, .image = 0}, partner)) return GetMediaServerPorts();
    StopMediaServers();
    return std::nullopt;
}

void CMediaEngine::StopMediaServers() {
    m_pAudioServer.reset();
    m_pImageServer.reset();
    m_listAudioClient.DeleteUnnamed();
    m_listImageClient.DeleteUnnamed();
}

CMediaEngine::ServerPorts CMediaEngine::GetMediaServerPorts() const {
    return {m_pAudioServer ? m_pAudioServer->Port() : NO_SERVER, m_pImageServer ? m_pImageServer->Port() : NO_SERVER};
}

// Without a partner, anybody may come in.
bool CMediaEngine::StartServers(ServerPorts ports, Text partner) {
    if (ports.audio != NO_SERVER) {
        const auto newClient = [this] { return NewAudioClient(); };
        m_pAudioServer =
            std::make_unique<CAudioServer>(AcceptInto(m_listAudioClient, newClient, partner, m_pAudioServer));
        if (!m_pAudioServer->Listen({m_strListenAddress, ports.audio})) return false;
    }
    if (ports.image != NO_SERVER) {
        const auto newClient = [this] { return NewImageClient(); };
        m_pImageServer =
            std::make_unique<CImageServer>(AcceptInto(m_listImageClient, newClient, partner, m_pImageServer));
        if (!m_pImageServer->Listen({m_strListenAddress, ports.image})) return false;
    }
    return true;
}

// Few routers pass a datagram from inside to their own public address back in.
Endpoint CMediaEngine::ChooseEndpoint(Text host, int port, const Endpoint& local) const {
    const bool behindOurRouter = !m_strGlobalAddress.empty() && m_strGlobalAddress == host;
    return behindOurRouter && !local.host.empty() ? local : Endpoint{std::string(host), port};
}

// The answer also settles the codec of a connection that was accepted.
bool CMediaEngine::SendChannelStart(CMediaSocket& socket, Kind kind, ChannelStart start, Text step) {
    if (kind == KIND_ACK) {
        if (!socket.SetCodec(start.codec)) return LogEngineError(step, "Codec Error.");
        socket.m_strCodec = start.codec;
    }
    start.sender = MyAddress();
    start.destination = socket.m_strName;
    const T_MEDIA_HEAD header{.magic = socket.m_medium.magic,
                              .kind = kind,
                              .command = socket.m_medium.startCommand.value_or(0),
                              .time = TimeStamp(m_clock)};
    return socket.Send(BuildChannelStart(header, start)) || LogEngineSendError(step, socket);
}

// The period runs from the end of the work: a report may keep the parent busy for seconds.
void CMediaEngine::OnTimer(CTimer& timer, void (CMediaEngine::*work)()) {
    timer.Stop();
    (this->*work)();
    if (m_pParent) timer.Start(TICK_PERIOD);
}

}  // namespace mirvale
