// A call between two users, from the first button to the history.
#include <QTimer>

#include <random>

#include "tests/Mirvale2Vesperin/logic/Office.h"

namespace mirvale::test {
namespace {

using TwoParty = Office;

TEST_F(TwoParty, RingsIsAnsweredAndEnds) {
    taro.Dial(hanako.name);
    EXPECT_EQ(taro.State(), CALL_STATE_CALLING);
    EXPECT_EQ(taro.menu.status, "呼出中です。");
    EXPECT_EQ(hanako.callPopup.text, "太郎から通話呼出です。");
    for (const CPhone* phone : {&taro, &hanako}) {
        // Both sides hear the ringing tone, and neither may open its microphone or camera before
        // the call is answered.
        EXPECT_EQ(phone->devices.tone, "call");
        EXPECT_EQ(phone->devices.captures, 0);
    }

    hanako.Logic().OnCommand(IDC_MENU_TALK);  // a double click
    hanako.Press(IDC_MENU_TALK);
    EXPECT_EQ(taro.talk.partner, "花子");
    EXPECT_EQ(hanako.talk.partner, "太郎");
    EXPECT_FALSE(hanako.callPopup.mode || hanako.desktop.blinking || hanako.menu.shown);
    // The talk checks below add two seconds for each side: 55.9s + 4s = 59.9s. The history shows
    // 59s, so lengths are cut off and not rounded.
    Pass(55900ms);
    EXPECT_TRUE(TalkTogether(taro, hanako));

    hanako.Press(IDC_MENU_END);
    for (const CPhone* phone : {&taro, &hanako}) {
        EXPECT_TRUE(IsAtRest(*phone));
        EXPECT_THAT(phone->devices.played, ElementsAre("call", "close"));
        EXPECT_THAT(phone->dialogs.errors, IsEmpty());
    }
    EXPECT_THAT(taro.History(), ElementsAre("outgoing 花子 59s"));
    EXPECT_THAT(hanako.History(), ElementsAre("incoming 太郎 59s"));
    EXPECT_THAT(LogText(), HasSubstr("OPE\t接続\t接続終了:" + hanako.address));
    EXPECT_THAT(LogText(), testing::Not(HasSubstr("ERR\tCDialogMenu")));
}

TEST_F(TwoParty, CloseBoxBringsBackTheInCallWindowFromTheTalkOnward) {
    stranger.Greet(taro);
    // While an ordinary call rings there is no talk to go back to. The extension call is expected
    // to bring the in-call window back even while it rings.
    const std::pair<ControlCommand, bool> calls[] = {{CMD_NEGOTIATION, false}, {CMD_EX_NEGOTIATION, true}};
    for (const auto& [family, restored] : calls) {
        stranger.RingUp(taro, family);
        taro.Logic().OnCancel();
        EXPECT_FALSE(taro.menu.shown) << family;
        EXPECT_EQ(taro.talk.shown, restored) << "ringing in state " << taro.State();
        taro.Press(IDC_MENU_END);
        // Hidden by hand, so that a window left over from one round cannot pass for one that the
        // close box restored in the next.
        taro.talk.shown = false;
    }
}

TEST_F(TwoParty, ExitDuringATalkKeepsItsLength) {
    taro.Dial(hanako.name);
    hanako.Press(IDC_MENU_TALK);
    Pass(20s);
    // Nobody hangs up before the exit, so the exit itself has to close the history entry with its
    // length.
    taro.Exit();
    EXPECT_THAT(taro.History(), ElementsAre("outgoing 花子 20s"));
}

// A history on a medium that is not mounted is a link to nowhere, and must be there again once the medium is.
TEST_F(TwoParty, HistoryThatCannotBeReadIsNotSavedOver) {
    const Path history = GetHistoryPath(taro.Folder());
    ASSERT_TRUE(CreateDirectories(history.parent_path()));
    // The target is relative and does not exist, so opening the history through the link fails.
    std::filesystem::create_symlink("unmounted/MirvaleHistory.csv", history);
    taro.Dial(hanako.name);
    hanako.Press(IDC_MENU_END);
    EXPECT_TRUE(IsAtRest(taro));
    // is_symlink looks at the link itself and holds although the target is missing. A new file
    // saved in place of the link would make it fail.
    EXPECT_TRUE(std::filesystem::is_symlink(history));
}

TEST_F(TwoParty, RejectedCallEndsInTheBusyTone) {
    taro.Dial(hanako.name);
    hanako.Press(IDC_MENU_END);
    EXPECT_TRUE(IsAtRest(taro));
    EXPECT_TRUE(IsAtRest(hanako));
    EXPECT_THAT(taro.devices.played, ElementsAre("call", "busy"));
    EXPECT_THAT(taro.History(), ElementsAre("unanswered 花子"));
    EXPECT_THAT(hanako.History(), ElementsAre("missed 太郎"));
    // The user rejected the call in person, so it is listed as missed but not announced.
    EXPECT_FALSE(hanako.missedPopup.mode || hanako.desktop.blinking);
}

TEST_F(TwoParty, CallThatIsGivenUpIsToldAsMissedUntilTheUserLooks) {
    taro.Dial(hanako.name);
    taro.Press(IDC_MENU_END);
    EXPECT_TRUE(IsAtRest(taro));
    EXPECT_TRUE(IsAtRest(hanako));
    EXPECT_THAT(taro.devices.played, ElementsAre("call", "close"));
    EXPECT_THAT(taro.History(), ElementsAre("unanswered 花子"));
    EXPECT_THAT(hanako.History(), ElementsAre("missed 太郎"));
    EXPECT_EQ(hanako.missedPopup.text, "太郎から着信がありました。");
    EXPECT_EQ(hanako.menu.status, "着信がありました。\n通話履歴を確認してください。");
    EXPECT_TRUE(hanako.desktop.blinking);

    // Calls back from the history: the choice carries the address and the name of the missed
    // caller, and taro's phone ringing shows that the address was used.
    hanako.dialogs.historyChoice = {taro.address, taro.name};
    hanako.Press(IDC_MENU_HISTORY);
    EXPECT_EQ(taro.State(), CALL_STATE_RINGING);
}

TEST_F(TwoParty, CalleeThatIsNotKnownYetLearnsOfAHangUpBeforeItsAnswer) {
    // The stranger has neither greeted nor answered, so the hang-up must reach a user of whom the
    // phone has heard nothing so far.
    taro.Choose(STRANGER.name);
    taro.Press(IDC_MENU_TALK);
    taro.Press(IDC_MENU_END);
    EXPECT_EQ(stranger.Heard(taro, KIND_ENQ, CMD_END), 1);
}

TEST_F(TwoParty, BusyCalleeGoesOnTalking) {
    Connect(taro, hanako);
    jiro.Dial(hanako.name);
    EXPECT_TRUE(IsAtRest(jiro));
    EXPECT_THAT(jiro.devices.played, ElementsAre("busy"));
    EXPECT_THAT(jiro.History(), ElementsAre("unanswered 花子"));
    EXPECT_EQ(hanako.missedPopup.text, "次郎から着信がありました。");
    EXPECT_THAT(LogText(), HasSubstr("CDialogMenu\tOnControlNego\t待機中でないためNAKを送信した\t" + jiro.address));
    EXPECT_TRUE(TalkTogether(taro, hanako));

    taro.Press(IDC_MENU_END);
    // The talk is listed first because its entry dates from its start; the length is filled in at
    // its end. The 4s are the two checks of TalkTogether, as no other time passes.
    EXPECT_THAT(hanako.History(), ElementsAre("incoming 太郎 4s", "missed 次郎"));
}

TEST_F(TwoParty, UsersWhoCallEachOtherAtOnceBothComeToRest) {
    taro.Choose(hanako.name);
    // Nothing settles between this command and the other user's dialling, so the two calls are
    // under way together. Neither side may be left waiting for the other.
    taro.Logic().OnCommand(IDC_MENU_TALK);
    hanako.Dial(taro.name);
    EXPECT_TRUE(IsAtRest(taro));
    EXPECT_TRUE(IsAtRest(hanako));
}

TEST_F(TwoParty, CallRightAfterAHangUpIsNotEndedByItsEcho) {
    Connect(taro, hanako);
    taro.Logic().OnCommand(IDC_MENU_END);
    // Posted before anything settles, so the new call begins while the answer to the old hang-up
    // is still to come. That answer must not be taken for the end of the new call.
    taro.Logic().PostCommand(IDC_MENU_TALK);
    Settle();
    hanako.Press(IDC_MENU_TALK);
    EXPECT_TRUE(TalkTogether(taro, hanako));
}

// As after a transfer: the partner hangs up and calls at once, and both records come in while other work of the phone,
// such as its sound and pictures, is queued. The call still finds the phone idle.
TEST_F(TwoParty, CallThatComesWithTheEndOfTheLastWhileThePhoneIsBusyFindsItIdle) {
    stranger.TalkWith(taro);
    // The stranger's first call was already answered, so the check below asks for one more than
    // this.
    const int answered = stranger.Heard(taro, KIND_ACK, CMD_NEGOTIATION);
    // Whether the timer comes before the read of the records or after it, a message waits when they are read.
    CMailbox work;
    // A timer of zero fires on each pass of the event loop and so keeps the phone supplied with
    // work. It is declared after the mailbox and therefore destroyed before it, so no timeout can
    // find the mailbox gone.
    QTimer busy;
    QObject::connect(&busy, &QTimer::timeout, [&] {
        // The acknowledged hang-up is the moment at which the next call is taken up, so the load
        // ends there. Without a stop the timer would go on for as long as the loop runs.
        if (stranger.Heard(taro, KIND_ACK, CMD_END) > 0) return busy.stop();
        // The message posts another when it runs, so that one is still waiting after the first is
        // done.
        work.Post([&] { work.Post([] {}); });
    });
    busy.start(0);
    // The two records are posted back to back, with no settling between them that would let the
    // phone come to rest first.
    stranger.Post(taro, stranger.WholeRecord(taro, KIND_ENQ, CMD_END));
    stranger.Post(taro, stranger.WholeRecord(taro, KIND_ENQ, CMD_NEGOTIATION));
    Settle();
    EXPECT_EQ(stranger.Heard(taro, KIND_ACK, CMD_NEGOTIATION), answered + 1);
    EXPECT_EQ(taro.State(), CALL_STATE_NEGOTIATING);
}

TEST_F(TwoParty, FirstOfSeveralCalleesToAnswerGetsTheCall) {
    CPhone& yuki = Add(YUKI);
    taro.Dial(GROUP_NAME, IDC_MENU_EX_BOOK);
    EXPECT_EQ(jiro.State(), CALL_STATE_RINGING);
    yuki.Press(IDC_MENU_TALK);
    EXPECT_TRUE(TalkTogether(taro, yuki));
    EXPECT_TRUE(IsAtRest(jiro));
    EXPECT_THAT(jiro.History(), IsEmpty());
    // Somebody else took the call, so the callee who lost it must see no sign of a missed one.
    EXPECT_FALSE(jiro.missedPopup.mode || jiro.desktop.blinking);
    taro.Press(IDC_MENU_END);

    taro.Dial(GROUP_NAME, IDC_MENU_EX_BOOK);
    yuki.Press(IDC_MENU_END);
    // One refusal does not end a group call while another callee still rings.
    EXPECT_EQ(taro.devices.tone, "call");
    jiro.Press(IDC_MENU_TALK);
    EXPECT_TRUE(TalkTogether(taro, jiro));
    // The first talk lasted the four seconds of its check. The second is still going on, and an
    // entry without a length is how the history shows that.
    EXPECT_THAT(taro.History(), ElementsAre("outgoing 雪 4s", "outgoing 次郎"));
}

TEST_F(TwoParty, GroupCallEndsThoughOneCalleeNeverSaysAWord) {
    // Yuki is not logged in here and never answers. After jiro's refusal the call depends on her
    // alone, so it has to run out by itself.
    taro.Dial(GROUP_NAME, IDC_MENU_EX_BOOK);
    jiro.Press(IDC_MENU_END);
    Pass(20s);
    EXPECT_TRUE(IsAtRest(taro));
    EXPECT_EQ(taro.devices.played.back(), "busy");
}

TEST_F(TwoParty, OnlyTheSideThatHoldsMayResume) {
    Connect(taro, hanako);
    taro.Press(IDC_MENU_HOLD);
    Pass(2min);
    for (const CPhone* phone : {&taro, &hanako}) {
        EXPECT_EQ(phone->State(), CALL_STATE_HOLD);
        EXPECT_EQ(phone->devices.tone, "wait");
    }
    EXPECT_FALSE(hanako.CanPress(IDC_MENU_HOLD) || hanako.CanPress(IDC_MENU_TRANSFER));
    taro.Press(IDC_MENU_HOLD);
    EXPECT_TRUE(TalkTogether(taro, hanako));

    hanako.Press(IDC_MENU_HOLD);
    taro.Press(IDC_MENU_END);
    EXPECT_TRUE(IsAtRest(hanako));
    // Time on hold counts: two minutes of hold and four seconds of checks give 124s. The second
    // hold adds nothing, as no time passes in it.
    EXPECT_THAT(hanako.History(), ElementsAre("incoming 太郎 124s"));
}

TEST_F(TwoParty, HoldStopsSoundAndPicturesAndBothReturnEvenFromTheMiddleOfAFrame) {
    // Noise hardly compresses, so a frame takes several bursts.
    taro.devices.scene = Bitmap::Blank({240, 180, 24});
    std::ranges::generate(taro.devices.scene.pixels, std::minstd_rand());
    stranger.TalkWith(taro);
    Pass(200ms);
    // Together these two prove that the hold below cuts into a frame: parts of it have arrived,
    // but no whole picture.
    ASSERT_GT(stranger.pictureFragments, 0);
    ASSERT_EQ(stranger.pictures, 0);

    taro.Press(IDC_MENU_HOLD);
    stranger.Send(taro, KIND_ACK, CMD_WAIT);
    // Only the fragments need clearing. The sound counter is still zero, because nobody has spoken
    // before this point.
    stranger.pictureFragments = 0;
    taro.devices.Speak();
    Pass(3s);
    EXPECT_EQ(stranger.pictureFragments + stranger.sounds, 0);

    taro.Press(IDC_MENU_HOLD);
    taro.devices.Speak();
    Pass(1s);
    EXPECT_GT(stranger.sounds, 0);
    // Two whole pictures show that the frame which the hold broke off does not block those after
    // it.
    EXPECT_GE(stranger.pictures, 2);
}

TEST_F(TwoParty, PicturesFollowTheFrameRateAndStopWithTheCameraHidden) {
    stranger.TalkWith(taro);
    Pass(2s);
    // Ten pictures in two seconds make five a second. Reading the counter also resets it, so the
    // next figure covers its own span alone.
    EXPECT_EQ(std::exchange(stranger.pictures, 0), 10);
    taro.Logic().SetFrameRate(10);
    Pass(2100ms);
    EXPECT_EQ(std::exchange(stranger.pictures, 0), 20);
    SetCapVisible(0);
    Pass(2s);
    EXPECT_EQ(stranger.pictures, 0);
}

TEST_F(TwoParty, TransferMakesTheHeldPartnerCallTheTarget) {
    Connect(taro, hanako);
    Pass(3s);
    taro.Press(IDC_MENU_HOLD);
    taro.Choose(jiro.name);
    taro.Press(IDC_MENU_TRANSFER);
    // Chosen without the extension book, jiro is refused as a target. The same user chosen from
    // that book is accepted below.
    EXPECT_THAT(taro.dialogs.errors, ElementsAre("このアドレスへの転送は行えません。"));

    taro.Choose(jiro.name, IDC_MENU_EX_BOOK);
    taro.Press(IDC_MENU_TRANSFER);
    EXPECT_EQ(taro.dialogs.question, "『次郎』へ転送します。\r\nよろしいですか？");
    EXPECT_TRUE(IsAtRest(taro));
    EXPECT_FALSE(hanako.devices.IsCapturing());
    jiro.Press(IDC_MENU_TALK);
    EXPECT_TRUE(TalkTogether(hanako, jiro));
    EXPECT_EQ(hanako.talk.partner, "次郎");
    // The ringing tone sounds twice, once for the incoming call and once for the call to the
    // target. There is no closing tone between them, although the first talk has ended.
    EXPECT_THAT(hanako.devices.played, ElementsAre("call", "wait", "call"));
    EXPECT_THAT(hanako.History(), ElementsAre("incoming 太郎 3s", "outgoing 次郎"));
}

// The gateway does not answer for a user who is not logged in, though the page may still show them online.
TEST_F(TwoParty, CallToSomebodyWhoIsNotThereTimesOutAndSaysSo) {
    taro.Dial(YUKI.name);
    Pass(4s);
    // Four seconds are not enough to give up, and the fifth ends it.
    EXPECT_EQ(taro.State(), CALL_STATE_NEGOTIATING);
    Pass(1s);
    EXPECT_TRUE(IsAtRest(taro));
    EXPECT_THAT(taro.devices.played, ElementsAre("busy"));
    EXPECT_THAT(taro.dialogs.errors, ElementsAre("宛先がオフラインです。"));
    EXPECT_THAT(taro.History(), ElementsAre("unanswered 雪"));

    // One who does not answer is not told of while another is still being called.
    taro.dialogs.errors.clear();
    taro.Dial(GROUP_NAME, IDC_MENU_EX_BOOK);
    Pass(5s);
    // Jiro is logged in and still rings, so the group call goes on past the five seconds that
    // ended the call to yuki alone.
    EXPECT_EQ(taro.State(), CALL_STATE_CALLING);
    EXPECT_THAT(taro.dialogs.errors, IsEmpty());
}

TEST_F(TwoParty, CallerThatFallsSilentDoesNotKeepThePhoneBusyButARingMayLast) {
    // The stranger sends its request and nothing more, while jiro's call to hanako rings normally.
    // The same two minutes must end the first and leave the second to be answered.
    stranger.Send(taro, KIND_ENQ, CMD_NEGOTIATION);
    jiro.Dial(hanako.name);
    Pass(2min);
    EXPECT_TRUE(IsAtRest(taro));
    EXPECT_THAT(taro.History(), ElementsAre("missed 他人"));
    hanako.Press(IDC_MENU_TALK);
    EXPECT_TRUE(TalkTogether(jiro, hanako));
}

TEST_F(TwoParty, PartnerThatVanishesIsGivenUpAfterThirtySeconds) {
    Connect(taro, hanako);
    gateway.unplugged = {hanako.address};
    Pass(29s);
    EXPECT_EQ(taro.State(), CALL_STATE_TALKING);
    // The limit is met exactly: 29s of silence keep the talk, 30s end it. The silent time is part
    // of the length in the history.
    Pass(1s);
    EXPECT_TRUE(IsAtRest(taro));
    EXPECT_THAT(taro.dialogs.errors, ElementsAre(TIMED_OUT));
    EXPECT_THAT(taro.devices.played, ElementsAre("call", "close"));
    EXPECT_THAT(taro.History(), ElementsAre("outgoing 花子 30s"));
}

// Quitting hangs up, so that the partner hears the ordinary close and nothing that blames the network.
TEST_F(TwoParty, PartnerThatQuitsHangsUpFirst) {
    Connect(taro, hanako);
    Pass(3s);
    hanako.Exit();
    EXPECT_FALSE(hanako.devices.IsCapturing());
    EXPECT_TRUE(IsAtRest(taro));
    EXPECT_THAT(taro.dialogs.errors, IsEmpty());
    EXPECT_THAT(taro.devices.played, ElementsAre("call", "close"));
    EXPECT_THAT(taro.History(), ElementsAre("outgoing 花子 3s"));
}

TEST_F(TwoParty, LostGatewayEndsTalkAndRingAlike) {
    CPhone& yuki = Add(YUKI);
    Connect(taro, hanako);
    jiro.Dial(yuki.name);
    gateway.Stop();
    Pass(1s);
    // Covers all four phones: two in a talk, one calling and one ringing. Each must report the
    // loss exactly once.
    for (const CPhone& phone : phones) {
        EXPECT_TRUE(IsAtRest(phone));
        EXPECT_THAT(phone.dialogs.errors, ElementsAre(WENT_OFFLINE));
    }
    EXPECT_THAT(taro.History(), ElementsAre("outgoing 花子 1s"));
    EXPECT_THAT(yuki.History(), ElementsAre("missed 次郎"));

    // With the gateway gone a new call must fail at once, without the wait that an absent callee
    // causes.
    taro.Dial(hanako.name);
    EXPECT_TRUE(IsAtRest(taro));
    EXPECT_EQ(taro.devices.played.back(), "busy");
    EXPECT_EQ(taro.dialogs.errors.back(), "ネットワークに接続できませんでした。");
}

TEST_F(TwoParty, InCallWindowIsToldWhetherThePartnerIsOfType50) {
    for (const std::uint16_t type : {OWN_TERMINAL_TYPE, TERMINAL_TYPE_50}) {
        stranger.terminalType = type;
        stranger.TalkWith(taro);
        // The type is read anew for each call: the own type leaves the flag off, and type 50 turns
        // it on.
        EXPECT_EQ(taro.talk.partnerType50, type == TERMINAL_TYPE_50) << type;
        taro.Press(IDC_MENU_END);
    }
}

TEST_F(TwoParty, CalleeTakesAnyCodecThatItOffersAndRefusesOthers) {
    stranger.codec = "G711";
    stranger.Send(taro, KIND_ENQ, CMD_NEGOTIATION);
    EXPECT_EQ(stranger.Heard(taro, KIND_NAK, CMD_NEGOTIATION), 1);
    EXPECT_THAT(taro.dialogs.errors, ElementsAre("利用できる音声コーデックがありません。"));
    EXPECT_THAT(taro.History(), ElementsAre("missed 他人"));

    stranger.codec = "IPP_AMRWB";
    stranger.TalkWith(taro);
    EXPECT_EQ(taro.Call().m_strAudioCodec, "IPP_AMRWB");
    taro.Press(IDC_MENU_END);
    // The codec agreed for one call must not carry over, so the end of the call restores the
    // phone's own choice.
    EXPECT_EQ(taro.Call().m_strAudioCodec, "IPP_G722.1");
}

}  // namespace
}  // namespace mirvale::test
