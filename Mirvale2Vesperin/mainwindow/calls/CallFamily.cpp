#include "Mirvale2Vesperin/mainwindow/calls/CallFamily.h"

#include "Mirvale2Vesperin/mainwindow/PhoneLog.h"
#include "Mirvale2Vesperin/mainwindow/calls/Admission.h"
#include "shared/Strings.h"

namespace mirvale {

void CCallFamily::OnControlSet(const CPeer& peer, Kind kind) {
    const ControlCommand step = m_records.set;
    switch (kind) {
    case KIND_ENQ: Answered(Send(m_records.setAck, peer), peer, step); break;
    case KIND_ACK:
        Asked(Send(m_records.callEnq, peer), peer, m_records.call, HandlerName(step), "CALLコマンドの送信が失敗した");
        break;
    case KIND_NAK: Refused(peer.address, step); break;
    }
}

void CCallFamily::OnControlCall(const CPeer& peer, Kind kind) {
    const ControlCommand step = m_records.call;
    switch (kind) {
    case KIND_ENQ: Answered(Send(m_records.callAck, peer), peer, step); break;
    case KIND_ACK:
        Asked(SendRing(peer), peer, m_records.ring, HandlerName(step), "RINGコマンドの送信が失敗した");
        break;
    case KIND_NAK: Refused(peer.address, step); break;
    }
}

bool CCallFamily::Answered(bool sent, const CPeer& peer, ControlCommand step) {
    if (!sent) m_peers.Fail(HandlerName(step), "ACKの送信が失敗した", peer.address);
    return sent;
}

bool CCallFamily::Asked(bool sent, const CPeer& peer, ControlCommand request, Text step, Text failure) {
    if (sent) {
        m_peers.Await(peer.address, request);
    } else {
        m_peers.Fail(step, failure, peer.address);
    }
    return sent;
}

void CCallFamily::Refused(Text address, ControlCommand step) {
    m_peers.Fail(HandlerName(step), "NAKを受信した", address);
}

std::optional<Negotiation> CCallFamily::ReadNegotiation(const CPeer& peer, const T_CONTROL& record) {
    std::optional<Negotiation> negotiation = ParseNegotiation(record);
    if (negotiation) {
        negotiation->StoreIn(*peer.info);
    } else {
        if (record.header.kind == KIND_ENQ) Send(m_records.negotiationNak, peer);
        m_peers.Fail(HandlerName(m_records.negotiation), "不正なコマンドを受信した", peer.address);
    }
    return negotiation;
}

void CCallFamily::AddCallee(Text address) {
    m_legs.push_back({.address = std::string(address), .role = Role::Callee});
    m_peers.Await(address, m_records.negotiation);
}

bool CCallFamily::RefuseUnknownCodec(const CPeer& peer) {
    const std::string& codec = peer.info->m_strAudioCodec;
    if (codec == m_call.m_strAudioCodec || IsStringInArray(codec, m_call.m_arrAudioCodecList)) return false;
    m_views.dialogs.ShowErrorMessage("利用できる音声コーデックがありません。");
    Send(m_records.negotiationNak, peer);
    m_history.AddIncomingHistory(peer.address);
    m_peers.Close(peer.address);
    return true;
}

// The caller never joins a list, so closing it leaves the running call alone.
void CCallFamily::RefuseAsBusy(const CPeer& peer, Text noticeAfterName) {
    m_views.missedPopup.Show(POPUP_MODE_MISSED, m_peers.GetDisplayName(peer.address).append(noticeAfterName));
    Send(m_records.negotiationNak, peer);
    m_history.AddIncomingHistory(peer.address);
    m_peers.Fail(HandlerName(m_records.negotiation), "待機中でないためNAKを送信した", peer.address);
}

void CCallFamily::OnNegotiationAccepted(const CPeer& peer) {
    Leg(peer).negotiated = true;
    Asked(SendSet(peer), peer, m_records.set, HandlerName(m_records.negotiation), "SETコマンドの送信が失敗した");
}

void CCallFamily::OnNegotiationRefused(const CPeer& peer) {
    m_history.AddOutgoingHistory(peer.address);
    Leg(peer).inHistory = true;
    Refused(peer.address, m_records.negotiation);
}

void CCallFamily::StartRinging(const CPeer& caller) {
    MarkRung(caller);
    m_tones.PlaySoundEffect(SOUND_CALL, SoundOutput::Ring);
    m_tray.SetTrayBlink(true);
}

void CCallFamily::StartRingBack() {
    m_tones.PlaySoundEffect(SOUND_CALL);
    m_tray.SetTrayBlink(true);
}

bool CCallFamily::StartUdpSetUp(const CPeer& peer) {
    return m_media.StartUdpSetUp(peer, HandlerName(m_records.ring));
}

void CCallFamily::RemoveLeg(const CPeer& peer) {
    std::erase_if(m_legs, [&](const CallLeg& leg) { return leg.address == peer.address; });
}

void CCallFamily::CancelOtherCallees(const CPeer& answerer, const std::function<void(Text)>& sendCancel) {
    std::erase_if(m_legs, [&](const CallLeg& leg) {
        if (leg.address == answerer.address) return false;
        sendCancel(leg.address);
        m_peers.Forget(leg.address);
        return true;
    });
}

void CCallFamily::AddTalkPartner(const CPeer& peer) {
    RemoveLeg(peer);
    m_call.m_listTalkPartner.push_back(peer.address);
    peer.info->m_nAliveCount = 0;
    m_media.SendStartNotices(peer);
}

void CCallFamily::OpenTalkWindow(std::optional<DspMode> mode, const PartnerLabel& label) {
    m_tones.StopEffectSound();
    m_tray.SetTrayBlink(false);
    m_views.talk.StartRecordMarkTimer();
    if (mode) m_views.talk.SetDspMode(*mode);
    m_views.talk.ShowTalkControls();
    m_views.talk.SetPartnerName(label.group, label.name);
}

void CCallFamily::KeepFlowing(const CPeer& peer) {
    m_liveness.StartKeepAlive(peer);
    m_media.Pictures().Start();
}

void CCallFamily::OnCancelled(Text address, CloseReason reason) {
    m_views.callPopup.Hide();
    m_tones.StopEffectSound();
    m_peers.Close(address, reason);
}

void CCallFamily::OnEnded(const CPeer& peer) {
    Send(m_records.endAck, peer);
    m_peers.Close(peer.address);
}

bool CCallFamily::NarrowSelectionToOthers() {
    std::erase_if(m_selection.m_arrSelected,
                  [this](Text address) { return !m_peers.Find(address) || m_call.IsTalkPartner(address); });
    return !m_selection.m_arrSelected.empty();
}

bool CCallFamily::ConfirmSelection(Text action) {
    const auto& [group, name] = m_selection.Label();
    std::string question = group.empty() ? "" : Format("『%s』の\r\n", group.c_str());
    question.append(Format("『%s』へ", name.c_str())).append(action).append("\r\nよろしいですか？");

    const CallState state = m_call.State();
    const std::vector<std::string> partners = m_call.m_listTalkPartner;
    return m_views.dialogs.Confirm(question) && m_call.State() == state && m_call.m_listTalkPartner == partners;
}

}  // namespace mirvale
