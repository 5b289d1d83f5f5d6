#include "platform/Clock.h"
#include "tests/e2e/harness/ScriptedUser.h"
#include "tests/e2e/harness/SiteTest.h"
#include "tests/e2e/harness/Wall.h"

namespace mirvale::test {
namespace {

class Conference : public CSiteTest {
protected:
    // From the main window, where the other is chosen as for a call.
    static void Invite(const CPhone& inviter, const CPhone& guest) {
        inviter.Dial(guest);
        inviter.Question().Click("はい");
    }

    // Taro talks with Hanako and invites Jiro, who joins: Hanako has not invited Jiro, and is asked.
    void LetJiroJoin() {
        site.StartPhones();
        taro.Call(hanako);
        taro.Talk().Click("電話帳へ");
        Invite(taro, jiro);
        jiro.Answer();
        ASSERT_TRUE(hanako.Question().Shows(Format("『%s』", std::string(JIRO.name).c_str())));
        ASSERT_TRUE(hanako.Question().Shows(JIRO.Address()));
        // Quickly: the question is open for 20 seconds.
        ASSERT_TRUE(jiro.Hears(taro));
    }

    // Of all that Hanako's phone sends, with Taro silent.
    bool JiroGetsNothingOfHanako() {
        taro.Microphone().Silence();
        const bool silent = jiro.HearsNothing() && !CWall(jiro.Talk().Screenshot(), HANAKO.colour).IsVisible();
        taro.Microphone().Hum(TARO.hertz);
        return silent;
    }

