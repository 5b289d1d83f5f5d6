// Where the engine's messages go.
#include <utility>

#include "Mirvale2Vesperin/mainwindow/DialogMenu.h"

namespace mirvale {

// A record waits for the teardowns that the records before it have set off, so that the next call finds the phone idle.
// Records are handled one at a time, and each after what the one before it has posted: an End and a Negotiation that
// come together while the phone is busy would otherwise both be queued before the End's teardown. One that comes while
// a handler waits in an event loop of its own is handled there, as any message would be.
void CDialogMenu::OnControlRecord(SocketMessage message, const std::string& sender, T_CONTROL record) {
    ReceivedRecord received{message, sender, std::move(record)};
    if (m_bHandlingRecord) {
        return m_mailbox.Deliver([this, received = std::move(received)] { HandleRecord(received); });
    }
    m_listRecords.push_back(std::move(received));
    if (m_listRecords.size() == 1) m_mailbox.Deliver([this] { HandleFirstRecord(); });
}

// The record stays first in the list while it is handled, so that one that comes meanwhile waits behind it.
void CDialogMenu::HandleFirstRecord() {
    HandleRecord(m_listRecords.front());
    m_listRecords.pop_front();
    if (!m_listRecords.empty()) m_mailbox.Post([this] { HandleFirstRecord(); });
}

void CDialogMenu::HandleRecord(const ReceivedRecord& received) {
    const bool outer = !std::exchange(m_bHandlingRecord, true);
    if (m_admission.Admit(received.sender, received.record)) Route(received.message, received.sender, received.record);
    if (outer) m_bHandlingRecord = false;
}

void CDialogMenu::Route(SocketMessage message, const std::string& sender, const T_CONTROL& record) {
    const Kind kind = record.header.kind;
    switch (message) {
    case WM_TEL_CONNECT: return m_login.OnTelConnect(sender, record);
    case WM_TEL_DISCONNECT: m_login.Login(true); return;
    case WM_TEL_USER_SEARCH: return OnControlUserSearch(record);
    case WM_TEL_STATUS_NOTIFY: return m_presence.OnTelStatusNotify(sender, record);
    case WM_TEL_STATUS_NOTIFY_ACK: return m_presence.OnTelStatusNotifyAck(sender, record);

    case WM_TEL_NEGOTIATION: return m_twoParty.OnControlNego(m_peers.FindOrAdd(sender), record);
    case WM_TEL_MT_NEGOTIATION: return m_conference.OnControlMtNego(m_peers.FindOrAdd(sender), record);
    case WM_TEL_CANCEL: return m_twoParty.OnControlCancel(sender);
    case WM_TEL_EX_CANCEL: return m_extension.OnControlExCancel(sender);

    case WM_TEL_UDP_AUDIO_ADDR: return m_media.OnUDPAudioAddr(sender, record);
    case WM_TEL_UDP_IMAGE_ADDR: return m_media.OnUDPImageAddr(sender, record);
    case WM_TEL_UDP_AUDIO_INIT: return m_media.OnUDPAudioInit(sender, kind);
    case WM_TEL_UDP_IMAGE_INIT: return m_media.OnUDPImageInit(sender, kind);

    case WM_TEL_CHAT: return m_chat.OnControlChat(sender, record);
    case WM_TEL_UDP_CHAT_ADDR: return m_chat.OnUDPChatAddr(sender, record);
    case WM_TEL_UDP_CHAT_CONTROL: return m_chat.OnUDPChatControl(sender, record);
    case WM_TEL_UDP_CHAT_CONTROL_DATA: return m_chat.OnUDPChatControlData(sender);

    default:
        if (const std::optional<CPeer> peer = m_peers.Find(sender)) RouteFromKnownPeer(message, *peer, record);
    }
}

void CDialogMenu::RouteFromKnownPeer(SocketMessage message, const CPeer& peer, const T_CONTROL& record) {
    const Kind kind = record.header.kind;
    switch (message) {
    case WM_TEL_ALIVE: return m_liveness.OnControlAlive(peer);
    case WM_TEL_STATUS: return m_liveness.OnControlStatus(peer, kind);

    case WM_TEL_SET: return m_twoParty.OnControlSet(peer, kind);
    case WM_TEL_CALL: return m_twoParty.OnControlCall(peer, kind);
    case WM_TEL_RING: return m_twoParty.OnControlRing(peer, kind);
    case WM_TEL_TALK: return m_twoParty.OnControlTalk(peer, record);
    case WM_TEL_WAIT: return m_twoParty.OnControlWait(peer);
    case WM_TEL_TRANS: return m_twoParty.OnControlTrans(peer, record);
    case WM_TEL_END: return m_twoParty.OnControlEnd(peer);

    case WM_TEL_MT_SET: return m_conference.OnControlSet(peer, kind);
    case WM_TEL_MT_CALL: return m_conference.OnControlCall(peer, kind);
    case WM_TEL_MT_RING: return m_conference.OnControlMtRing(peer, record);
    case WM_TEL_MT_TALK: return m_conference.OnControlMtTalk(peer, kind);
    case WM_TEL_MT_WAIT: return m_conference.OnControlMtWait(peer);
    case WM_TEL_MT_END: return m_conference.OnControlMtEnd(peer);

    case WM_TEL_EX_NEGOTIATION: return m_extension.OnControlExNego(peer, record);
    case WM_TEL_EX_SET: return m_extension.OnControlSet(peer, kind);
    case WM_TEL_EX_CALL: return m_extension.OnControlCall(peer, kind);
    case WM_TEL_EX_RING: return m_extension.OnControlExRing(peer, kind);
    case WM_TEL_EX_TALK: return m_extension.OnControlExTalk(peer, record);
    case WM_TEL_EX_END: return m_extension.OnControlExEnd(peer);

    case WM_TEL_FILE_TRANS: return m_fileTransfer.OnControlFileRecvStart(peer, record);
    case WM_TEL_FILE_TRANS_DATA: return m_fileTransfer.OnControlFileRecvData(peer, record);
    case WM_TEL_FILE_TRANS_END: return m_fileTransfer.OnControlFileRecvEnd(peer, record);

    case WM_TEL_RECORDING_NEGO: return m_recording.OnControlRecNego(peer, kind);
    case WM_TEL_RECORDING_START: return m_recording.OnControlRecStart();
    case WM_TEL_RECORDING_END: return m_recording.OnControlRecEnd();

    // The care terminals' commands mean nothing to this phone.
    default: return;
    }
}

void CDialogMenu::OnClosed(const std::string& name, CloseReason reason) {
    if (!m_login.OnClosed(name, reason)) m_teardown.OnClosed(name, reason);
}

void CDialogMenu::OnReplyTimeout(SocketMessage message, const std::string& address) {
    if (message == WM_TEL_CHAT_TIMEOUT) m_chat.OnChatTimeout(address);
}

void CDialogMenu::OnTCPAudioInit(const std::string& peer, Kind kind, const ChannelStart& start) {
    m_media.OnTCPAudioInit(peer, kind, start);
}

void CDialogMenu::OnTCPImageInit(const std::string& peer, Kind kind, const ChannelStart& start) {
    m_media.OnTCPImageInit(peer, kind, start);
}

void CDialogMenu::OnControlUserSearch(const T_CONTROL& record) {
    if (record.header.kind != KIND_ACK) return;
    CRecordReader body = record.Body();
    body.String();
    std::vector<std::string> results = body.Items();
    results.erase(std::ranges::find(results, ""), results.end());
    m_views.dialogs.SetSearchResult(results);
}

void CDialogMenu::OnGatewayFound(const std::string&, const T_BROADCAST& record) {
    if (record.header.kind != KIND_ENQ) return;
    CRecordReader body(record.data);
    m_views.dialogs.SetGatewaySearchResult(CDialogViews::FoundGateway{body.String(), LeadingInt(body.String())});
}

void CDialogMenu::OnGatewaySearchTimeout(const std::string&) {
    m_views.dialogs.ShowErrorMessage("ゲートウェイ設定の自動取得に失敗しました。");
    m_views.dialogs.SetGatewaySearchResult(std::nullopt);
}

}  // namespace mirvale
