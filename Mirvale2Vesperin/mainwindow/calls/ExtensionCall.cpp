/*
 * Sets up an extension call to one or more selected partners, or takes one that comes in at rest.
 * On the calling side CallSelection files a leg for each negotiation sent, and the first callee
 * whose Talk request is accepted becomes the partner while the others are cancelled. On the called
 * side the negotiation files a caller's leg, the Ring request starts the ringing, and Answer sends
 * the Talk request. The caller then listens for media and returns its endpoints, the callee
 * connects to them, and both sides meet in BeginTalk.
 */
#include "Mirvale2Vesperin/mainwindow/calls/ExtensionCall.h"

#include "Mirvale2Vesperin/mainwindow/calls/Admission.h"
#include "Mirvale2Vesperin/mainwindow/calls/TwoPartyCall.h"

namespace mirvale {
namespace {

// Lets the shared CCallFamily code speak with the extension's own commands. Set and Ring requests
// carry codecs or a name, so they are overrides below instead of entries here.
constexpr FamilyRecords EXTENSION_RECORDS{
    .negotiation = CMD_EX_NEGOTIATION,
    .set = CMD_EX_SET,
    .call = CMD_EX_CALL,
    .ring = CMD_EX_RING,
    .talk = CMD_EX_TALK,
    .negotiationNak = SendBare<&CTelephone::SendControlExNegotiationNAK>,
    .setAck = SendBare<&CTelephone::SendControlExSetACK>,
    .callEnq = SendBare<&CTelephone::SendControlExCallENQ>,
    .callAck = SendBare<&CTelephone::SendControlExCallACK>,
    .ringAck = SendBare<&CTelephone::SendControlExRingACK>,
    .endAck = SendBare<&CTelephone::SendControlExEndACK>,
};

// Reported by both sides: the caller when it cannot listen, the callee when it cannot connect.
constexpr Text NO_MEDIA_SOCKETS = "音声または映像のソケットの作成に失敗した";

}  // namespace

CExtensionCall::CExtensionCall(const CallContext& context, CTwoPartyCall& heldCall)
    : CCallFamily(context, EXTENSION_RECORDS, context.m_call.m_listExCalling), m_heldCall(heldCall) {}

bool CExtensionCall::SendSet(const CPeer& peer) {
    return m_telephone.SendControlExSetENQ(peer.address, m_call.m_strAudioCodec, m_call.m_strImageCodec);
}

bool CExtensionCall::SendRing(const CPeer& peer) {
    return m_telephone.SendControlExRingENQ(peer.address, m_me.m_strMyName);
}

void CExtensionCall::CallSelection() {
    if (m_call.m_bHeldByPartner) return;
    if (m_selection.m_bMyPhoneBook) return m_views.dialogs.ShowErrorMessage("このアドレスへの内線呼出は行えません。");
    m_views.menu.SetStatusText("");
    // Without a usable selection the request is taken as one to toggle the hold of the main call.
    if (!NarrowSelectionToOthers()) return m_heldCall.ToggleHold();
    if (!ConfirmSelection("内線を発信します。")) return;

    // Selected addresses that are unknown, already in the call or cannot be connected are passed
    // over silently, so the others are still called. If one of three is unknown and sending to
    // another fails, the call goes on with a single leg.
    for (const std::string& address : m_selection.m_arrSelected) {
        const std::optional<CPeer> peer = m_peers.Find(address);
        if (!peer || m_call.IsCallPeer(address) || !m_peers.ConnectExtension(*peer)) continue;
        if (m_telephone.SendControlExNegotiationENQ(address, m_me.m_strMyName, OWN_VERSION, OWN_TERMINAL_TYPE,
                                                    m_call.m_strAudioCodec, m_call.m_strImageCodec, {}, {})) {
            AddCallee(address);
        } else {
            // No leg was filed for this address, so the connection just made is closed here.
            m_peers.Close(address);
        }
    }
    // Nobody could be reached: the state goes back to hold, and the flag and label below stay
    // untouched.
    if (m_legs.empty()) {
        m_tones.PlayBusyTone();
        return m_states.EnterHold();
    }
    m_call.m_bExFromHold = true;
    m_call.m_exLabel = m_selection.Label();
    m_states.EnterExNegotiating();
}

// A call that the user has answered was not missed, even if the answer cannot go out: the teardown plays the close
// sound and leaves no entry.
void CExtensionCall::Answer() {
    m_views.menu.SetStatusText("");
    for (CallLeg& leg : m_legs) {
        // An answer is already on its way on this leg; pressing again must not send a second Talk
        // request.
        if (m_peers.IsAwaited(leg.address, CMD_EX_TALK)) continue;
        const std::optional<CPeer> peer = m_peers.Find(leg.address);
        if (peer && m_telephone.SendControlExTalkENQ(leg.address, peer->info->m_strAudioHost, peer->info->m_nAudioPort,
                                                     peer->info->m_strImageHost, peer->info->m_nImagePort, 0)) {
            m_peers.Await(leg.address, CMD_EX_TALK);
        } else {
            // Both marks must be set before Close, since the teardown goes by them.
            m_call.m_bEnded = true;
            leg.inHistory = true;
            m_peers.Close(leg.address);
        }
    }
    m_views.callPopup.Hide();
}

void CExtensionCall::OnControlExNego(const CPeer& peer, const T_CONTROL& record) {
    if (record.header.kind == KIND_NAK) return OnNegotiationRefused(peer);
    if (!ReadNegotiation(peer, record)) return;
    if (record.header.kind == KIND_ENQ) return OnIncomingCall(peer);
    OnNegotiationAccepted(peer);
}

// Accepted at rest alone; in any other state the caller is refused as busy. The acknowledgement is
// sent only if the connection succeeds, and the leg is filed only once it has gone out, so a
// failure leaves no leg behind.
void CExtensionCall::OnIncomingCall(const CPeer& peer) {
    if (!m_call.IsIn(CALL_STATE_IDLE)) return RefuseAsBusy(peer, "から内線着信がありました。");

    const bool sent =
        m_peers.ConnectExtension(peer) &&
        m_telephone.SendControlExNegotiationACK(peer.address, m_me.m_strMyName, OWN_VERSION, OWN_TERMINAL_TYPE,
                                                m_call.m_strAudioCodec, m_call.m_strImageCodec);
    if (!Answered(sent, peer, CMD_EX_NEGOTIATION)) return;
    m_legs.push_back({.address = peer.address, .role = Role::Caller, .negotiated = true});
    m_states.EnterExNegotiating();
    m_views.dialogs.CloseHistory();
}

// An acknowledgement means that our callee rings, a request that we are being called. No media is
// set up at this point, unlike in a conference: the sockets come with the Talk exchange.
void CExtensionCall::OnControlExRing(const CPeer& peer, Kind kind) {
    if (kind == KIND_NAK) return Refused(peer.address, CMD_EX_RING);
    if (kind == KIND_ACK) {
        MarkRung(peer);
        m_states.EnterExCalling();
        return StartRingBack();
    }

    if (!Answered(Send(m_records.ringAck, peer), peer, CMD_EX_RING)) return;
    const std::string name = m_peers.GetDisplayName(peer.address);
    m_states.EnterExRinging(name);
    StartRinging(peer);
    m_views.callPopup.Show(POPUP_MODE_EX_INCOMING, Format("%sから内線呼出です。", name.c_str()));
}

void CExtensionCall::OnControlExTalk(const CPeer& peer, const T_CONTROL& record) {
    switch (record.header.kind) {
    case KIND_ENQ: return OnCalleeAnswered(peer);
    case KIND_ACK: return OnAnswerAccepted(peer, record);
    case KIND_NAK: return Refused(peer.address, CMD_EX_TALK);
    }
}

void CExtensionCall::OnCalleeAnswered(const CPeer& peer) {
    // The sockets must be open before the answer goes out, because the answer carries their
    // addresses and ports.
    const std::optional<TalkEndpoints> own = m_media.ListenFor(peer);
    if (!own) return m_peers.Fail(HandlerName(CMD_EX_TALK), NO_MEDIA_SOCKETS, peer.address);
    const bool sent =
        m_telephone.SendControlExTalkACK(peer.address, own->audioHost, own->audioPort, own->imageHost, own->imagePort);
    if (!Answered(sent, peer, CMD_EX_TALK)) return;

    // Reached only after the answer was sent, so a failure above leaves the other callees ringing.
    // If A, B and C were called and B answers first, A and C are sent a Cancel.
    CancelOtherCallees(peer, [this](Text other) { m_telephone.SendControlExCancelENQ(other); });
    BeginTalk(peer);
    m_history.AddOutgoingHistory(peer.address, CCallHistory::EXTENSION_LINE);
}

void CExtensionCall::OnAnswerAccepted(const CPeer& peer, const T_CONTROL& record) {
    const std::optional<TalkEndpoints> caller = ParseTalk(record);
    // A malformed body and a failed connection end alike; ConnectTo is not tried without
    // endpoints.
    if (!caller || !m_media.ConnectTo(peer, *caller)) {
        return m_peers.Fail(HandlerName(CMD_EX_TALK), NO_MEDIA_SOCKETS, peer.address);
    }
    BeginTalk(peer);
    m_history.AddIncomingHistory(peer.address, CCallHistory::EXTENSION_LINE);
}

// Moves the peer from the legs being set up to m_strExPartner, which holds one address and leaves
// m_listTalkPartner alone. The window is opened under the extension's label before EnterExTalking
// fills its panes and shows it.
void CExtensionCall::BeginTalk(const CPeer& peer) {
    RemoveLeg(peer);
    m_call.m_strExPartner = peer.address;
    m_views.talk.SetSingleLayout(true);
    OpenTalkWindow(DSP_MODE_STORED, m_call.m_exLabel);
    m_views.talk.SetPartnerType50(peer.TerminalType() == TERMINAL_TYPE_50);
    m_states.EnterExTalking();
    KeepFlowing(peer);
}

}  // namespace mirvale
