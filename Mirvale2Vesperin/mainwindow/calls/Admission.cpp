/*
 * Decides for every incoming record whether its handler may run. Admit first settles whether the
 * sender must be known to the name service, then sends requests and answers down different paths.
 * A request is checked against a table of rules, by what the sender is to us and by the current
 * call state; an answer must in general match a request that we still await. A refusal has side
 * effects: depending on the rule it logs, sends a NAK and closes the sender.
 */
#include "Mirvale2Vesperin/mainwindow/calls/Admission.h"

#include "Mirvale2Vesperin/mainwindow/PhoneLog.h"
#include "shared/Strings.h"

namespace mirvale {
namespace {

// What a sender is to us; several may hold at once.
enum Standing : unsigned {
    // One bit for each standing, so a rule can join several with | and a single & tells whether
    // the sender has at least one of them.
    NOBODY = 0,
    ANYBODY = 1 << 0,
    GATEWAY = 1 << 1,
    CALLER = 1 << 2,
    RUNG_CALLEE = 1 << 3,
    LEG = 1 << 4,  // either end of a two-party call in set-up
    MT_INVITER = 1 << 5,
    MT_JOINER = 1 << 6,
    MT_RUNG_CALLEE = 1 << 7,
    MT_LEG = 1 << 8,
    EX_CALLER = 1 << 9,
    EX_RUNG_CALLEE = 1 << 10,
    EX_LEG = 1 << 11,
    TALK_PARTNER = 1 << 12,
    HOLDER = 1 << 13,
    EX_PARTNER = 1 << 14,
    FILE_PARTNER = 1 << 15,

