// What a peer cannot do by saying things out of turn.
#include "tests/Mirvale2Vesperin/logic/Office.h"

namespace mirvale::test {
namespace {

constexpr Kind KINDS[] = {KIND_ENQ, KIND_ACK, KIND_NAK};

// The sweep goes through COMMAND_TABLE itself, so a command added there is tried here without
// further work. It greets before each record because an earlier one may have had the stranger cut
// off, and the rest would then test an unknown sender.
struct HostilePeer : Office {
    // Every record that there is, each from a user whom the phone knows at that moment.
    void SayEverything(const CPhone& phone) {
        for (const CommandEntry& entry : COMMAND_TABLE) {
            for (const Kind kind : KINDS) {
                stranger.Greet(phone);
                stranger.Send(phone, kind, entry.command);
            }
        }
    }
};

// Each test runs once for each negotiation command listed at the instantiation, and CommandOf
// turns a step into the matching command of that family. The tests can so speak of Talk or
// Negotiation without naming the plain, MT or EX variant.
struct HostileCaller : Office, testing::WithParamInterface<ControlCommand> {
    void Say(Kind kind, Step step) { stranger.Send(taro, kind, CommandOf(GetParam(), step)); }

    // Both ways out are tried: the stranger asks for media and the microphone has something to
    // send. Two seconds then give a wrongly started capture time to show itself.
    void ExpectNothingCaptured() {
        stranger.AskForMedia(taro);
        taro.devices.Speak();
        Pass(2s);
        EXPECT_EQ(taro.devices.captures, 0);
        EXPECT_EQ(stranger.sounds + stranger.pictureFragments, 0);
        EXPECT_FALSE(taro.talk.shown);
    }
};

TEST_P(HostileCaller, TalkAnswerWhileItRingsCapturesNothing) {
    stranger.Greet(taro);
    stranger.RingUp(taro, GetParam());
    // This answers a Talk request that taro has not sent, since his user has not picked up.
    Say(KIND_ACK, Step::Talk);
    ExpectNothingCaptured();
    // The ring tone goes on, so the answer was passed over and the user can still take or decline
    // the call.
    EXPECT_EQ(taro.devices.tone, "call");
}

TEST_P(HostileCaller, TalkRequestWhileItRingsCapturesNothing) {
    stranger.Greet(taro);
    stranger.RingUp(taro, GetParam());
    // A Talk request is what a callee sends when its user picks up. Coming from the caller, it
    // must not pick up for taro.
    Say(KIND_ENQ, Step::Talk);
    ExpectNothingCaptured();
}

TEST_P(HostileCaller, PosingAsTheCalleeOfItsOwnCallCapturesNothing) {
    stranger.Greet(taro);
    Say(KIND_ENQ, Step::Negotiation);
    // The stranger opened the call itself and now plays the callee, as though taro had dialled.
    // Taro is not calling anybody, so the Talk request gets a NAK and the call is dropped.
    stranger.LetRing(taro, GetParam());
    Say(KIND_ENQ, Step::Talk);
    ExpectNothingCaptured();
    EXPECT_EQ(stranger.Heard(taro, KIND_NAK, CommandOf(GetParam(), Step::Talk)), 1);
    EXPECT_TRUE(IsAtRest(taro));
}

// Of several callees, only one whose phone rings has a user who can answer.
TEST_F(HostilePeer, CalleeThatNeverRangCannotAnswer) {
    // This peer is driven by hand under the name of a group member, so that it can leave out the
    // ringing step a real phone would go through.
    CStranger yuki(gateway, YUKI);
    yuki.Greet(taro);
    taro.Dial(GROUP_NAME, IDC_MENU_EX_BOOK);
    ASSERT_EQ(taro.State(), CALL_STATE_CALLING);
    // The negotiation is answered, but no ring is reported before the Talk request.
    yuki.Send(taro, KIND_ACK, CMD_NEGOTIATION);
    yuki.Send(taro, KIND_ENQ, CMD_TALK);
    EXPECT_EQ(yuki.Heard(taro, KIND_NAK, CMD_TALK), 1);
    // Refusing one callee must not end the call to the others: jiro's phone still rings and his
    // answer connects.
    EXPECT_EQ(taro.State(), CALL_STATE_CALLING);
    EXPECT_EQ(taro.devices.captures, 0);

    jiro.Press(IDC_MENU_TALK);
    EXPECT_TRUE(TalkTogether(taro, jiro));
    EXPECT_EQ(yuki.sounds + yuki.pictureFragments, 0);
}

INSTANTIATE_TEST_SUITE_P(EachFamily, HostileCaller,
                         testing::Values(CMD_NEGOTIATION, CMD_MT_NEGOTIATION, CMD_EX_NEGOTIATION));

TEST_F(HostilePeer, NothingThatAStrangerSaysTouchesARunningCall) {
    // The stranger's records carry a codec, a recording permit and a member list of its own, so
    // that a value taken over from them would show in the comparison.
    stranger.codec = "IPP_AMRWB";
    stranger.recordPermit = 1;
    stranger.others = {stranger.address};
    // What a record from outside could move is gathered into one value: the call, its peers,
    // sound, popups, menu and connection. std::tuple stores values here and not references, so the
    // earlier glance keeps still while the phone goes on.
    const auto glance = [](const CPhone& phone) {
        const CCall& call = phone.Call();
        return std::tuple(call.State(), call.CallPeers(), call.m_strAudioCodec, call.m_nPartnerRecordPermit,
                          phone.devices.tone, phone.devices.played, phone.devices.captures, phone.callPopup.text,
                          phone.recordPopup.text, phone.filePopup.text, phone.talk.partnerRecording, phone.menu.status,
                          phone.IsOnline());
    };
    const auto expectUnmoved = [&](std::initializer_list<const CPhone*> victims) {
        for (const CPhone* phone : victims) {
            const auto before = glance(*phone);
            SayEverything(*phone);
            EXPECT_EQ(glance(*phone), before);
        }
    };

    // The same two calls are carried through dialling, talk, hold, extension and conference, with
    // a sweep at each stage. The order matters, since each press relies on the state that the one
    // before has left.
    taro.Dial(hanako.name);
    expectUnmoved({&taro, &hanako});
    hanako.Press(IDC_MENU_TALK);
    expectUnmoved({&taro});
    taro.Press(IDC_MENU_HOLD);
    expectUnmoved({&taro, &hanako});
    // With hanako on hold, taro rings jiro on the extension; jiro's end and the second press of
    // hold then bring hanako back.
    CallExtension(taro, jiro.name);
    expectUnmoved({&taro, &jiro});
    jiro.Press(IDC_MENU_EXTENSION);
    expectUnmoved({&taro});
    jiro.Press(IDC_MENU_END);
    taro.Press(IDC_MENU_HOLD);
    // Dialling from within a talk adds jiro to it, which makes the conference that the last check
    // expects.
    taro.Dial(jiro.name);
    expectUnmoved({&taro, &jiro});
    jiro.Press(IDC_MENU_TALK);
    expectUnmoved({&taro});

    taro.devices.Speak();
    // Unchanged glances alone could also come from a call that was dead all along, so the
    // conference must still carry sound between the three.
    EXPECT_TRUE(Talks(taro, CALL_STATE_MT_TALKING, {&hanako, &jiro}));
    EXPECT_EQ(stranger.sounds + stranger.pictureFragments, 0);
}

// A request that moves a call, from the wrong party or at the wrong time: what the peer hears, and the line of the log.
struct Refusal {
    ControlCommand command;
    CallState state;  // in which the phone is asked, by the stranger as its talk partner unless it is idle
    Text handler;
    Text line;
};

// These log lines say that a NAK was sent because the phone was not setting up, not calling or not
// talking. Several handlers share them, so the handler's name tells the rows apart.
constexpr Text NOT_SETTING_UP = "通話前処理中でないためNAKを送信した";
constexpr Text NOT_CALLING = "呼出中でないためNAKを送信した";
constexpr Text NOT_TALKING = "通話中でないためNAKを送信した";

// Each row asks for a step in a state where it has no place: Ring during a talk, for example, is
// refused because nothing is being set up. Recording negotiation has three rows, as idle, hold and
// conference all count as not talking.
constexpr Refusal REFUSALS[] = {
    {CMD_SET, CALL_STATE_IDLE, "OnControlSet", NOT_SETTING_UP},
    {CMD_CALL, CALL_STATE_IDLE, "OnControlCall", NOT_SETTING_UP},
    {CMD_RING, CALL_STATE_TALKING, "OnControlRing", NOT_SETTING_UP},
    {CMD_TALK, CALL_STATE_TALKING, "OnControlTalk", NOT_CALLING},
    {CMD_WAIT, CALL_STATE_IDLE, "OnControlWait", NOT_TALKING},
    {CMD_TRANS, CALL_STATE_TALKING, "OnControlTrans", "転送可能状態でないためNAKを送信した"},
    {CMD_MT_SET, CALL_STATE_IDLE, "OnControlMtSet", NOT_SETTING_UP},
    {CMD_MT_CALL, CALL_STATE_IDLE, "OnControlMtCall", "会議前処理中でないためNAKを送信した"},
    {CMD_MT_RING, CALL_STATE_IDLE, "OnControlMtRing", NOT_SETTING_UP},
    {CMD_MT_TALK, CALL_STATE_IDLE, "OnControlMtTalk", NOT_CALLING},
    {CMD_EX_SET, CALL_STATE_HOLD, "OnControlExSet", "内線前処理中でないためNAKを送信した"},
    {CMD_EX_CALL, CALL_STATE_IDLE, "OnControlExCall", "内線前処理中でないためNAKを送信した"},
    {CMD_EX_RING, CALL_STATE_IDLE, "OnControlExRing", NOT_SETTING_UP},
    {CMD_EX_TALK, CALL_STATE_HOLD, "OnControlExTalk", NOT_CALLING},
    {CMD_RECORDING_NEGO, CALL_STATE_IDLE, "OnControlRecNego", NOT_TALKING},
    {CMD_RECORDING_NEGO, CALL_STATE_HOLD, "OnControlRecNego", NOT_TALKING},
    {CMD_RECORDING_NEGO, CALL_STATE_MT_TALKING, "OnControlRecNego", NOT_TALKING},
};

TEST_F(HostilePeer, RequestOutOfTurnHearsItsRefusalAndIsLogged) {
    for (const Refusal& refusal : REFUSALS) {
        SCOPED_TRACE(std::string(refusal.handler) + " in state " + std::to_string(refusal.state));
        stranger.Greet(taro);
        // The conference state needs the whole exchange: ring with the MT command, the user's
        // press, and the stranger's ACK to the Talk request that the press sends.
        if (refusal.state == CALL_STATE_MT_TALKING) {
            stranger.RingUp(taro, CMD_MT_NEGOTIATION);
            taro.Press(IDC_MENU_TALK);
            stranger.Send(taro, KIND_ACK, CMD_MT_TALK);
        } else if (refusal.state != CALL_STATE_IDLE) {
            stranger.TalkWith(taro);
        }
        // Taro holds the call himself, so the stranger is the party on hold.
        if (refusal.state == CALL_STATE_HOLD) taro.Press(IDC_MENU_HOLD);
        ASSERT_EQ(taro.State(), refusal.state);
        // The count runs over the whole test and recording negotiation comes up three times, so
        // each round compares with its own starting value.
        const int refused = stranger.Heard(taro, KIND_NAK, refusal.command);

        stranger.Send(taro, KIND_ENQ, refusal.command);
        EXPECT_EQ(stranger.Heard(taro, KIND_NAK, refusal.command), refused + 1);
        EXPECT_THAT(LogText(), HasSubstr(Format("CDialogMenu\t%s\t%s\t%s", std::string(refusal.handler).c_str(),
                                                std::string(refusal.line).c_str(), stranger.address.c_str())));
        // The refused sender is cut off, and with it the call that it was in.
        ASSERT_TRUE(IsAtRest(taro));
    }
}

TEST_F(HostilePeer, OnlyThePartnerThatHoldsMayTransfer) {
    // The records of the stranger name jiro as the one to transfer to.
    stranger.others = {jiro.address};
    stranger.TalkWith(taro);
    taro.Press(IDC_MENU_HOLD);
    stranger.Send(taro, KIND_ENQ, CMD_TRANS);
    // Taro is the one who holds, so the stranger has no right to move the call and jiro's phone
    // must stay silent.
    EXPECT_EQ(stranger.Heard(taro, KIND_NAK, CMD_TRANS), 1);
    EXPECT_TRUE(IsAtRest(jiro));
}

TEST_F(HostilePeer, TransferCannotAnswerACallThatRingsInBetween) {
    stranger.others = {jiro.address};
    stranger.TalkWith(taro);
    // This time the stranger holds, so its transfer is in turn.
    stranger.Send(taro, KIND_ENQ, CMD_WAIT);
    for (const auto command : {CMD_TRANS, CMD_NEGOTIATION, CMD_SET, CMD_CALL, CMD_RING}) {
        // Post leaves the records waiting until Settle, whereas Send would let the phone finish
        // after each. A new call is thus already ringing when the transfer takes effect.
        stranger.Post(taro, stranger.WholeRecord(taro, KIND_ENQ, command));
    }
    Settle();
    // The one Talk request dates from the first call, which the user did answer. A second would
    // mean that the transfer had picked up the ringing call without him.
    EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_TALK), 1);
    EXPECT_FALSE(taro.devices.IsCapturing());
}