    CPhone& taro = site.AddPhone(TARO);
    CPhone& hanako = site.AddPhone(HANAKO);
    CPhone& jiro = site.AddPhone(JIRO);
    CPhone& keiko = site.AddPhone(KEIKO);
};

TEST_F(Conference, FivePeopleSeeAndHearEachOtherAndLeaveOneByOne) {
    // Too small a screen for the large window.
    CPhone& saburo = site.AddPhone(SABURO, {.size = {960, 720}});
    site.StartPhones();
    taro.Call(hanako);

    // Whoever has come last invites the next.
    std::vector<CPhone*> members{&taro, &hanako};
    for (CPhone* guest : {&jiro, &keiko, &saburo}) {
        const CPhone& inviter = *members.back();
        inviter.Talk().Click("電話帳へ");
        Invite(inviter, *guest);
        ASSERT_TRUE(guest->CallPopup().Shows(std::string(inviter.Who().name) + "から会議呼出です。"));
        EXPECT_FALSE(guest->Microphone().IsInUse());
        guest->Answer();
        // Everybody but the inviter lets the guest in.
        for (const CPhone* member : members) {
            if (member != &inviter) member->Question().Click("はい");
        }
        for (const CPhone* member : members) {
            ASSERT_TRUE(member->Talk().Shows(guest->Who().name) && guest->Talk().Shows(member->Who().name));
        }
        members.push_back(guest);
    }
    ASSERT_TRUE(InTouch(members));

    // Neither the one who began it nor an inviter holds it together.
    for (CPhone* leaver : {&taro, &keiko, &hanako}) {
        leaver->HangUp();
        std::erase(members, leaver);
        for (const CPhone* member : members) ASSERT_TRUE(member->LosesSightOf(*leaver));
        ASSERT_TRUE(InTouch(members));
        ASSERT_TRUE(leaver->ReturnsToIdle());
        EXPECT_TRUE(leaver->HearsNothing());
        EXPECT_FALSE(leaver->Microphone().IsInUse());
    }
    jiro.HangUp();
    EXPECT_TRUE(jiro.ReturnsToIdle() && saburo.ReturnsToIdle());
}

TEST_F(Conference, NewcomerGetsNothingFromAPartyUntilItsUserLetsThemIn) {
    LetJiroJoin();
    EXPECT_TRUE(JiroGetsNothingOfHanako());
    hanako.Question().Click("はい");
    EXPECT_TRUE(InTouch({&taro, &hanako, &jiro}));
    EXPECT_TRUE(hanako.Talk().Shows(JIRO.name));
}

TEST_F(Conference, NewcomerTurnedAwayByOnePartyStaysWithTheOthers) {
    LetJiroJoin();
    hanako.Question().Click("いいえ");
    ASSERT_TRUE(hanako.Question().Vanishes());
    EXPECT_TRUE(
        hanako.Message().Shows(Format("『%s』の会議への参加をお断りしました。", std::string(JIRO.name).c_str())));
    EXPECT_TRUE(InTouch(taro, hanako));
    EXPECT_TRUE(InTouch(taro, jiro));
    EXPECT_TRUE(JiroGetsNothingOfHanako());
    EXPECT_FALSE(hanako.Talk().IsShowing(JIRO.name));
    // Jiro's window is that of a talk of two again: Taro's pane and the own one, and no empty pane for Hanako.
    EXPECT_TRUE(Await([&] { return std::ranges::count(jiro.Talk().Controls(), "filler", &Control::role) == 2; }));
}

TEST_F(Conference, NewcomerWhoLeavesTakesTheQuestionAlong) {
    LetJiroJoin();
    // The first press ends only what is on its way, here the call with Hanako.
    jiro.HangUp();
    EXPECT_TRUE(hanako.Question().Vanishes());
    EXPECT_TRUE(InTouch({&taro, &hanako}) && InTouch({&taro, &jiro}));
    EXPECT_FALSE(hanako.Talk().IsShowing(JIRO.name));
}

// Anybody on the gateway could do this every 20 s.
TEST_F(Conference, JoinerThatNobodySawLeavesNeitherAMessageNorASound) {
    LetJiroJoin();
    hanako.Question().Click("はい");
    ASSERT_TRUE(InTouch({&taro, &hanako, &jiro}));
    for (CPhone* phone : {&taro, &hanako, &jiro}) phone->Microphone().Silence();
    ASSERT_TRUE(taro.HearsNothing());
    const Millis quiet = SystemClock().Now();

    CScriptedUser joiner(site.Gateway(), "silent");
    joiner.SendJoinStep(taro, CMD_MT_NEGOTIATION);
    ASSERT_TRUE(joiner.Hears(KIND_ACK, CMD_MT_NEGOTIATION));
    ASSERT_TRUE(taro.Logs("接続終了:" + joiner.Address()));
    // Answered only once the end of the first has been dealt with, sound and all.
    joiner.SendJoinStep(taro, CMD_MT_NEGOTIATION);
    ASSERT_TRUE(joiner.Hears(KIND_ENQ, CMD_MT_END) && joiner.Hears(KIND_ACK, CMD_MT_NEGOTIATION, 2));
    EXPECT_TRUE(taro.Loudspeaker().FallsSilent(500ms));
    // What was still on its way when it fell silent may come later.
    EXPECT_LT(taro.Loudspeaker().FirstSoundTime().value_or(quiet), quiet + 1ms);
    EXPECT_FALSE(taro.Message().IsShown());
    EXPECT_TRUE(taro.Talk().IsShowing("会議通話中です。"));
}

TEST_F(Conference, AnInvitationThatComesToNothingLeavesTheTalkAsItWas) {
    taro.Profile().HandOutCommonBook({TARO, HANAKO, JIRO, KEIKO, SABURO});
    site.StartPhones();
    taro.Call(hanako);
    taro.Talk().Click("電話帳へ");

    struct Refusal {
        std::vector<Text> choice;
        Text message;
    };
    const Refusal refusals[] = {
        {{}, "会議通話を行うユーザを選択してください。"},
        {{CUserProfile::COMMON_GROUP}, "グループ宛てに会議通話を発信することはできません。"},
        {{CUserProfile::COMMON_FOLDER, SABURO.name}, "宛先がオフラインです。"},
        {{HANAKO.name}, "現在通話中です。"},
    };
    taro.Main().Click("電話(共通)");
    for (const auto& [choice, message] : refusals) {
        for (const Text button : choice) taro.Main().Click(button);
        taro.Main().Click("通話");
        taro.Dismiss(message);
    }

    // Turned down by the guest.
    Invite(taro, jiro);
    jiro.CallPopup().Click("拒否");
    ASSERT_TRUE(jiro.ReturnsToIdle());
    ASSERT_TRUE(InTouch(taro, hanako));

    // The guest is busy.
    keiko.Dial(jiro);
    ASSERT_TRUE(jiro.CallPopup().Appears());
    taro.Talk().Click("電話帳へ");
    Invite(taro, keiko);
    EXPECT_TRUE(keiko.Window("着信がありました").Shows(std::string(TARO.name) + "から会議着信がありました。"));
    ASSERT_TRUE(InTouch(taro, hanako));

    // Nothing of the ring-back or the busy tone is left.
    hanako.Microphone().Silence();
    EXPECT_TRUE(taro.HearsNothing());
    EXPECT_TRUE(taro.Talk().Offers("保留"));
}

}  // namespace
}  // namespace mirvale::test
