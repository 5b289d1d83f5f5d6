#include "Mirvale2Vesperin/mainwindow/calls/Conference.h"

#include "Mirvale2Vesperin/mainwindow/PhoneLog.h"
#include "Mirvale2Vesperin/mainwindow/calls/Admission.h"
#include "Mirvale2Vesperin/mainwindow/calls/JoinQuestion.h"

namespace mirvale {
namespace {

constexpr FamilyRecords CONFERENCE_RECORDS{
    .negotiation = CMD_MT_NEGOTIATION,
    .set = CMD_MT_SET,
    .call = CMD_MT_CALL,
    .ring = CMD_MT_RING,
    .talk = CMD_MT_TALK,
    .negotiationNak = SendBare<&CTelephone::SendControlMtNegotiationNAK>,
    .setAck = SendBare<&CTelephone::SendControlMtSetACK>,
    .callEnq = SendBare<&CTelephone::SendControlMtCallENQ>,
    .callAck = SendBare<&CTelephone::SendControlMtCallACK>,
    .ringAck = SendBare<&CTelephone::SendControlMtRingACK>,
    .endAck = SendBare<&CTelephone::SendControlMtEndACK>,
};

constexpr std::size_t MAX_TALK_PARTNERS = 5;
constexpr std::uint16_t CONFERENCE_TERMINAL_TYPES[] = {32, 34, 48, 80, 53, TERMINAL_TYPE_RECORDER};

// How long a joiner waits for our user, who may be away from the screen, before it is turned away. The question says
// so.
constexpr Millis JOIN_QUESTION_LIMIT = 20s;
constexpr Text JOIN_QUESTION_END =
    "\r\nが会議への参加を求めています。\r\n参加させますか？\r\n(20秒以内にお答えがなければ参加させません。)";

// The smallest screen on which the large in-call window fits.
constexpr CDesktopView::Size LARGE_SCREEN{972, 732};

bool CanConfer(const CPeer& peer) {
    return std::ranges::count(CONFERENCE_TERMINAL_TYPES, peer.TerminalType()) != 0;
}

}  // namespace

CConference::CConference(const CallContext& context, CClock& clock)
    : CCallFamily(context, CONFERENCE_RECORDS, context.m_call.m_listMtCalling), m_clock(clock) {}

// The questions answer into this object.
CConference::~CConference() {
    for (CallLeg& leg : m_legs) leg.question.reset();
}

bool CConference::SendSet(const CPeer& peer) {
    return m_telephone.SendControlMtSetENQ(peer.address, m_call.m_strAudioCodec, m_call.m_strImageCodec, peer.Via());
}

bool CConference::SendRing(const CPeer& peer) {
    return m_telephone.SendControlMtRingENQ(peer.address, m_me.m_strMyName, m_call.m_listTalkPartner, peer.Via());
}

bool CConference::SendNegotiation(const CPeer& peer, ConferenceMode mode) {
    return m_telephone.SendControlMtNegotiationENQ(peer.address, m_me.m_strMyName, mode, OWN_VERSION, OWN_TERMINAL_TYPE,
                                                   m_call.m_strAudioCodec, m_call.m_strImageCodec,
                                                   m_call.m_arrAudioCodecList, {}, peer.Via(), {});
}

bool CConference::SendTalk(const CPeer& peer) {
    const CUserInfo& info = *peer.info;
    return m_telephone.SendControlMtTalkENQ(peer.address, info.m_strAudioHost, info.m_nAudioPort, info.m_strImageHost,
                                            info.m_nImagePort, 0, peer.Via());
}

Text CConference::FindObstacle() {
    const std::vector<std::string>& selected = m_selection.m_arrSelected;
    if (m_media.IsSlot4PartnerTalking()) return "録画中に会議通話を発信することはできません。";
    if (m_call.m_listTalkPartner.size() >= MAX_TALK_PARTNERS) return "これ以上会議に参加することはできません。";
    if (m_selection.IsGroup()) return "グループ宛てに会議通話を発信することはできません。";
    if (selected.empty()) return "会議通話を行うユーザを選択してください。";

    const std::optional<CPeer> invitee = m_peers.Find(selected.front());
    if (!invitee) return ADDRESSEE_OFFLINE;
    if (m_call.IsCallPeer(invitee->address)) return "現在通話中です。";
    if (!CanConfer(*invitee)) return "宛先は会議通話に対応していません。";
    if (!std::ranges::all_of(m_peers.FindOrClose(m_call.m_listTalkPartner), CanConfer)) {
        return "会議通話に対応していない端末と通話中です。\n会議通話を行うことはできません。";
    }
    return {};
}

void CConference::InviteSelection() {
    m_views.menu.SetStatusText("");
    if (const Text obstacle = FindObstacle(); !obstacle.empty()) return m_views.dialogs.ShowErrorMessage(obstacle);
    if (!ConfirmSelection("会議発信します。")) return;
    // The question may have been open for a while.
    if (const Text obstacle = FindObstacle(); !obstacle.empty()) return m_views.dialogs.ShowErrorMessage(obstacle);

    const CPeer invitee = m_peers.FindOrAdd(m_selection.m_arrSelected.front());
    if (!m_peers.Connect(invitee)) return m_views.dialogs.ShowErrorMessage(NO_NETWORK);
    if (!SendNegotiation(invitee, MT_MODE_INVITE)) {
        m_views.dialogs.ShowErrorMessage(NO_NETWORK);
        return m_peers.Close(invitee.address);
    }
    // One invitation at a time: whoever was still on its way in cannot finish while this one is set up.
    for (const CallLeg& leg : m_legs) m_peers.Close(leg.address);
    AddCallee(invitee.address);
    m_states.EnterNegotiating();
    m_call.m_bCalling = true;
}

void CConference::Join() {
    if (m_peers.IsAwaited(m_call.m_strMtOwner, CMD_MT_TALK)) return;
    m_views.menu.SetStatusText("");
    for (CallLeg& leg : m_legs) {
        const bool inviter = leg.role == Role::Caller;
        if (!inviter && leg.role != Role::Announced) continue;
        const CPeer peer = m_peers.FindOrAdd(leg.address);
        if (!m_peers.Connect(peer) || !(inviter ? SendTalk(peer) : SendNegotiation(peer, MT_MODE_JOIN))) {
            m_peers.Close(peer.address);
            continue;
        }
        m_peers.Await(peer.address, inviter ? CMD_MT_TALK : CMD_MT_NEGOTIATION);
        if (!inviter) leg.role = Role::Callee;
    }
    m_views.callPopup.Hide();
}

void CConference::OnControlMtNego(const CPeer& peer, const T_CONTROL& record) {
    if (record.header.kind == KIND_NAK) {
        m_call.m_bEnded = true;
        return Refused(peer.address, CMD_MT_NEGOTIATION);
    }
    const std::optional<Negotiation> negotiation = ReadNegotiation(peer, record);
    if (!negotiation) return;
    if (record.header.kind == KIND_ENQ) return OnNegotiationRequest(peer, negotiation->mode);

    m_call.m_strAudioCodec = peer.info->m_strAudioCodec;
    OnNegotiationAccepted(peer);
}

// A joiner is answered in any state, as the other terminals expect, and at rest so is any mode but an invitation's. A
// joiner is filed only while we talk, and only once: one already in the call would become a partner twice. Any other's
// next request is refused. A filed joiner gets as far as the Ring, and no further unless our user lets it in.
void CConference::OnNegotiationRequest(const CPeer& peer, std::uint16_t mode) {
    if (RefuseUnknownCodec(peer)) return;
    const bool atRest = m_call.IsIn(CALL_STATE_IDLE);
    if (!atRest && mode != MT_MODE_JOIN) return RefuseAsBusy(peer, "から会議着信がありました。");
    if (mode == MT_MODE_JOIN && std::ranges::count(m_call.m_listTurnedAway, peer.address)) {
        // Asking again, it would only put the same question to our user again.
        Send(m_records.negotiationNak, peer);
        return m_peers.Fail(HandlerName(m_records.negotiation), "参加を断った相手のためNAKを送信した", peer.address);
    }

    const std::string& codec = peer.info->m_strAudioCodec;
    const bool sent = m_telephone.SendControlMtNegotiationACK(
        peer.address, m_me.m_strMyName, OWN_VERSION, OWN_TERMINAL_TYPE, codec, m_call.m_strImageCodec, peer.Via(), {});
    if (!Answered(sent, peer, CMD_MT_NEGOTIATION)) return;
    const bool invited = atRest && mode == MT_MODE_INVITE;
    const bool joins = mode == MT_MODE_JOIN && m_call.IsIn(CALL_STATE_TALKING, CALL_STATE_MT_TALKING) &&
                       !m_call.IsCallPeer(peer.address);
    if (!invited && !joins) return;
    m_call.m_strAudioCodec = codec;
    m_legs.push_back({.address = peer.address, .role = invited ? Role::Caller : Role::Joiner, .negotiated = true});
    if (!invited) return;
    m_call.m_strMtOwner = peer.address;
    m_states.EnterNegotiating();
    m_views.dialogs.CloseHistory();
}

void CConference::OnControlMtRing(const CPeer& peer, const T_CONTROL& record) {
    if (record.header.kind == KIND_NAK) return Refused(peer.address, CMD_MT_RING);
    if (record.header.kind == KIND_ACK) {
        MarkRung(peer);
        if (m_call.IsIn(CALL_STATE_NEGOTIATING)) {
            m_states.EnterMtCalling();
            m_tones.PlaySoundEffect(SOUND_CALL);
        }
        StartUdpSetUp(peer);
        return;
    }

    if (!Answered(Send(m_records.ringAck, peer), peer, CMD_MT_RING)) return;
    if (Leg(peer).role == Role::Caller) return OnInvitationRings(peer, record);
    StartUdpSetUp(peer);
    AskAboutJoiner(peer);
}

// One question at a time: a joiner that comes while another is being asked about is turned away at once, without a
// word, and may come again later. It is not one of those that our user has turned away.
void CConference::AskAboutJoiner(const CPeer& joiner) {
    CallLeg& leg = Leg(joiner);
    if (leg.question) return;
    if (std::ranges::any_of(m_legs, [](const CallLeg& other) { return other.question && other.question->IsOpen(); })) {
        return m_peers.Close(joiner.address);
    }
    // What follows is up to our user, and has a limit of its own.
    MarkRung(joiner);
    leg.question = std::make_shared<CJoinQuestion>(
        m_clock, m_views.dialogs, JoinQuestion(joiner.address), JOIN_QUESTION_LIMIT,
        [this, address = joiner.address](std::optional<bool> yes) { OnJoinAnswered(address, yes); });
}

// By the address, which the gateway vouches for, and by our user's own name for it; never by the name that the joiner
// gives itself.
std::string CConference::JoinerName(Text joiner) const {
    const std::string name = m_peers.BookName(joiner);
    return name.empty() ? std::string(joiner) : Format("『%s』", name.c_str());
}

std::string CConference::JoinQuestion(Text joiner) const {
    const std::string name = m_peers.BookName(joiner);
    std::string question = name.empty() ? "" : Format("『%s』\r\n", name.c_str());
    return question.append(joiner).append(JOIN_QUESTION_END);
}

// A refusal, or no answer, ends this leg alone: the teardown sends the joiner its End. The joiner is not asked about
// again during this call, and our user is told what became of it.
void CConference::OnJoinAnswered(const std::string& joiner, std::optional<bool> yes) {
    CallLeg* leg = FindLeg(m_legs, joiner);
    if (!leg || leg->role != Role::Joiner) return;
    const std::optional<CPeer> peer = m_peers.Find(joiner);
    if (yes.value_or(false) && peer && m_call.IsIn(CALL_STATE_TALKING, CALL_STATE_MT_TALKING)) {
        WriteLogOPE("会議", "参加許可:" + joiner);
        // Its answer has the set-up's limit again, whatever else takes the connection's reply watch meanwhile.
        leg->rung = false;
        leg->secondsInSetUp = 0;
        Asked(SendTalk(*peer), *peer, CMD_MT_TALK, HandlerName(CMD_MT_RING), "TALKコマンドの送信に失敗した");
        return;
    }
    WriteLogOPE("会議", "参加拒否:" + joiner);
    m_call.m_bEnded = true;
    m_peers.Close(joiner);
    if (!yes.value_or(false)) {
        m_call.m_listTurnedAway.push_back(joiner);
        const std::string name = JoinerName(joiner);
        m_views.dialogs.ShowErrorMessage(
            yes.has_value() ? Format("%sの会議への参加をお断りしました。", name.c_str())
                            : Format("お答えがなかったため、%sの会議への参加をお断りしました。", name.c_str()));
    }
}

void CConference::OnInvitationRings(const CPeer& peer, const T_CONTROL& record) {
    for (const std::string& party : ParseConferenceParties(record).value_or(std::vector<std::string>())) {
        if (m_legs.size() > MAX_TALK_PARTNERS) break;
        if (party.empty() || party == m_me.m_strMyAddress || m_peers.IsGateway(party) || m_call.IsCallPeer(party))
            continue;
        m_legs.push_back({.address = party, .role = Role::Announced});
    }
    m_states.EnterMtRinging(m_peers.GetDisplayName(peer.info->m_strName));
    StartRinging(peer);
    if (!StartUdpSetUp(peer)) return;
    m_views.callPopup.Show(POPUP_MODE_INCOMING,
                           Format("%sから会議呼出です。", m_peers.GetDisplayName(peer.address).c_str()));
}

void CConference::OnControlMtTalk(const CPeer& peer, Kind kind) {
    if (kind == KIND_NAK) return Refused(peer.address, CMD_MT_TALK);
    if (kind == KIND_ENQ) {
        const CUserInfo& info = *peer.info;
        const bool sent = m_telephone.SendControlMtTalkACK(peer.address, info.m_strAudioHost, info.m_nAudioPort,
                                                           info.m_strImageHost, info.m_nImagePort, peer.Via());
        if (!Answered(sent, peer, CMD_MT_TALK)) return;
    } else if (!m_call.IsIn(CALL_STATE_MT_RINGING, CALL_STATE_TALKING, CALL_STATE_MT_TALKING)) {
        // The talk was put on hold while the joiner was on its way in.
        return m_peers.Close(peer.address);
    }

    const bool joining = m_call.IsIn(CALL_STATE_MT_RINGING);
    BeginTalk(peer, kind);
    if (joining) m_history.AddIncomingHistory(peer.address, CCallHistory::MAIN_LINE);
}

// A recording terminal has no picture, so its coming does not change the layout. The window is fitted to the screen
// for a request from one all the same, but not for an answer.
void CConference::BeginTalk(const CPeer& peer, Kind kind) {
    const bool hasPicture = peer.TerminalType() != TERMINAL_TYPE_RECORDER;
    const bool fit = hasPicture || kind == KIND_ENQ;
    m_call.m_bCalling = false;
    AddTalkPartner(peer);
    if (hasPicture) m_views.talk.SetSingleLayout(false);
    OpenTalkWindow(fit ? std::optional(FitTalkWindowToScreen()) : std::nullopt, m_call.m_partnerLabel);
    if (hasPicture) m_views.talk.OnFourPicture();
    m_states.EnterMtTalking();
    KeepFlowing(peer);
}

DspMode CConference::FitTalkWindowToScreen() const {
    const CDesktopView::Size screen = m_views.desktop.GetScreenSize();
    return screen.width >= LARGE_SCREEN.width && screen.height >= LARGE_SCREEN.height ? DSP_MODE_640 : DSP_MODE_480;
}

void CConference::OnControlMtWait(const CPeer& peer) {
    if (!m_telephone.SendControlMtWaitACK(peer.address, peer.Via())) return m_peers.Close(peer.address);
    if (const std::optional<int> slot = m_media.ImageSlots().Find(peer.address)) {
        m_views.talk.SetSlotImage(*slot, SLOT_IMAGE_HOLD);
    }
}

void CConference::OnControlMtEnd(const CPeer& peer) {
    OnEnded(peer);
    m_call.m_bEnded = true;
}

}  // namespace mirvale
