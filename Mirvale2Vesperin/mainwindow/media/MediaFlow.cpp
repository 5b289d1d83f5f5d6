#include "Mirvale2Vesperin/mainwindow/media/MediaFlow.h"

#include "Mirvale2Vesperin/mainwindow/PhoneLog.h"
#include "MirvaleSocket/media/AudioThread.h"
#include "MirvaleSocket/media/ImageThread.h"

namespace mirvale {
namespace {

// Nothing is repeated later, so each is sent several times in case one gets lost.
constexpr int NEGO_DATAGRAMS = 3;

constexpr unsigned EXTENSION_DEVICE_ID = 1028;
constexpr unsigned FIRST_SLOT_DEVICE_ID = 1029;

constexpr Text AUDIO_SET_UP = "音声NS";
constexpr Text IMAGE_SET_UP = "映像NS";

struct AddressNotice {
    std::string host;
    int port = 0;
    std::string codec;
};

std::optional<AddressNotice> ParseAddressNotice(CRecordReader body) {
    AddressNotice notice{.host = body.String(), .port = body.I32(), .codec = body.String()};
    return body.Ok() ? std::optional(notice) : std::nullopt;
}

auto OfPartner(Text address) {
    return [address](const auto& thread) { return thread->Partner() == address; };
}

}  // namespace

CMediaFlow::CMediaFlow(CClock& clock, CTelephone& telephone, CPeers& peers, const CCall& call, CPhoneDevices& devices,
                       CTalkView& talk)
    : m_telephone(telephone),
      m_peers(peers),
      m_call(call),
      m_devices(devices),
      m_talk(talk),
      m_pictures(clock, telephone, devices, call) {}

CMediaFlow::~CMediaFlow() = default;

bool CMediaFlow::StartUdpSetUp(const CPeer& peer, Text step) {
    const std::string& address = peer.address;
    const bool hasAudio = m_telephone.CreateUDPAudioClient(address);
    if (!hasAudio || !m_telephone.CreateUDPImageClient(address)) {
        m_peers.Fail(step, hasAudio ? "映像ソケットの作成に失敗した" : "音声ソケットの作成に失敗した", address);
        return false;
    }
    for (int i = 0; i < NEGO_DATAGRAMS; ++i) m_telephone.SendUDPAudioNego(address, peer.info->m_strDNSServer);
    WriteLogOPE("音声", "アドレス解決送信:" + address);
    for (int i = 0; i < NEGO_DATAGRAMS; ++i) m_telephone.SendUDPImageNego(address, peer.info->m_strDNSServer);
    WriteLogOPE("映像", "アドレス解決送信:" + address);
    return true;
}

void CMediaFlow::OnAudioAddr(const std::string& peer, const AddressAnswer& own) {
    if (!m_telephone.SendUDPAudioAddrENQ(peer, own.host, own.port, m_call.m_strAudioCodec, m_peers.Gateway())) return;
    m_peers.Await(peer, CMD_UDP_AUDIO_ADDR);
    m_telephone.SetUDPAudioNegoEND(peer);
    WriteLogOPE(AUDIO_SET_UP, "自己アドレス解決");
}

void CMediaFlow::OnImageAddr(const std::string& peer, const AddressAnswer& own) {
    if (!m_telephone.SendUDPImageAddrENQ(peer, own.host, own.port, m_call.m_strImageCodec, m_peers.Gateway())) return;
    m_peers.Await(peer, CMD_UDP_IMAGE_ADDR);
    m_telephone.SetUDPImageNegoEND(peer);
    WriteLogOPE(IMAGE_SET_UP, "自己アドレス解決");
}

// A notice has no answer unless it is refused, and then the call cannot go on.
bool CMediaFlow::TakeNotice(Text peer, Kind kind) {
    if (kind == KIND_NAK) m_peers.Close(peer);
    return kind == KIND_ENQ;
}

void CMediaFlow::OnUDPAudioAddr(const std::string& peer, const T_CONTROL& record) {
    const std::optional<AddressNotice> notice = ParseAddressNotice(record.Fields());
    if (!TakeNotice(peer, record.header.kind) || !notice) return;
    m_telephone.SetUDPAudioConnectHost(peer, notice->host, notice->port, notice->codec);
    WriteLogOPE(AUDIO_SET_UP, "相手アドレス解決");
}

void CMediaFlow::OnUDPImageAddr(const std::string& peer, const T_CONTROL& record) {
    const std::optional<AddressNotice> notice = ParseAddressNotice(record.Fields());
    if (!TakeNotice(peer, record.header.kind) || !notice) return;
    m_telephone.SetUDPImageConnectHost(peer, notice->host, notice->port, notice->codec);
    WriteLogOPE(IMAGE_SET_UP, "相手アドレス解決");
}

void CMediaFlow::SendStartNotices(const CPeer& partner) {
    const CaptureSize size = GetCapSize();
    m_telephone.SendUDPAudioInitENQ(partner.address, partner.Via());
    m_telephone.SendUDPImageInitENQ(partner.address, size.width, size.height, partner.Via());
    m_peers.Await(partner.address, CMD_UDP_AUDIO_INIT);
    m_peers.Await(partner.address, CMD_UDP_IMAGE_INIT);
}

void CMediaFlow::OnUDPAudioInit(const std::string& partner, Kind kind) {
    if (TakeNotice(partner, kind) && StartAudioThread(partner)) WriteLogOPE(AUDIO_SET_UP, "初期化完了");
}

void CMediaFlow::OnUDPImageInit(const std::string& partner, Kind kind) {
    if (TakeNotice(partner, kind) && StartImageThread(partner, "OnUDPImageInit"))
        WriteLogOPE(IMAGE_SET_UP, "初期化完了");
}

std::optional<TalkEndpoints> CMediaFlow::ListenFor(const CPeer& callee) {
    const std::optional<CTelephone::ServerPorts> ports = m_telephone.StartMediaServers(callee.address);
    if (!ports) return std::nullopt;
    m_strListeningFor = callee.address;
    const std::string& host = m_telephone.m_strLocalAddress;
    return TalkEndpoints{host, ports->audio, host, ports->image};
}

bool CMediaFlow::ConnectTo(const CPeer& caller, const TalkEndpoints& endpoints) {
    const std::string& address = caller.address;
    const CUserInfo& info = *caller.info;
    if (!m_telephone.CreateTCPAudioClient(address, endpoints.audioHost, endpoints.audioPort, info.m_strAudioCodec) ||
        !m_telephone.CreateTCPImageClient(address, endpoints.imageHost, endpoints.imagePort, info.m_strImageCodec)) {
        return false;
    }
    const CaptureSize size = GetCapSize();
    m_telephone.SendTCPAudioInitENQ(address, info.m_strAudioCodec);
    m_telephone.SendTCPImageInitENQ(address, info.m_strImageCodec, size.width, size.height);
    return true;
}

// These two do not come over the control connection and so have not passed CAdmission.
void CMediaFlow::OnTCPAudioInit(const std::string& peer, Kind kind, const ChannelStart& start) {
    if (peer.empty() || peer != m_call.m_strExPartner) return;
    if (kind == KIND_NAK) return m_peers.Close(peer);
    if (kind == KIND_ENQ) m_telephone.SendTCPAudioInitACK(peer, start.codec);
    StartAudioThread(peer);
}

void CMediaFlow::OnTCPImageInit(const std::string& peer, Kind kind, const ChannelStart& start) {
    if (peer.empty() || peer != m_call.m_strExPartner) return;
    if (kind == KIND_NAK) return m_peers.Close(peer);
    const CaptureSize size = GetCapSize();
    if (kind == KIND_ENQ) m_telephone.SendTCPImageInitACK(peer, start.codec, size.width, size.height);
    StartImageThread(peer, "OnTCPImageInit");
}

// An extension partner takes no slot: it stands in for the held partner, in the first pane.
bool CMediaFlow::StartAudioThread(const std::string& partner) {
    if (std::ranges::any_of(m_listAudioThread, OfPartner(partner))) return false;
    if (m_listAudioThread.empty()) m_devices.OpenMicrophone([this](ByteView sound) { OnAudioCaptured(sound); });

    CAudioThread::Setup setup{
        .partner = partner, .callState = &m_call.m_nCallState, .cameraWatch = &m_call.m_bCameraWatch};
    if (const std::optional<CPeer> peer = m_peers.Find(partner)) setup.partnerType = peer->TerminalType();
    if (partner == m_call.m_strExPartner) {
        setup.deviceId = EXTENSION_DEVICE_ID;
    } else if (const std::optional<int> slot = m_strAudioSlot.Take(partner, m_peers.IsRecorder(partner))) {
        setup.deviceId = FIRST_SLOT_DEVICE_ID + *slot;
    }
    m_listAudioThread.push_back(std::make_unique<CAudioThread>(std::move(setup)));
    m_telephone.SetAudioThread(partner, m_listAudioThread.back().get());
    return true;
}

bool CMediaFlow::StartImageThread(const std::string& partner, Text step) {
    if (std::ranges::any_of(m_listImageThread, OfPartner(partner))) return false;
    if (m_listImageThread.empty() && !m_devices.OpenCamera(GetCapSize(), m_talk.GetOwnPane())) {
        LogFailure(step, "対応していないカメラです。");
    }

    CImageThread::Setup setup{.partner = partner,
                              .imageDevice = m_devices.GetDisplay(),
                              .callState = &m_call.m_nCallState,
                              .recording = &m_call.m_bRecording};
    const std::optional<int> slot =
        partner == m_call.m_strExPartner ? 0 : m_strImageSlot.Take(partner, m_peers.IsRecorder(partner));
    for (int pane = slot.value_or(CTalkView::PANES); pane < CTalkView::PANES; ++pane) {
        setup.panes.push_back(m_talk.GetSlotPane(pane));
    }
    m_listImageThread.push_back(std::make_unique<CImageThread>(std::move(setup)));
    m_telephone.SetImageThread(partner, m_listImageThread.back().get());
    return true;
}

void CMediaFlow::StopPeer(Text address) {
    if (address == m_strListeningFor) {
        m_telephone.StopMediaServers();
        m_strListeningFor.clear();
    }
    if (std::erase_if(m_listAudioThread, OfPartner(address))) {
        m_strAudioSlot.Free(address);
        if (m_listAudioThread.empty()) m_devices.CloseMicrophone();
    }
    if (std::erase_if(m_listImageThread, OfPartner(address))) {
        if (const std::optional<int> slot = m_strImageSlot.Free(address)) m_talk.SetSlotImage(*slot, SLOT_IMAGE_IDLE);
        if (m_listImageThread.empty()) m_devices.CloseCamera();
    }
}

void CMediaFlow::StopAll() {
    m_pictures.Stop();
    for (const std::string& peer : m_call.CallPeers()) StopPeer(peer);
}

// While an extension call rings or talks, the held partner's phone would only drop the sound; it is not sent at all,
// as the pictures are not.
void CMediaFlow::OnAudioCaptured(ByteView sound) {
    if (IsCallHeld(m_call.State()) || sound.empty() || GetAudioProc() == 0) return;
    const bool onExtension =
        m_call.IsIn(CALL_STATE_EX_NEGOTIATING, CALL_STATE_EX_CALLING, CALL_STATE_EX_RINGING, CALL_STATE_EX_TALKING);
    if (!onExtension) {
        for (const std::string& partner : m_call.m_listTalkPartner) m_telephone.SendAudio(partner, sound);
    }
    if (!m_call.m_strExPartner.empty()) m_telephone.SendAudio(m_call.m_strExPartner, sound);
}

}  // namespace mirvale
