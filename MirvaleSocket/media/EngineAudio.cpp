// CMediaEngine: the sound channel.
#include "MirvaleSocket/media/AudioClient.h"
#include "MirvaleSocket/media/AudioThread.h"
#include "MirvaleSocket/media/MediaEngine.h"
#include "MirvaleSocket/media/MediaLog.h"
#include "MirvaleSocket/recording/RecordThread.h"

namespace mirvale {

CAudioClient* CMediaEngine::GetAudioClient(Text peer) const {
    return static_cast<CAudioClient*>(m_listAudioClient.Find(peer));
}

CSocketList::Socket CMediaEngine::NewAudioClient() {
    auto client = std::make_unique<CAudioClient>(m_clock, std::bind_front(&CMediaEngine::OnAudioReceive, this));
    client->m_pRecordComm = m_pRecordComm;
    return client;
}

bool CMediaEngine::CreateUDPAudioClient(Text peer) {
    return GetAudioClient(peer) ||
           m_listAudioClient.AddUDP(NewAudioClient(), peer, m_strLocalAddress, "CreateUDPAudioClient()");
}

void CMediaEngine::SetUDPAudioConnectHost(Text peer, Text host, int port, Text codec, const Endpoint& local) {
    m_listAudioClient.SetConnectHost(peer, ChooseEndpoint(host, port, local), codec);
}

bool CMediaEngine::CreateTCPAudioClient(Text peer, Text host, int port, Text codec) {
    return m_listAudioClient.AddTCP(NewAudioClient(), peer, {std::string(host), port}, codec, "CreateTCPAudioClient()");
}

bool CMediaEngine::SendTCPAudioInitENQ(Text peer, Text codec) {
    CAudioClient* client = GetAudioClient(peer);
    return !client || SendChannelStart(*client, KIND_ENQ, {.codec = std::string(codec)}, "SendTCPAudioInitENQ()");
}

bool CMediaEngine::SendTCPAudioInitACK(Text peer, Text codec) {
    constexpr Text STEP = "SendTCPAudioInitACK()";
    CAudioClient* client = GetAudioClient(peer);
    if (!client) return LogEngineError(STEP, "Audio Socket not found.", peer);
    return SendChannelStart(*client, KIND_ACK, {.codec = std::string(codec)}, STEP);
}

bool CMediaEngine::SetAudioThread(Text peer, const CAudioThread* thread) {
    CAudioClient* client = GetAudioClient(peer);
    if (client) client->SetPlayThread(InletOf(thread));
    return client != nullptr;
}

bool CMediaEngine::SetAudioRecordThread(Text peer, const CRecordThread* thread) {
    CAudioClient* client = GetAudioClient(peer);
    if (client) client->SetPlayRecordThread(InletOf(thread));
    return client != nullptr;
}

bool CMediaEngine::SendAudio(Text peer, ByteView pcm) {
    constexpr Text STEP = "SendAudio()";
    CAudioClient* client = GetAudioClient(peer);
    if (!client) return LogEngineError(STEP, "Audio Socket not found.", peer);
    if (!client->m_bCodecReady) return true;

    const std::optional<Bytes> frames = client->Encode(pcm);
    if (!frames) return LogEngineError(STEP, "Encode Error.");
    client->CopyToRecorder(RECORD_STREAM_AUDIO_SEND, pcm);
    return client->SendFrames(*frames) || LogEngineSendError(STEP, *client);
}

void CMediaEngine::OnAudioReceive(const std::string& peer, const T_AUDIO& record) {
    if (!m_pParent) return;
    switch (record.header.command) {
    case AUDIO_CMD_INIT:
        if (const auto start = ParseChannelStart(record.header, record.data)) {
            m_pParent->OnTCPAudioInit(peer, record.header.kind, *start);
        }
        break;
    case AUDIO_CMD_ADDR:
        if (const auto own = ParseAddressAnswer(record.data)) m_pParent->OnAudioAddr(peer, *own);
        break;
    case AUDIO_CMD_DATA: m_pParent->OnAudioData(peer, record); break;
    default: LogUnknownCommand("CTelephone", "OnAudioReceive()", record.header.command);
    }
}

}  // namespace mirvale
