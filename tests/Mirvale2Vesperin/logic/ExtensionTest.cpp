// A second call while the first is held.
#include "tests/Mirvale2Vesperin/logic/Office.h"

namespace mirvale::test {
namespace {

// Every test starts with taro as the caller of hanako and with that call on hold, so whatever taro
// dials next is the second call. Tests that need another held partner or scripted callees use a
// different fixture.
struct Extension : Office {
    Extension() {
        Connect(taro, hanako);
        taro.Press(IDC_MENU_HOLD);
    }

    // Held, and able to resume; the call is held again afterwards.
    testing::AssertionResult IsBackInTheHeldCall() {
        // The tone is compared as well as the state, because a leftover "call" tone would mean
        // that the extension call was only half undone.
        if (taro.State() != CALL_STATE_HOLD || taro.devices.tone != "wait" || taro.desktop.blinking) {
            return testing::AssertionFailure() << "state " << taro.State() << ", tone " << taro.devices.tone;
        }
        // The hold button toggles: this press resumes the call, and the one after the check holds
        // it again. The result is kept in a variable so that the second press still happens before
        // returning, which lets a loop call this again and again.
        taro.Press(IDC_MENU_HOLD);
        const testing::AssertionResult resumed = TalkTogether(taro, hanako);
        taro.Press(IDC_MENU_HOLD);
        return resumed;
    }
};

TEST_F(Extension, TalksAndReturnsToTheHeldCallAndBothGetTheirTime) {
    CallExtension(taro, jiro.name);
    EXPECT_EQ(taro.dialogs.question, "『次郎』へ内線を発信します。\r\nよろしいですか？");
    EXPECT_EQ(taro.State(), CALL_STATE_EX_CALLING);
    EXPECT_EQ(jiro.callPopup.mode, POPUP_MODE_EX_INCOMING);
    jiro.Press(IDC_MENU_EXTENSION);
    Pass(60s);
    EXPECT_TRUE(Talks(taro, CALL_STATE_EX_TALKING, {&jiro}));
    EXPECT_TRUE(Talks(jiro, CALL_STATE_EX_TALKING, {&taro}));
    EXPECT_EQ(hanako.State(), CALL_STATE_HOLD);

    // One press ends only the innermost call. The extension goes first and taro falls back to the
    // held one, which takes a press of its own below.
    taro.Press(IDC_MENU_END);
    EXPECT_TRUE(IsAtRest(jiro));
    EXPECT_EQ(taro.talk.partner, "花子");
    EXPECT_TRUE(IsBackInTheHeldCall());
    taro.Press(IDC_MENU_END);
    // The held call's time runs on during the hold: its 68 s include the 64 s of the extension. It
    // also stands first although it ended last.
    EXPECT_THAT(taro.History(), ElementsAre("outgoing 花子 68s", "outgoing 次郎 64s"));
    EXPECT_THAT(jiro.History(), ElementsAre("incoming 太郎 64s"));
}

TEST_F(Extension, HandsTheHeldPartnerOverToTheExtensionPartner) {
    CallExtension(taro, jiro.name);
    jiro.Press(IDC_MENU_EXTENSION);
    // Forgets the sounds of dialling and answering, so that the list checked below holds only what
    // the transfer plays.
    taro.devices.played.clear();
    // Whoever is chosen meanwhile, the request names the extension partner.
    taro.Choose(hanako.name);
    taro.Press(IDC_MENU_TRANSFER);
    EXPECT_TRUE(IsAtRest(taro));
    EXPECT_THAT(taro.devices.played, ElementsAre("close")) << "held on the way";
    EXPECT_THAT(taro.History(), ElementsAre("outgoing 花子", "outgoing 次郎"));
    // The transfer ends in an ordinary call from hanako to jiro, not an extension call, hence this
    // popup text and the talk button to answer it.
    EXPECT_EQ(jiro.callPopup.text, "花子から通話呼出です。");
    jiro.Press(IDC_MENU_TALK);
    EXPECT_TRUE(TalkTogether(hanako, jiro));
    EXPECT_EQ(hanako.talk.partner, "次郎");
}

TEST_F(Extension, CallerIsBackInTheHeldCallHoweverItFails) {
    const auto answer = [&] { jiro.Press(IDC_MENU_EXTENSION); };
    // Nothing tells of a callee that vanishes without logging out, so the caller gives up.
    const auto vanish = [&] {
        // The line goes first, so that the logout in Exit reaches nobody. It is restored before
        // Start, because the next round needs jiro reachable again. Had taro dropped the extension
        // by itself within the 15 s, the press would end the held call instead and the check after
        // it would fail.
        gateway.unplugged = {jiro.address};
        Pass(15s);
        taro.Press(IDC_MENU_END);
        jiro.Exit();
        gateway.unplugged = {};
        jiro.Start();
    };
    // The entries run one after another on the same phones, so each must leave jiro running and
    // idle for the next call.
    const std::pair<Text, Task> failures[] = {
        {"refused", [&] { jiro.Press(IDC_MENU_END); }},
        {"given up", [&] { taro.Press(IDC_MENU_END); }},
        {"ended there", [&] { answer(), jiro.Press(IDC_MENU_END); }},
        {"logs out while it rings", [&] { jiro.Exit(), Pass(1s), jiro.Start(); }},
        {"logs out in the talk", [&] { answer(), jiro.Exit(), Pass(1s), jiro.Start(); }},
        {"vanishes while it rings", vanish},
        {"vanishes in the talk", [&] { answer(), vanish(); }},
    };
    for (const auto& [how, fail] : failures) {
        CallExtension(taro, jiro.name);
        // Shows that the ringing really replaced the "wait" tone, so finding "wait" afterwards
        // means it was restored.
        ASSERT_EQ(taro.devices.tone, "call") << how;
        fail();
        ASSERT_TRUE(IsBackInTheHeldCall()) << how;
    }

    // This callee never answers even the first step, and here taro returns to the held call within
    // 5 s without a press.
    stranger.Greet(taro);
    CallExtension(taro, STRANGER.name);
    Pass(5s);
    EXPECT_TRUE(IsBackInTheHeldCall()) << "no answer at all";

    // Comes last because jiro stays in the call with yuki from here on.
    Connect(Add(YUKI), jiro);
    CallExtension(taro, jiro.name);
    EXPECT_EQ(jiro.missedPopup.text, "太郎から内線着信がありました。");
    EXPECT_TRUE(IsBackInTheHeldCall()) << "busy";
}

TEST_F(Extension, GoesOnWhenTheHeldPartnerHangsUp) {
    CallExtension(taro, jiro.name);
    jiro.Press(IDC_MENU_EXTENSION);
    hanako.Press(IDC_MENU_END);
    EXPECT_TRUE(Talks(taro, CALL_STATE_EX_TALKING, {&jiro}));
    // With the held partner gone there is nothing to fall back to, so the end of the extension
    // brings taro to rest.
    jiro.Press(IDC_MENU_END);
    EXPECT_TRUE(IsAtRest(taro));
}

TEST_F(Extension, FirstOfAGroupToAnswerGetsIt) {
    CPhone& yuki = Add(YUKI);
    CallExtension(taro, GROUP_NAME);
    yuki.Press(IDC_MENU_EXTENSION);
    EXPECT_TRUE(Talks(taro, CALL_STATE_EX_TALKING, {&yuki}));
    EXPECT_TRUE(IsAtRest(jiro));
}

TEST_F(Extension, NeedsSomebodyElseFromTheCommonBook) {
    taro.Choose(jiro.name);
    taro.Press(IDC_MENU_EXTENSION);
    EXPECT_THAT(taro.dialogs.errors, ElementsAre("このアドレスへの内線呼出は行えません。"));
    // Choosing the held partner starts no second call; it resumes the held one.
    CallExtension(taro, hanako.name);
    EXPECT_TRUE(TalkTogether(taro, hanako));
}

TEST_F(Extension, EveryRingAnswerOfAGroupRingsBack) {
    CStranger yuki(gateway, YUKI);
    yuki.Greet(taro);
    CallExtension(taro, GROUP_NAME);
    ASSERT_EQ(taro.State(), CALL_STATE_EX_CALLING);
    // The real phone of jiro has already rung back by now. Clearing its sound leaves the one that
    // yuki's answer causes.
    taro.devices.played.clear();
    yuki.LetRing(taro, CMD_EX_NEGOTIATION);
    EXPECT_EQ(taro.State(), CALL_STATE_EX_CALLING);
    EXPECT_THAT(taro.devices.played, ElementsAre("call"));
}

TEST_F(Extension, RingAnswerAfterTheCallWasGivenUpMovesNothing) {
    stranger.Greet(taro);
    CallExtension(taro, STRANGER.name);
    // Answers each step up to the ring by hand and holds the ring answer back, so that it can
    // arrive after taro has hung up.
    for (const auto command : {CMD_EX_NEGOTIATION, CMD_EX_SET, CMD_EX_CALL}) stranger.Send(taro, KIND_ACK, command);
    taro.Press(IDC_MENU_END);
    stranger.Send(taro, KIND_ACK, CMD_EX_RING);
    EXPECT_TRUE(IsBackInTheHeldCall());
}

TEST_F(Extension, CallerListensOnlyUntilTheCallIsConnectedOrOver) {
    // Takes the audio and image endpoints from the latest talk answer sent and tries to connect to
    // each, giving 0 to 2. It needs such an answer to have been sent already. After the hang-up it
    // still finds the endpoints told earlier, so the same ports are tried twice.
    const auto listeningPorts = [&] {
        const auto isTalkAnswer = [](const SentRecord& record) {
            return record.header.command == CMD_EX_TALK && record.header.kind == KIND_ACK;
        };
        const auto answer = std::find_if(gateway.sent.rbegin(), gateway.sent.rend(), isTalkAnswer);
        const TalkEndpoints told = ParseTalk(*answer).value_or(TalkEndpoints());
        const auto listens = [&](const Endpoint& endpoint) {
            return CStreamSocket().Connect(endpoint, taro.clock) == CStreamSocket::ConnectResult::Connected;
        };
        return listens({told.audioHost, told.audioPort}) + listens({told.imageHost, told.imagePort});
    };
    stranger.Greet(taro);
    CallExtension(taro, STRANGER.name);
    stranger.LetRing(taro, CMD_EX_NEGOTIATION);
    stranger.Send(taro, KIND_ENQ, CMD_EX_TALK);
    ASSERT_EQ(taro.State(), CALL_STATE_EX_TALKING);
    EXPECT_EQ(listeningPorts(), 2);
    taro.Press(IDC_MENU_END);
    EXPECT_EQ(listeningPorts(), 0);
}

// The gateway connection watches one request at a time: a probe of one callee would leave another's step unwatched.
struct ExtensionToAGroup : testing::Test, CSite {
    CPhone& taro = Add(TARO);
    CPhone& hanako = Add(HANAKO);
    // Scripted peers instead of phones, so the test decides when each callee answers and when it
    // keeps silent.
    CStranger jiro{gateway, JIRO}, yuki{gateway, YUKI};
};

TEST_F(ExtensionToAGroup, StepAfterTheKeepAliveTickIsWatched) {
    Connect(taro, hanako);
    taro.Press(IDC_MENU_HOLD);
    jiro.Greet(taro);
    yuki.Greet(taro);
    CallExtension(taro, GROUP_NAME);
    jiro.LetRing(taro, CMD_EX_NEGOTIATION);
    ASSERT_EQ(taro.State(), CALL_STATE_EX_CALLING);
    Pass(10s);
    EXPECT_EQ(jiro.Heard(taro, KIND_ENQ, CMD_STATUS) + yuki.Heard(taro, KIND_ENQ, CMD_STATUS), 0);

    // This answer makes taro send the next step, CMD_EX_SET, which yuki leaves unanswered. Within
    // 6 s yuki's leg is dropped, while jiro's, already ringing, stays.
    yuki.Send(taro, KIND_ACK, CMD_EX_NEGOTIATION);
    Pass(6s);
    EXPECT_EQ(yuki.Heard(taro, KIND_ENQ, CMD_EX_SET), 1);
    const CallLegs& legs = taro.Call().m_listExCalling;
    EXPECT_TRUE(legs.size() == 1 && legs.front().address == jiro.address) << "the one that kept silent is gone";
    EXPECT_EQ(taro.State(), CALL_STATE_EX_CALLING);
}

// What the user says on the extension is none of the held partner's business, though its phone would not play it.
using HeldPartner = Office;

TEST_F(HeldPartner, IsSentNoSoundOfTheExtensionCall) {
    const auto soundsSent = [&] {
        stranger.sounds = 0;
        taro.devices.Speak();
        Pass(1s);
        return stranger.sounds;
    };
    // The stranger plays the held partner because it counts the sounds that reach it.
    stranger.TalkWith(taro);
    taro.Press(IDC_MENU_HOLD);
    CallExtension(taro, jiro.name);
    EXPECT_EQ(soundsSent(), 0) << "ringing";
    jiro.Press(IDC_MENU_EXTENSION);
    ASSERT_TRUE(Talks(jiro, CALL_STATE_EX_TALKING, {&taro}));
    EXPECT_EQ(soundsSent(), 0) << "talking";

    taro.Press(IDC_MENU_END);
    // Resumes the call. A count above zero here shows that the zeros before were not due to a
    // counter that never moves.
    taro.Press(IDC_MENU_HOLD);
    EXPECT_GT(soundsSent(), 0) << "back in the held call";
}

TEST_F(Extension, CalleeWhoseAnswerCannotBeSentHearsTheCloseSoundAndMissedNothing) {
    stranger.Greet(jiro);
    stranger.RingUp(jiro, CMD_EX_NEGOTIATION);
    ASSERT_EQ(jiro.State(), CALL_STATE_EX_RINGING);
    // Logged out meanwhile, and so unknown.
    stranger.Send(jiro, stranger.Record(jiro, KIND_ENQ, CMD_STATUS_NOTIFY).Byte(0));
    jiro.devices.played.clear();
    jiro.Press(IDC_MENU_EXTENSION);
    EXPECT_TRUE(IsAtRest(jiro));
    EXPECT_THAT(jiro.devices.played, ElementsAre("close"));
    // The user did pick up, so the failed call counts neither as missed nor as one that took
    // place.
    EXPECT_FALSE(jiro.missedPopup.mode);
    EXPECT_THAT(jiro.History(), IsEmpty());
}

TEST_F(Extension, CalleeThatCannotReachTheCallersPortsComesToRest) {
    stranger.Greet(jiro);
    stranger.RingUp(jiro, CMD_EX_NEGOTIATION);
    jiro.Press(IDC_MENU_EXTENSION);
    // The caller's talk answer names port 1, where jiro gets no connection, so the call fails only
    // after the user has picked up.
    stranger.Send(jiro, stranger.Record(jiro, KIND_ACK, CMD_EX_TALK).String(gateway.Host()).I32(1).String("").I32(1));
    EXPECT_TRUE(IsAtRest(jiro));
    // The log line ties the return to rest to the failed sockets and not to some other way out.
    EXPECT_THAT(LogText(), HasSubstr("OnControlExTalk\t音声または映像のソケットの作成に失敗した"));
}

}  // namespace
}  // namespace mirvale::test
