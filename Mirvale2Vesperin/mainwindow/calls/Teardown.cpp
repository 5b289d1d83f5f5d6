#include "Mirvale2Vesperin/mainwindow/calls/Teardown.h"

#include "Mirvale2Vesperin/mainwindow/PhoneLog.h"
#include "Mirvale2Vesperin/mainwindow/features/FileTransfer.h"
#include "Mirvale2Vesperin/mainwindow/features/RecordingControl.h"

namespace mirvale {
namespace {

std::vector<std::string> AddressesOf(const CallLegs& legs) {
    std::vector<std::string> addresses;
    std::ranges::transform(legs, std::back_inserter(addresses), &CallLeg::address);
    return addresses;
}

// A joiner is no part of the talk that our user sees: at most a question about it was.
bool IsUnseen(const CallLeg& leg) {
    return leg.role == Role::Joiner;
}

std::vector<std::string> SeenAddressesOf(const CallLegs& legs) {
    std::vector<std::string> addresses;
    for (const CallLeg& leg : legs) {
        if (!IsUnseen(leg)) addresses.push_back(leg.address);
    }
    return addresses;
}

}  // namespace

// The requests sent here name no gateway and so reach only a peer with a connection of its own. The others get theirs
// from Remove().
void CTeardown::HangUp() {
    const auto end = [this](Text peer) { m_telephone.SendControlEndENQ(peer, {}); };
    const auto endConference = [this](Text peer) { m_telephone.SendControlMtEndENQ(peer, {}); };
    const auto endExtension = [this](Text peer) { m_telephone.SendControlExEndENQ(peer); };

    m_call.m_bEnded = true;
    m_views.callPopup.Hide();
    if (!m_call.m_listFilePartner.empty()) return m_fileTransfer.Interrupt();
    if (!m_call.m_strExPartner.empty()) return EndEach({m_call.m_strExPartner}, endExtension);
    if (!m_call.m_listExCalling.empty()) return EndEach(AddressesOf(m_call.m_listExCalling), endExtension);
    // Those on their way in go first, also from a running talk; a second press ends the talk. A joiner goes with the
    // talk.
    if (const std::vector<std::string> coming = SeenAddressesOf(m_call.m_listMtCalling); !coming.empty())
        return EndEach(coming, endConference);
    if (!m_call.m_listCalling.empty()) return EndEach(AddressesOf(m_call.m_listCalling), end);
    EndEach(m_call.m_listTalkPartner, end);
    if (!m_call.CallPeers().empty()) return;
    m_tones.PlaySoundEffect(SOUND_CLOSE);
    m_states.EnterIdle();
}

// The program ends before any report of a close could come back, so each peer is told here what the End button and
// that report would tell it between them. Nothing is played or shown: the windows are going.
void CTeardown::HangUpAll() {
    m_call.m_bEnded = true;
    m_fileTransfer.Interrupt();
    if (!m_call.m_strExPartner.empty()) m_telephone.SendControlExEndENQ(m_call.m_strExPartner);
    for (const CallLeg& leg : m_call.m_listExCalling) m_telephone.SendControlExEndENQ(leg.address);
    for (const CallLeg& leg : m_call.m_listMtCalling) m_telephone.SendControlMtEndENQ(leg.address, {});
    for (const CallLeg& leg : m_call.m_listCalling) m_telephone.SendControlEndENQ(leg.address, {});
    for (const std::string& partner : m_call.m_listTalkPartner) m_telephone.SendControlEndENQ(partner, {});
    for (const std::string& peer : m_call.CallPeers()) Remove(peer);
}

void CTeardown::EndEach(const std::vector<std::string>& addresses, const std::function<void(Text)>& sendEnd) {
    for (const std::string& address : addresses) {
        sendEnd(address);
        m_peers.Close(address);
    }
}

void CTeardown::OnClosed(const std::string& name, CloseReason reason) {
    const Departure departure = Remove(name);
    if (!departure.leg && !departure.wasPartner) return;

    DismissStragglers();
    WriteLogOPE("接続", "接続終了:" + name);
    // Anybody could make a leg that the user never saw, and end it, as often as they like.
    const bool unseen = departure.leg && IsUnseen(*departure.leg);
    // Our user joined a talk, and a party of it turned us away.
    const bool turnedAway = departure.leg && departure.leg->role == Role::Callee && !m_call.m_strMtOwner.empty();
    if (!unseen) ReportReason(reason, departure);

    const std::vector<std::string> others = m_call.CallPeers();
    if (others.empty()) {
        FinishCall(name, departure, reason);
    } else if (std::ranges::any_of(others, [this](Text other) {
                   const CallLeg* leg = FindLeg(m_call.m_listMtCalling, other);
                   return m_peers.IsClosing(other) && !(leg && IsUnseen(*leg));
               })) {
        // Several were closed at once. The last report speaks for all, so that one sound is played.
        return;
    } else if (!unseen) {
        GoOnWithTheOthers();
        if (turnedAway) ShowTheOneWhoStayed();
    }
    m_call.m_bTransferred = m_call.m_bEnded = false;
}

CTeardown::Departure CTeardown::Remove(const std::string& name) {
    constexpr BareSender END = SendBare<&CTelephone::SendControlEndENQ>;
    m_media.StopPeer(name);

    Departure departure;
    departure.leg = RemoveLeg(m_call.m_listExCalling, name, END);
    if (!departure.leg)
        departure.leg = RemoveLeg(m_call.m_listMtCalling, name, SendBare<&CTelephone::SendControlMtEndENQ>);
    if (!departure.leg) departure.leg = RemoveLeg(m_call.m_listCalling, name, END);

    if (!name.empty() && name == m_call.m_strExPartner) {
        departure.wasPartner = true;
        m_call.m_strExPartner.clear();
        m_history.CompleteHistory(CCallHistory::EXTENSION_LINE);
    } else if (m_call.IsTalkPartner(name)) {
        departure.wasPartner = true;
        m_recording.Reset();
        std::erase(m_call.m_listTalkPartner, name);
    } else if (std::erase(m_call.m_listFilePartner, name)) {
        departure.wasPartner = true;
        m_fileTransfer.Abandon();
    }
    if (departure.wasPartner) SayGoodbye(name);
    m_peers.Forget(name);
    return departure;
}

std::optional<CallLeg> CTeardown::RemoveLeg(CallLegs& legs, Text name, BareSender end) {
    const auto found = std::ranges::find(legs, name, &CallLeg::address);
    if (found == legs.end()) return std::nullopt;
    CallLeg leg = std::move(*found);
    legs.erase(found);
    if (leg.role != Role::Announced) SayGoodbye(name, end);
    return leg;
}

// Also to one that we do not know yet: a callee whose answer is still on its way would wait for our next request.
void CTeardown::SayGoodbye(Text name, BareSender end) {
    const CPeer peer = m_peers.FindOrAssume(name);
    end(m_peers, m_telephone, peer);
    peer.info->m_nAliveCount = 0;
}

// Some peers are in the call only for the sake of others, and go when those have gone.
void CTeardown::DismissStragglers() {
    const std::vector<std::string>& partners = m_call.m_listTalkPartner;
    if (partners.size() == 1 && m_peers.IsRecorder(partners.front())) Remove(std::string(partners.front()));

    const bool invited = FindLeg(m_call.m_listMtCalling, m_call.m_strMtOwner);
    for (const CallLeg& leg : CallLegs(m_call.m_listMtCalling)) {
        if (leg.role == Role::Announced ? !invited : leg.role == Role::Joiner && partners.empty()) Remove(leg.address);
    }
    if (partners.empty() && m_call.m_listMtCalling.empty()) m_history.CompleteHistory(CCallHistory::MAIN_LINE);
}

void CTeardown::ReportReason(CloseReason reason, const Departure& departure) {
    switch (reason) {
    case CLOSE_TIMEOUT:
        if (m_call.IsIn(CALL_STATE_NEGOTIATING, CALL_STATE_CALLING, CALL_STATE_MT_CALLING, CALL_STATE_EX_NEGOTIATING,
                        CALL_STATE_EX_CALLING)) {
            // The gateway does not answer for a user who is offline, though our page may still show them online. The
            // user is told once nobody else is being called; a call that rings and is not taken is told by the busy
            // tone alone.
            const bool unanswered = departure.leg && departure.leg->role == Role::Callee && !departure.leg->negotiated;
            if (unanswered && !IsAnyoneBeingCalled()) m_views.dialogs.ShowErrorMessage(ADDRESSEE_OFFLINE);
            return;
        }
        return m_views.dialogs.ShowErrorMessage(
            "通信タイムアウトが発生しました。\n接続先がネットワークから切断された可能性があります。");
    case CLOSE_RECEIVE_ERROR:
    case CLOSE_SHUTDOWN:
        return m_views.dialogs.ShowErrorMessage("通信異常が発生しました。\nネットワークの接続を確認してください。");
    case CLOSE_PEER_OFFLINE: return m_views.dialogs.ShowErrorMessage("接続先がオフラインになりました。");
    case CLOSE_NORMAL:
    case CLOSE_CANCELLED: return;
    }
}

bool CTeardown::IsAnyoneBeingCalled() const {
    const auto called = [](const CallLegs& legs) {
        return std::ranges::find(legs, Role::Callee, &CallLeg::role) != legs.end();
    };
    return called(m_call.m_listCalling) || called(m_call.m_listMtCalling) || called(m_call.m_listExCalling);
}

void CTeardown::GoOnWithTheOthers() {
    switch (m_call.State()) {
    case CALL_STATE_NEGOTIATING:
    case CALL_STATE_MT_CALLING: return ReturnFromInvitation();
    case CALL_STATE_EX_NEGOTIATING:
    case CALL_STATE_EX_CALLING:
    case CALL_STATE_EX_TALKING: return ReturnToHeldCall();
    case CALL_STATE_MT_TALKING:
        if (!m_call.m_bEnded) m_tones.PlaySoundEffect(SOUND_CLOSE);
        return m_states.EnterMtTalking();
    case CALL_STATE_HOLD:
        if (m_call.m_bEnded) m_tones.PlaySoundEffect(SOUND_CLOSE);
        return m_states.EnterHold();
    default: return;
    }
}

// When nobody but the inviter is left of the conference that our user joined, the window is that of a talk of two
// again, with no empty panes for those who are not coming. The inviter's picture is the first to have come.
void CTeardown::ShowTheOneWhoStayed() {
    const std::vector<std::string>& partners = m_call.m_listTalkPartner;
    if (!m_call.IsIn(CALL_STATE_MT_TALKING) || !m_call.m_listMtCalling.empty() || partners.size() != 1) return;
    if (m_media.ImageSlots().Find(partners.front()) != 0) return;
    m_views.talk.SetSingleLayout(true);
    m_views.talk.SetDspMode(DSP_MODE_STORED);
    m_views.talk.ShowTalkControls();
    m_views.talk.SetSlotImage(0, SLOT_IMAGE_TALKING);
}

void CTeardown::ReturnFromInvitation() {
    if (m_call.m_listTalkPartner.empty() || !m_call.m_listMtCalling.empty()) return;
    if (m_call.m_bEnded) m_tones.PlayBusyTone();
    m_tones.StopEffectSound();
    m_call.m_bCalling = false;
    if (m_call.m_listTalkPartner.size() == 1) return m_states.EnterTalking();
    m_states.EnterMtTalking();
}

// A held partner who is being handed to the extension partner is not held again: its answer to the transfer ends the
// call.
void CTeardown::ReturnToHeldCall() {
    if (!m_call.m_strExPartner.empty() || !m_call.m_listExCalling.empty() || m_call.m_bTransferred) return;
    if (!m_call.m_bEnded && !m_call.IsIn(CALL_STATE_EX_TALKING)) {
        m_tones.PlayBusyTone();
    } else {
        m_tones.PlaySoundEffect(SOUND_CLOSE);
    }
    m_call.m_bExFromHold = false;
    m_tray.SetTrayBlink(false);
    m_states.EnterHold();
}

void CTeardown::FinishCall(const std::string& name, const Departure& departure, CloseReason reason) {
    m_liveness.StopKeepAlive();
    m_media.Pictures().Stop();
    m_views.callPopup.Hide();
    m_views.talk.StopRecordMarkTimer();
    // After a transfer the window stays for the call that follows.
    if (!m_call.m_bTransferred) {
        m_views.talk.Hide();
        PlayEndSound(reason);
    }
    m_tones.StopEffectSound();
    m_views.menu.SetStatusText("");

    const bool rang = m_call.IsIn(CALL_STATE_RINGING, CALL_STATE_MT_RINGING, CALL_STATE_EX_RINGING);
    if (rang && reason != CLOSE_CANCELLED && !m_call.m_bEnded) {
        // The tray goes on blinking until the user has looked.
        const std::string caller = m_peers.GetDisplayName(name);
        m_views.missedPopup.Show(POPUP_MODE_MISSED, Format("%sから着信がありました。", caller.c_str()));
        m_views.menu.SetStatusText("着信がありました。\n通話履歴を確認してください。");
    } else if (!m_call.IsIn(CALL_STATE_FILE_TRANSFER)) {
        m_tray.SetTrayBlink(false);
    }
    if (departure.leg) RecordUnanswered(*departure.leg, reason);
    m_states.EnterIdle();
}

void CTeardown::PlayEndSound(CloseReason reason) {
    const bool talked = m_call.IsIn(CALL_STATE_TALKING, CALL_STATE_EX_TALKING, CALL_STATE_HOLD, CALL_STATE_MT_TALKING);
    const bool ownAttempt = !talked && (m_call.m_bCalling || m_call.m_bExFromHold);
    const bool refused = reason == CLOSE_NORMAL && !m_call.m_bEnded;
    const bool unreachable = reason == CLOSE_TIMEOUT && m_call.State() <= CALL_STATE_CALLING;
    if (ownAttempt && (refused || unreachable)) return m_tones.PlayBusyTone();
    m_tones.PlaySoundEffect(SOUND_CLOSE);
}

// A call that another callee has taken was not missed.
void CTeardown::RecordUnanswered(const CallLeg& leg, CloseReason reason) {
    if (leg.inHistory || reason == CLOSE_CANCELLED || m_call.IsIn(CALL_STATE_MT_TALKING)) return;
    if (m_call.IsIn(CALL_STATE_MT_RINGING)) return m_history.AddIncomingHistory(m_call.m_strMtOwner);
    if (leg.role == Role::Caller) return m_history.AddIncomingHistory(leg.address);
    m_history.AddOutgoingHistory(leg.address);
}

}  // namespace mirvale