    // Extension legs and partners are left out, so the UDP commands are refused to them, while
    // CMD_END, which uses ANY_PARTY, is accepted from them.
    ON_UDP = LEG | MT_LEG | TALK_PARTNER,
    ANY_PARTY = ON_UDP | EX_LEG | EX_PARTNER | FILE_PARTNER,
};

// Turns states into a bit mask: values 2 and 5 would give 4 | 32 = 36. Each state's value must
// stay below the number of bits in an unsigned.
constexpr unsigned In(std::same_as<CallState> auto... states) {
    return ((1U << states) | ...);
}

constexpr unsigned ALWAYS = ~0U;
constexpr unsigned NEGOTIATING = In(CALL_STATE_NEGOTIATING);
constexpr unsigned EX_NEGOTIATING = In(CALL_STATE_EX_NEGOTIATING);
constexpr unsigned IN_TALK = In(CALL_STATE_TALKING, CALL_STATE_MT_TALKING);

// Whether a handler needs the sender's entry in the name service. Without one the sender is closed; a request that
// its sender awaits without a time-out is first refused with the rule's NAK.
enum Entry { OPTIONAL, NEEDED, NEEDED_QUIETLY, NEEDED_OR_REFUSED };

// Lets a request in when the sender has at least one standing in `from` and the current state is
// in `states`. The default matches nobody, so a rule with one permit can leave the second array
// element unset.
struct Permit {
    unsigned from = NOBODY;
    unsigned states = ALWAYS;
};

// A request that no permit lets in gets this error line and NAK, and its sender is closed. Without a NAK it is dropped.
struct Refusal {
    Text message;
    BareSender nak = nullptr;
};

struct Rule {
    ControlCommand command;
    Text handler;
    Entry entry;
    std::array<Permit, 2> permits;
    Refusal refusal;
};

constexpr Text NOT_SETTING_UP = "通話前処理中でないためNAKを送信した";
constexpr Text NOT_SETTING_UP_MT = "会議前処理中でないためNAKを送信した";
constexpr Text NOT_SETTING_UP_EX = "内線前処理中でないためNAKを送信した";
constexpr Text NOT_CALLING = "呼出中でないためNAKを送信した";
constexpr Text NOT_TALKING = "通話中でないためNAKを送信した";
constexpr Text NOT_TRANSFERABLE = "転送可能状態でないためNAKを送信した";

using T = CTelephone;

// clang-format off
constexpr std::array<Permit, 2> MT_SET_UP{{{MT_INVITER, NEGOTIATING}, {MT_JOINER, IN_TALK}}};

// NOBODY in the first permit means that the command is never accepted as a request, only as an
// answer. Example: CMD_WAIT from a talk partner passes in CALL_STATE_TALKING; in
// CALL_STATE_EX_TALKING the same record draws a Wait NAK, an error line and a Close. A rule marked
// NEEDED_OR_REFUSED must have a NAK, because Admit calls it without a test.
constexpr Rule RULES[] = {
    {CMD_CONNECT,         "OnTelConnect",           OPTIONAL, {{{NOBODY}}}},
    {CMD_DISCONNECT,      "OnTelDisConnect",        OPTIONAL, {{{GATEWAY}}}},
    {CMD_USER_SEARCH,     "OnControlUserSearch",    OPTIONAL, {{{NOBODY}}}},
    {CMD_ALIVE,           "OnControlAlive",         NEEDED,   {{{ANYBODY}}}},
    {CMD_STATUS,          "OnControlStatus",        NEEDED,   {{{ANYBODY}}}},

    {CMD_NEGOTIATION,     "OnControlNego",          OPTIONAL, {{{ANYBODY}}}},
    {CMD_SET,             "OnControlSet",           NEEDED,   {{{CALLER, NEGOTIATING}}},
                          {NOT_SETTING_UP, SendBare<&T::SendControlSetNAK>}},
    {CMD_CALL,            "OnControlCall",          NEEDED,   {{{CALLER, NEGOTIATING}}},
                          {NOT_SETTING_UP, SendBare<&T::SendControlCallNAK>}},
    {CMD_RING,            "OnControlRing",          NEEDED,   {{{CALLER, NEGOTIATING}}},
                          {NOT_SETTING_UP, SendBare<&T::SendControlRingNAK>}},
    {CMD_TALK,            "OnControlTalk",          NEEDED,   {{{RUNG_CALLEE, In(CALL_STATE_CALLING)}}},
                          {NOT_CALLING, SendBare<&T::SendControlTalkNAK>}},
    {CMD_WAIT,            "OnControlWait",          NEEDED,   {{{TALK_PARTNER, In(CALL_STATE_TALKING, CALL_STATE_HOLD)}}},
                          {NOT_TALKING, SendBare<&T::SendControlWaitNAK>}},
    {CMD_TRANS,           "OnControlTrans",         NEEDED,   {{{HOLDER, In(CALL_STATE_HOLD, CALL_STATE_EX_TALKING)}}},
                          {NOT_TRANSFERABLE, SendBare<&T::SendControlTransNAK>}},
    {CMD_CANCEL,          "OnControlCancel",        OPTIONAL, {{{CALLER}}}},
    {CMD_END,             "OnControlEnd",           NEEDED,   {{{ANY_PARTY}}}},

    {CMD_MT_NEGOTIATION,  "OnControlMtNego",        OPTIONAL, {{{ANYBODY}}}},
    {CMD_MT_SET,          "OnControlMtSet",         NEEDED,   MT_SET_UP,
                          {NOT_SETTING_UP, SendBare<&T::SendControlMtSetNAK>}},
    {CMD_MT_CALL,         "OnControlMtCall",        NEEDED,   MT_SET_UP,
                          {NOT_SETTING_UP_MT, SendBare<&T::SendControlMtCallNAK>}},
    {CMD_MT_RING,         "OnControlMtRing",        NEEDED,   MT_SET_UP,
                          {NOT_SETTING_UP, SendBare<&T::SendControlMtRingNAK>}},
    {CMD_MT_TALK,         "OnControlMtTalk",        NEEDED,
                          {{{MT_RUNG_CALLEE, IN_TALK | In(CALL_STATE_MT_CALLING, CALL_STATE_MT_RINGING)}}},
                          {NOT_CALLING, SendBare<&T::SendControlMtTalkNAK>}},
    {CMD_MT_WAIT,         "OnControlMtWait",        NEEDED_QUIETLY, {{{TALK_PARTNER, In(CALL_STATE_TALKING)}}}},
    {CMD_MT_END,          "OnControlMtEnd",         NEEDED,   {{{MT_LEG | TALK_PARTNER}}}},

    {CMD_EX_NEGOTIATION,  "OnControlExNego",        NEEDED,   {{{ANYBODY}}}},
    {CMD_EX_SET,          "OnControlExSet",         NEEDED,   {{{EX_CALLER, EX_NEGOTIATING}}},
                          {NOT_SETTING_UP_EX, SendBare<&T::SendControlExSetNAK>}},
    {CMD_EX_CALL,         "OnControlExCall",        NEEDED,   {{{EX_CALLER, EX_NEGOTIATING}}},
                          {NOT_SETTING_UP_EX, SendBare<&T::SendControlExCallNAK>}},
    {CMD_EX_RING,         "OnControlExRing",        NEEDED,   {{{EX_CALLER, EX_NEGOTIATING}}},
                          {NOT_SETTING_UP, SendBare<&T::SendControlExRingNAK>}},
    {CMD_EX_TALK,         "OnControlExTalk",        NEEDED,   {{{EX_RUNG_CALLEE, In(CALL_STATE_EX_CALLING)}}},
                          {NOT_CALLING, SendBare<&T::SendControlExTalkNAK>}},
    {CMD_EX_CANCEL,       "OnControlExCancel",      OPTIONAL, {{{EX_CALLER}}}},
    {CMD_EX_END,          "OnControlExEnd",         NEEDED,   {{{EX_LEG | EX_PARTNER}}}},

    {CMD_UDP_AUDIO_ADDR,  "OnUDPAudioAddr",         OPTIONAL, {{{ON_UDP}}}},
    {CMD_UDP_IMAGE_ADDR,  "OnUDPImageAddr",         OPTIONAL, {{{ON_UDP}}}},
    {CMD_UDP_AUDIO_INIT,  "OnUDPAudioInit",         OPTIONAL, {{{TALK_PARTNER}}}},
    {CMD_UDP_IMAGE_INIT,  "OnUDPImageInit",         OPTIONAL, {{{TALK_PARTNER}}}},

    {CMD_FILE_TRANS,      "OnControlFileRecvStart", NEEDED_OR_REFUSED, {{{ANYBODY}}},
                          {{}, SendBare<&T::SendControlFileTransNAK>}},
    {CMD_FILE_TRANS_DATA, "OnControlFileRecvData",  NEEDED,   {{{FILE_PARTNER}}}},
    {CMD_FILE_TRANS_END,  "OnControlFileRecvEnd",   NEEDED,   {{{FILE_PARTNER}}}},

    {CMD_RECORDING_NEGO,  "OnControlRecNego",       NEEDED,   {{{TALK_PARTNER, In(CALL_STATE_TALKING)}}},
                          {NOT_TALKING, SendBare<&T::SendControlRecordingNegoNAK>}},
    {CMD_RECORDING_START, "OnControlRecStart",      NEEDED,   {{{TALK_PARTNER}}}},
    {CMD_RECORDING_END,   "OnControlRecEnd",        NEEDED,   {{{TALK_PARTNER}}}},
};
// clang-format on

// Presence and chat have none: they are open to everybody and move no call.
const Rule* FindRule(std::uint8_t command) {
    const Rule* rule = std::ranges::find(RULES, command, &Rule::command);
    return rule == std::end(RULES) ? nullptr : rule;
}

// `any` goes to each negotiated leg, the others by role. `joiner` stays NOBODY for the two-party
// and extension lists, which pass only three values.
struct LegStandings {
    unsigned any, caller, rungCallee, joiner = NOBODY;
};

// A callee has no say before it has answered the Negotiation: until then an End from it belongs to an earlier call.
unsigned StandingIn(const CallLegs& legs, Text sender, const LegStandings& standings) {
    const CallLeg* leg = FindLeg(legs, sender);
    if (!leg || !leg->negotiated) return NOBODY;
    if (leg->role == Role::Caller) return standings.any | standings.caller;
    if (leg->role == Role::Joiner) return standings.any | standings.joiner;
    // A callee gains the right to answer with Talk only once its leg is marked as rung. In the
    // two-party list that turns LEG (16) into LEG | RUNG_CALLEE (24).
    return leg->rung ? standings.any | standings.rungCallee : standings.any;
}

}  // namespace

Text HandlerName(ControlCommand command) {
    // The command must have a rule; the lookup's result is not tested here.
    return FindRule(command)->handler;
}

bool CAdmission::Admit(Text sender, const T_CONTROL& record) {
    // An empty sender has to go first: Gateway() is empty while offline, and the comparison in
    // StandingOf would match. A closing peer is ignored until Forget(), so late records can't
    // revive the relation.
    if (sender.empty() || m_peers.IsClosing(sender)) return false;
    const Rule* rule = FindRule(record.header.command);
    // Commands without a rule pass here whatever their kind, before the checks on entry and
    // awaited answers.
    if (!rule) return true;

    if (rule->entry != OPTIONAL && !m_peers.Find(sender)) {
        if (rule->entry != NEEDED_QUIETLY) LogFailure(rule->handler, "NSにユーザが登録されていない", sender);
        // Only a request is refused with a NAK; an answer from an unknown sender just closes it.
        // FindOrAssume supplies the gateway that the NAK needs without filing the sender.
        if (rule->entry == NEEDED_OR_REFUSED && record.header.kind == KIND_ENQ) {
            rule->refusal.nak(m_peers, m_telephone, m_peers.FindOrAssume(sender));
        }
        m_peers.Close(sender);
        return false;
    }
    switch (record.header.kind) {
    case KIND_ENQ: return AdmitRequest(sender, record);
    case KIND_ACK:
    case KIND_NAK: return AdmitAnswer(sender, record);
    }
    return false;
}

bool CAdmission::AdmitRequest(Text sender, const T_CONTROL& record) {
    // Admit has already found a rule for this command, so the pointer can't be null.
    const Rule& rule = *FindRule(record.header.command);
    const unsigned standing = StandingOf(sender, record);
    for (const Permit& permit : rule.permits) {
        // Both halves must hold within one permit. For MT_SET_UP an inviter passes only while
        // negotiating and a joiner only during a talk, never the other way round.
        if ((permit.from & standing) && (permit.states & In(m_call.State()))) return true;
    }
    // The NAK goes out before Fail() begins the teardown. A rule without a NAK drops the request
    // and leaves the relation open, so a stray End from a known user closes nothing.
    if (const std::optional<CPeer> peer = m_peers.Find(sender); peer && rule.refusal.nak) {
        rule.refusal.nak(m_peers, m_telephone, *peer);
        m_peers.Fail(rule.handler, rule.refusal.message, sender);
    }
    return false;
}

bool CAdmission::AdmitAnswer(Text sender, const T_CONTROL& record) {
    const auto command = static_cast<ControlCommand>(record.header.command);
    // What a gateway says itself comes in on the connection of its own name; what it relays for others does not.
    if (command == CMD_CONNECT && record.socket != sender) return false;
    // Several searches may be under way at once.
    if (command == CMD_USER_SEARCH) return StandingOf(sender, record) & GATEWAY;
    // A partner withdraws its own request to record with a NAK.
    if (command == CMD_RECORDING_NEGO && record.header.kind == KIND_NAK && sender == m_call.m_strRecordAsker)
        return true;
    // ACK and NAK alike use up the entry, so a repeated answer is refused. Admit therefore changes
    // state and must run just once for each record.
    return m_peers.StopAwaiting(sender, command);
}

// Collects all standings that hold at this moment. A talk partner who keeps us on hold and has no
// other relation gets ANYBODY | TALK_PARTNER | HOLDER, 1 + 4096 + 8192 = 12289.
unsigned CAdmission::StandingOf(Text sender, const T_CONTROL& record) const {
    unsigned standing = ANYBODY | StandingIn(m_call.m_listCalling, sender, {LEG, CALLER, RUNG_CALLEE}) |
                        StandingIn(m_call.m_listMtCalling, sender, {MT_LEG, MT_INVITER, MT_RUNG_CALLEE, MT_JOINER}) |
                        StandingIn(m_call.m_listExCalling, sender, {EX_LEG, EX_CALLER, EX_RUNG_CALLEE});
    // The name alone isn't enough: the record must also have come in on the gateway's own
    // connection.
    if (sender == m_peers.Gateway() && sender == record.socket) standing |= GATEWAY;
    // HOLDER is given only together with TALK_PARTNER, so a Trans is accepted from nobody but the
    // partner who holds us.
    if (m_call.IsTalkPartner(sender)) standing |= TALK_PARTNER | (m_call.m_bHeldByPartner ? HOLDER : NOBODY);
    if (sender == m_call.m_strExPartner) standing |= EX_PARTNER;
    if (IsStringInArray(sender, m_call.m_listFilePartner)) standing |= FILE_PARTNER;
    return standing;
}

}  // namespace mirvale
