/*
 * Carries a call between two parties from the first Negotiation to hold and transfer. Going out,
 * Call() makes a leg for each target and the replies arrive at the OnControl handlers; coming in,
 * OnControlNego() makes the leg, OnControlRing() rings and Answer() asks for the talk. Both
 * directions meet in BeginTalk(). A peer who fails or leaves is only closed here: CTeardown takes
 * it out of the shared call state and picks the state that follows. Anything that needs an idle
 * phone is therefore posted, not done at once.
 */
#include "Mirvale2Vesperin/mainwindow/calls/TwoPartyCall.h"

#include "Mirvale2Vesperin/mainwindow/PhoneLog.h"
#include "Mirvale2Vesperin/mainwindow/calls/Admission.h"
#include "shared/Settings.h"

namespace mirvale {
namespace {

constexpr Text CALL_BUTTON = "通話ボタン";

constexpr FamilyRecords TWO_PARTY_RECORDS{
    .negotiation = CMD_NEGOTIATION,
    .set = CMD_SET,
    .call = CMD_CALL,
    .ring = CMD_RING,
    .talk = CMD_TALK,
    .negotiationNak = SendBare<&CTelephone::SendControlNegotiationNAK>,
    .setAck = SendBare<&CTelephone::SendControlSetACK>,
    .callEnq = SendBare<&CTelephone::SendControlCallENQ>,
    .callAck = SendBare<&CTelephone::SendControlCallACK>,
    .ringAck = SendBare<&CTelephone::SendControlRingACK>,
    .endAck = SendBare<&CTelephone::SendControlEndACK>,
};

// The flag by which a callee asks for the four-picture layout.
constexpr int TALK_FLAG_FOUR_PICTURES = -1;

}  // namespace

// The legs of this family are the call's own m_listCalling, the same list that CLiveness checks
// and CTeardown removes from.
CTwoPartyCall::CTwoPartyCall(const CallContext& context)
    : CCallFamily(context, TWO_PARTY_RECORDS, context.m_call.m_listCalling) {}

// The audio codec is the call's, which OnControlNego() takes over from the callee's answer.
bool CTwoPartyCall::SendSet(const CPeer& peer) {
    return m_telephone.SendControlSetENQ(peer.address, m_call.m_strAudioCodec, m_call.m_strImageCodec, peer.Via());
}

bool CTwoPartyCall::SendRing(const CPeer& peer) {
    return m_telephone.SendControlRingENQ(peer.address, m_me.m_strMyName, peer.Via(), 0);
}

void CTwoPartyCall::CallSelection() {
    Call({m_selection.m_arrSelected, m_selection.Label()});
}

// Not by posting the call button: should a call ring here first, the button would answer it.
void CTwoPartyCall::PostCall(CallTargets targets) {
    m_mailbox.Post([this, targets = std::move(targets)] {
        LogButton(CALL_BUTTON);
        // The state is tested when the posted work runs, not when it was posted. If another call
        // has taken the phone meanwhile, these targets are dropped.
        if (m_call.IsIn(CALL_STATE_IDLE)) Call(targets);
        // A transfer has left the in-call window up for a call that did not come about.
        if (m_call.IsIn(CALL_STATE_IDLE)) m_views.talk.Hide();
    });
}

// Calls all targets at once, each with a leg of its own. A target that cannot be reached is logged
// and passed over, so of three targets with one failure two go on being called.
void CTwoPartyCall::Call(const CallTargets& targets) {
    m_views.menu.SetStatusText("");
    if (targets.addresses.empty()) return m_views.dialogs.ShowErrorMessage("通話先を選択してください。");

    const std::string gateway = m_peers.Gateway();
    for (const std::string& target : targets.addresses) {
        // A target that is listed twice keeps its one leg and gets one Negotiation.
        if (FindLeg(m_legs, target)) continue;
        if (m_peers.IsGateway(target) || !m_telephone.CreateControlClient(target, gateway, 0, gateway)) {
            LogFailure(CALL_BUTTON, "制御ソケットの作成に失敗した", target);
        } else if (m_telephone.SendControlNegotiationENQ(
                       target, m_me.m_strMyName, "", "", OWN_VERSION, OWN_TERMINAL_TYPE, m_call.m_strAudioCodec,
                       m_call.m_strImageCodec, m_call.m_arrAudioCodecList, {}, gateway, GetRecordPermit(), {})) {
            // The leg is made only once its request has gone out, so an empty list after the loop
            // means that nobody is being called.
            AddCallee(target);
        } else {
            m_peers.Fail(CALL_BUTTON, "NEGコマンドの送信に失敗した", target);
        }
    }
    if (m_legs.empty()) {
        // Not one Negotiation went out: without the gateway, or with its connection broken.
        m_views.dialogs.ShowErrorMessage(NO_NETWORK);
        return m_tones.PlayBusyTone();
    }

    m_states.EnterNegotiating();
    // CTeardown::PlayEndSound() reads this to tell our own attempt from an incoming call: a
    // refusal then gives the busy tone. BeginTalk() clears it.
    m_call.m_bCalling = true;
    m_call.m_partnerLabel = targets.label;
}

// Asks the caller for the talk but does not begin it: the state changes only when the ACK reaches
// OnControlTalk().
void CTwoPartyCall::Answer() {
    m_views.menu.SetStatusText("");
    for (const CallLeg& leg : m_legs) {
        // A second Talk request, from a double click, would be refused and end the call.
        if (m_peers.IsAwaited(leg.address, CMD_TALK)) continue;
        const std::optional<CPeer> peer = m_peers.Find(leg.address);
        if (!peer) {
            m_peers.Fail(CALL_BUTTON, "通話を開始しようとしたが、相手がオフラインになった", leg.address);
            continue;
        }
        const CUserInfo& info = *peer->info;
        Asked(m_telephone.SendControlTalkENQ(leg.address, info.m_strAudioHost, info.m_nAudioPort, info.m_strImageHost,
                                             info.m_nImagePort, 0, peer->Via()),
              *peer, CMD_TALK, CALL_BUTTON, "TALKコマンドの送信に失敗した");
    }
    m_views.callPopup.Hide();
}

// An ENQ is somebody calling us; an ACK is a callee's answer to the request from Call().
void CTwoPartyCall::OnControlNego(const CPeer& peer, const T_CONTROL& record) {
    if (record.header.kind == KIND_NAK) return OnNegotiationRefused(peer);
    if (!ReadNegotiation(peer, record)) return;
    if (record.header.kind == KIND_ENQ) return OnIncomingCall(peer, record.header.recordPermit);

    // Kept on the leg because several callees may answer, each with its own permit. BeginTalk()
    // copies the one that counts.
    Leg(peer).recordPermit = record.header.recordPermit;
    m_call.m_strAudioCodec = peer.info->m_strAudioCodec;
    OnNegotiationAccepted(peer);
}

void CTwoPartyCall::OnIncomingCall(const CPeer& peer, int recordPermit) {
    // The codec comes before the busy check, so a caller with an unknown codec is refused for that
    // reason even during another call.
    if (RefuseUnknownCodec(peer)) return;
    if (!m_call.IsIn(CALL_STATE_IDLE)) return RefuseAsBusy(peer, "から着信がありました。");

    const std::string& codec = peer.info->m_strAudioCodec;
    const bool sent =
        m_telephone.SendControlNegotiationACK(peer.address, m_me.m_strMyName, "", "", OWN_VERSION, OWN_TERMINAL_TYPE,
                                              codec, m_call.m_strImageCodec, peer.Via(), GetRecordPermit(), {});
    // No leg exists yet, so a reply that fails leaves the phone idle with nothing to take back.
    if (!Answered(sent, peer, CMD_NEGOTIATION)) return;
    m_call.m_strAudioCodec = codec;
    // An incoming leg counts as negotiated from the start, so CLiveness closes it as soon as the
    // caller can no longer be found. Until it has rung, the set-up limit runs against it too.
    m_legs.push_back({.address = peer.address, .role = Role::Caller, .negotiated = true, .recordPermit = recordPermit});
    m_states.EnterNegotiating();
    m_views.dialogs.CloseHistory();
}

// An ACK means that our callee is ringing; an ENQ asks us to ring.
void CTwoPartyCall::OnControlRing(const CPeer& peer, Kind kind) {
    if (kind == KIND_NAK) return Refused(peer.address, CMD_RING);
    if (kind == KIND_ACK) {
        MarkRung(peer);
        // With several callees the first ACK moves the call on and starts the ring-back. Later
        // ones find the state already changed and only begin their own UDP set-up.
        if (m_call.IsIn(CALL_STATE_NEGOTIATING)) {
            m_states.EnterCalling();
            StartRingBack();
        }
        StartUdpSetUp(peer);
        return;
    }

    if (!Answered(Send(m_records.ringAck, peer), peer, CMD_RING)) return;
    const std::string name = m_peers.GetDisplayName(peer.address);
    m_states.EnterRinging(name);
    StartRinging(peer);
    // The popup with the incoming call appears only if the UDP set-up could be started.
    if (StartUdpSetUp(peer)) m_views.callPopup.Show(POPUP_MODE_INCOMING, Format("%sから通話呼出です。", name.c_str()));
}

// Here the callee is the one who asks: an ENQ comes from a callee who has picked up, and an ACK
// answers our own Answer(). Hence the ACK is written to the history as incoming and the ENQ as
// outgoing.
void CTwoPartyCall::OnControlTalk(const CPeer& peer, const T_CONTROL& record) {
    if (record.header.kind == KIND_NAK) return Refused(peer.address, CMD_TALK);
    if (record.header.kind == KIND_ACK) {
        BeginTalk(peer, true);
        return m_history.AddIncomingHistory(peer.address, CCallHistory::MAIN_LINE);
    }

    const CUserInfo& info = *peer.info;
    const bool sent = m_telephone.SendControlTalkACK(peer.address, info.m_strAudioHost, info.m_nAudioPort,
                                                     info.m_strImageHost, info.m_nImagePort, peer.Via());
    if (!Answered(sent, peer, CMD_TALK)) return;
    // The first callee to pick up gets the talk. If A, B and C were called and B answers, A and C
    // are sent Cancel.
    CancelOtherCallees(peer, [&](Text other) { m_telephone.SendControlCancelENQ(other, peer.Via()); });
    if (m_call.m_partnerLabel.name.empty()) m_call.m_partnerLabel.name = m_peers.GetDisplayName(peer.address);
    const std::optional<TalkEndpoints> talk = ParseTalk(record);
    // Four pictures need a readable record with the flag -1; a record that cannot be parsed gives
    // the single layout.
    BeginTalk(peer, !talk || talk->flag != TALK_FLAG_FOUR_PICTURES);
    m_history.AddOutgoingHistory(peer.address, CCallHistory::MAIN_LINE);
}

void CTwoPartyCall::BeginTalk(const CPeer& peer, bool singleLayout) {
    m_call.m_bCalling = false;
    m_call.m_nPartnerRecordPermit = Leg(peer).recordPermit;
    AddTalkPartner(peer);
    m_views.talk.SetSingleLayout(singleLayout);
    OpenTalkWindow(DSP_MODE_STORED, m_call.m_partnerLabel);
    m_views.talk.SetPartnerType50(peer.TerminalType() == TERMINAL_TYPE_50);
    m_states.EnterTalking();
    KeepFlowing(peer);
}

// Hold is a toggle on both sides, and the side that presses the button does not wait for the answer.
void CTwoPartyCall::ToggleHold() {
    const bool conference = m_call.IsIn(CALL_STATE_MT_TALKING, CALL_STATE_MT_HOLD);
    if (!conference && !m_call.IsIn(CALL_STATE_TALKING, CALL_STATE_HOLD)) return;
    // A partner who holds us must also release us: our button does nothing until their next Wait
    // arrives.
    if (m_call.m_bHeldByPartner) return;

    const BareSender wait =
        conference ? SendBare<&CTelephone::SendControlMtWaitENQ> : SendBare<&CTelephone::SendControlWaitENQ>;
    for (const CPeer& partner : m_peers.FindOrClose(m_call.m_listTalkPartner)) {
        if (!Send(wait, partner)) m_peers.Close(partner.address);
    }
    // The state is still the one from before the button, so each case enters its opposite. The
    // checks above leave only CALL_STATE_MT_HOLD for the default.
    switch (m_call.State()) {
    case CALL_STATE_TALKING: return m_states.EnterHold();
    case CALL_STATE_HOLD: m_tones.StopEffectSound(); return m_states.EnterTalking();
    case CALL_STATE_MT_TALKING: m_tones.PlaySoundEffect(SOUND_WAIT); return m_states.EnterMtHold();
    default: m_tones.StopEffectSound(); return m_states.EnterMtTalking();
    }
}

void CTwoPartyCall::OnControlWait(const CPeer& peer) {
    if (!Answered(m_telephone.SendControlWaitACK(peer.address, peer.Via()), peer, CMD_WAIT)) return;
    // The same record holds and releases, and only our state tells which: during a talk it puts us
    // on hold, otherwise it brings the talk back.
    m_call.m_bHeldByPartner = m_call.IsIn(CALL_STATE_TALKING);
    if (m_call.m_bHeldByPartner) return m_states.EnterHold();
    m_tones.StopEffectSound();
    m_states.EnterTalking();
}

void CTwoPartyCall::Transfer() {
    // A held partner goes to whoever is selected in the list; during an extension call begun from
    // hold, it goes to the extension partner. A user who is being held cannot transfer.
    if (m_call.IsIn(CALL_STATE_HOLD) && !m_call.m_bHeldByPartner)
        TransferToSelection();
    else if (m_call.IsIn(CALL_STATE_EX_TALKING) && m_call.m_bExFromHold)
        TransferToExtensionPartner();
}

void CTwoPartyCall::TransferToSelection() {
    if (m_selection.m_bMyPhoneBook) return m_views.dialogs.ShowErrorMessage("このアドレスへの転送は行えません。");
    if (m_selection.m_arrSelected.empty()) return;
    m_views.menu.SetStatusText("");
    // With no target left there is no transfer, and the partner is taken off hold. Declining the
    // question below leaves the hold as it is.
    if (!NarrowSelectionToOthers()) return ToggleHold();
    if (!ConfirmSelection("転送します。")) return;

    SendTransfer([this](const CPeer& partner) {
        return m_telephone.SendControlTransENQ(partner.address, TextList(m_selection.m_arrSelected),
                                               m_selection.m_strSelGroup, m_selection.m_strSelName, partner.Via());
    });
}

// The request waits for the teardown, which tells the extension partner: it must be free when the new call comes.
void CTwoPartyCall::TransferToExtensionPartner() {
    // Set only if somebody is held. It keeps CTeardown::ReturnToHeldCall() from holding that
    // partner again when the extension partner goes.
    m_call.m_bTransferred = !m_call.m_listTalkPartner.empty();
    m_peers.Close(m_call.m_strExPartner);
    // Target and label are copied now, because the teardown clears m_strExPartner before the
    // posted work runs.
    m_mailbox.Post([this, target = m_call.m_strExPartner, label = m_call.m_exLabel] {
        SendTransfer([&](const CPeer& partner) {
            return m_telephone.SendControlTransENQ(partner.address, Text(target), label.group, label.name,
                                                   partner.Via());
        });
    });
}

void CTwoPartyCall::SendTransfer(const std::function<bool(const CPeer&)>& send) {
    for (const CPeer& partner : m_peers.FindOrClose(m_call.m_listTalkPartner)) {
        if (send(partner)) m_peers.Await(partner.address, CMD_TRANS);
    }
}

void CTwoPartyCall::OnControlTrans(const CPeer& peer, const T_CONTROL& record) {
    if (record.header.kind == KIND_NAK) return Refused(peer.address, CMD_TRANS);
    // The partner has agreed and will place the new call itself, so our part in the talk is over.
    if (record.header.kind == KIND_ACK) return m_peers.Close(peer.address);

    std::optional<CallTargets> targets = ParseTransfer(record);
    if (!targets || targets->addresses.empty()) {
        m_telephone.SendControlTransNAK(peer.address, peer.Via());
        return m_peers.Fail(HandlerName(CMD_TRANS), "転送先が見つからない", peer.address);
    }
    // Must be set while the talk is still on: it makes CTeardown::FinishCall() leave the window up
    // and skip the closing sound.
    m_call.m_bTransferred = true;
    for (const std::string& partner : m_call.m_listTalkPartner) {
        m_telephone.SendControlTransACK(partner, peer.Via());
        m_peers.Close(partner);
    }
    // The closed partners have yet to be reported, and PostCall() dials only from the idle state
    // that follows.
    PostCall(std::move(*targets));
}

}  // namespace mirvale
