// CMediaEngine: the picture channel.
#include <utility>

#include "MirvaleSocket/media/ImageClient.h"
#include "MirvaleSocket/media/ImageThread.h"
#include "MirvaleSocket/media/MediaEngine.h"
#include "MirvaleSocket/media/MediaLog.h"
#include "MirvaleSocket/recording/RecordThread.h"

namespace mirvale {
namespace {

constexpr Text SEND_STEP = "SendImage()";

}  // namespace

CImageClient* CMediaEngine::GetImageClient(Text peer) const {
    return static_cast<CImageClient*>(m_listImageClient.Find(peer));
}

CSocketList::Socket CMediaEngine::NewImageClient() {
    auto client = std::make_unique<CImageClient>(m_clock, std::bind_front(&CMediaEngine::OnImageReceive, this));
    client->m_pRecordComm = m_pRecordComm;
    return client;
}

bool CMediaEngine::CreateUDPImageClient(Text peer) {
    return GetImageClient(peer) ||
           m_listImageClient.AddUDP(NewImageClient(), peer, m_strLocalAddress, "CreateUDPImageClient()");
}

void CMediaEngine::SetUDPImageConnectHost(Text peer, Text host, int port, Text codec, const Endpoint& local) {
    m_listImageClient.SetConnectHost(peer, ChooseEndpoint(host, port, local), codec);
}

bool CMediaEngine::CreateTCPImageClient(Text peer, Text host, int port, Text codec) {
    return m_listImageClient.AddTCP(NewImageClient(), peer, {std::string(host), port}, codec, "CreateTCPImageClient()");
}

bool CMediaEngine::SendTCPImageInitENQ(Text peer, Text codec, int width, int height) {
    CImageClient* client = GetImageClient(peer);
    const ChannelStart start{.codec = std::string(codec), .width = width, .height = height};
    return !client || SendChannelStart(*client, KIND_ENQ, start, "SendTCPImageInitENQ()");
}

bool CMediaEngine::SendTCPImageInitACK(Text peer, Text codec, int width, int height) {
    constexpr Text STEP = "SendTCPImageInitACK()";
    CImageClient* client = GetImageClient(peer);
    if (!client) return LogEngineError(STEP, "Image Socket not found.", peer);
    return SendChannelStart(*client, KIND_ACK, {.codec = std::string(codec), .width = width, .height = height}, STEP);
}

bool CMediaEngine::SetImageThread(Text peer, const CImageThread* thread) {
    CImageClient* client = GetImageClient(peer);
    if (client) client->SetPlayThread(InletOf(thread));
    return client != nullptr;
}

bool CMediaEngine::SetImageRecordThread(Text peer, const CRecordThread* thread) {
    CImageClient* client = GetImageClient(peer);
    if (client) client->SetPlayRecordThread(InletOf(thread));
    return client != nullptr;
}

bool CMediaEngine::SendImage(COutgoingFrame& frame, Text peer, ImageSendMode mode, std::uint8_t channel) {
    CImageClient* client = GetImageClient(peer);
    if (!client) return LogEngineError(SEND_STEP, "Image Socket not found.", peer);
    if (!client->m_bCodecReady) return true;

    if (!std::exchange(frame.m_bEncoded, true)) {
        std::optional<Bytes> jpeg = CImageClient::Encode(frame.m_bitmap, frame.m_nQuality);
        if (!jpeg) return LogEngineError(SEND_STEP, "Encode Error.");
        client->CopyToRecorder(RECORD_STREAM_IMAGE_SEND, *jpeg);
        frame.m_pJpeg = std::make_shared<const Bytes>(std::move(*jpeg));
    }
    if (!frame.m_pJpeg) return false;
    return client->SendFrame(frame.m_pJpeg, mode, channel) || LogEngineSendError(SEND_STEP, *client);
}

bool CMediaEngine::ContinueImage(Text peer) {
    CImageClient* client = GetImageClient(peer);
    return !client || client->ContinueFrame() || LogEngineSendError(SEND_STEP, *client);
}

bool CMediaEngine::IsImageUnfinished(Text peer) const {
    const CImageClient* client = GetImageClient(peer);
    return client && client->IsFrameUnfinished();
}

void CMediaEngine::OnImageReceive(const std::string& peer, const T_IMAGE& record) {
    if (!m_pParent) return;
    switch (record.header.command) {
    case IMAGE_CMD_INIT:
        if (const auto start = ParseChannelStart(record.header, record.data)) {
            m_pParent->OnTCPImageInit(peer, record.header.kind, *start);
        }
        break;
    case IMAGE_CMD_CODE_02: m_pParent->OnImageCode02(peer, record); break;
    case IMAGE_CMD_ADDR:
        if (const auto own = ParseAddressAnswer(record.data)) m_pParent->OnImageAddr(peer, *own);
        break;
    case IMAGE_CMD_FRAME: m_pParent->OnImageFrame(peer, record); break;
    default: LogUnknownCommand("CTelephone", "OnImageReceive()", record.header.command);
    }
}

}  // namespace mirvale