TEST_F(HostilePeer, NamingTheGatewayAsAUserDoesNotCutItOff) {
    // The gateway's host stands in the member list, so ending that conference, or a call to this
    // address, could take the gateway's connection for a peer's and close it.
    stranger.others = {gateway.Host()};
    stranger.RingUp(taro, CMD_MT_NEGOTIATION);
    stranger.Send(taro, KIND_ENQ, CMD_MT_END);
    taro.Logic().CallAddress(gateway.Host());
    Settle();
    EXPECT_TRUE(IsAtRest(taro));
    // The new call needs the gateway, so it shows that the connection outlived both attempts.
    Connect(hanako, taro);
    EXPECT_TRUE(TalkTogether(taro, hanako));
}

TEST_F(HostilePeer, OnlyAStatusRequestIsAnswered) {
    Connect(taro, hanako);
    stranger.Greet(taro);
    gateway.sent.clear();
    for (const Kind kind : KINDS) stranger.Send(taro, kind, CMD_STATUS);
    // Three kinds go in and one record comes out, the reply to the ENQ, which carries the present
    // call state as a number.
    ASSERT_EQ(gateway.sent.size(), 1U);
    EXPECT_EQ(gateway.sent[0].Fields().I32(), CALL_STATE_TALKING);
}

TEST_F(HostilePeer, NegotiationThatIsCutShortIsRefused) {
    // The body stops after the name and the version. The missing fields must lead to a NAK and not
    // to a call set up with gaps.
    stranger.Send(taro, stranger.Record(taro, KIND_ENQ, CMD_NEGOTIATION).String("名前").U32(OWN_VERSION));
    EXPECT_EQ(stranger.Heard(taro, KIND_NAK, CMD_NEGOTIATION), 1);
    EXPECT_TRUE(IsAtRest(taro));
}

}  // namespace
}  // namespace mirvale::test
