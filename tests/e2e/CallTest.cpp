#include "tests/e2e/harness/SiteTest.h"

namespace mirvale::test {
namespace {

class Call : public CSiteTest {
protected:
    void SetUp() override { site.StartPhones(); }

    CPhone& taro = site.AddPhone(TARO);
    CPhone& hanako = site.AddPhone(HANAKO);
};

TEST_F(Call, TwoPeopleSeeAndHearEachOtherHangUpAndCallAgain) {
    taro.Dial(hanako);
    ASSERT_TRUE(hanako.CallPopup().Shows(TARO.name));
    EXPECT_TRUE(hanako.Rings());
    EXPECT_TRUE(taro.Main().Shows("呼出中です。"));
    EXPECT_FALSE(taro.Microphone().IsInUse() || hanako.Microphone().IsInUse());

    hanako.Answer();
    ASSERT_TRUE(InTouch(taro, hanako));
    EXPECT_TRUE(taro.Sees(taro));
    EXPECT_TRUE(taro.Talk().Shows(HANAKO.name));
    EXPECT_TRUE(taro.Reports(CALL_STATE_TALKING));
    EXPECT_TRUE(taro.Desktop().Bus().IsScreenSaverInhibited());
    EXPECT_FALSE(taro.Main().IsShown() || hanako.CallPopup().IsShown());

    taro.HangUp();
    for (CPhone* phone : {&taro, &hanako}) {
        ASSERT_TRUE(phone->ReturnsToIdle());
        EXPECT_TRUE(phone->HearsNothing());
        EXPECT_FALSE(phone->Microphone().IsInUse());
        EXPECT_TRUE(Await([phone] { return !phone->Desktop().Bus().IsScreenSaverInhibited(); }));
    }
    EXPECT_THAT(taro.Profile().History(), testing::HasSubstr(HANAKO.Address()));

    hanako.Call(taro);
    ASSERT_TRUE(InTouch(taro, hanako));
    taro.HangUp();
    EXPECT_TRUE(taro.ReturnsToIdle() && hanako.ReturnsToIdle());
    EXPECT_THAT(taro.Profile().Log() + hanako.Profile().Log(), testing::Not(testing::HasSubstr("\tERR\t")));
}

TEST_F(Call, UnpluggedSoundDevicesGiveWayToTheDefaultOnesUntilTheyAreBack) {
    // The server's defaults are devices of the room that no phone has chosen, so that what each of them carries tells
    // which of Hanako's streams went there. Had Taro's been the defaults, his loudspeaker would get his voice by both
    // of Hanako's streams at once, and at some delays the two cancel out.
    constexpr int ROOM_HERTZ = 2100;
    CTestLoudspeaker& room = site.Sound().AddLoudspeaker("Room loudspeaker");
    site.Sound().AddMicrophone("Room microphone").Hum(ROOM_HERTZ);
    site.Sound().MakeDefault("Room loudspeaker");
    site.Sound().MakeDefault("Room microphone");
    const std::string loudspeaker = hanako.Profile().Get("PLAY_DEVICE");
    const std::string microphone = hanako.Profile().Get("REC_DEVICE");
    taro.Call(hanako);
    ASSERT_TRUE(InTouch(taro, hanako));
    for (const auto direction : {SoundDirection::Output, SoundDirection::Input}) {
        const auto streams = site.Sound().Streams(direction);
        EXPECT_EQ(std::ranges::count_if(streams, [](auto stream) { return stream["media.role"] == "phone"; }), 2);
    }

    site.Sound().Unplug(loudspeaker);
    site.Sound().Unplug(microphone);
    // Hanako's phone plays Taro's voice in the room, and sends Taro what the room's microphone hears.
    EXPECT_TRUE(room.Hears(TARO.hertz));
    taro.Loudspeaker().Forget();
    EXPECT_TRUE(taro.Loudspeaker().Hears(ROOM_HERTZ));

    site.Sound().Replug(loudspeaker);
    site.Sound().Replug(microphone);
    hanako.Microphone().Hum(HANAKO.hertz);
    // Each hears the other again on the chosen devices.
    EXPECT_TRUE(InTouch(taro, hanako));
    EXPECT_EQ(hanako.Profile().Get("PLAY_DEVICE"), loudspeaker);
    EXPECT_EQ(hanako.Profile().Get("REC_DEVICE"), microphone);
    EXPECT_THAT(hanako.Profile().Log(), testing::Not(testing::HasSubstr("\tERR\t")));
}

TEST_F(Call, ARemoteControlAloneAnswersHoldsHangsUpAndRefuses) {
    taro.Dial(hanako);
    ASSERT_TRUE(hanako.CallPopup().Appears());
    // Had any of these counted as the end key, there would be nothing left to answer.
    for (const Text noise : {"", "16x", "0x10", "4294967312", "16                                     7", "99"}) {
        hanako.SendToRemoteSocket(noise);
    }
    hanako.SendToRemoteSocket("15\n");
    ASSERT_TRUE(InTouch(taro, hanako));

    hanako.PressRemoteKey(REMOTE_KEY_TALK);
    ASSERT_TRUE(hanako.Reports(CALL_STATE_HOLD));
    hanako.PressRemoteKey(REMOTE_KEY_TALK);
    ASSERT_TRUE(InTouch(taro, hanako));

    hanako.PressRemoteKey(REMOTE_KEY_MENU);
    ASSERT_TRUE(hanako.Main().Appears() && hanako.Talk().Vanishes());
    hanako.PressRemoteKey(REMOTE_KEY_END);
    ASSERT_TRUE(taro.ReturnsToIdle() && hanako.ReturnsToIdle());

    taro.Dial(hanako);
    ASSERT_TRUE(hanako.CallPopup().Appears());
    hanako.PressRemoteKey(REMOTE_KEY_END);
    EXPECT_TRUE(hanako.CallPopup().Vanishes() && taro.ReturnsToIdle());
}

TEST_F(Call, TheTrayBlinksWhileItRingsAndAMissedCallLeavesANotice) {
    const auto icon = [&] { return hanako.Desktop().Screen().Screenshot(hanako.Desktop().TrayIcon()); };
    taro.Dial(hanako);
    ASSERT_TRUE(hanako.CallPopup().Appears());
    for (int blink = 0; blink < 3; ++blink) EXPECT_TRUE(Await([&, before = icon()] { return icon() != before; }));

    taro.Main().Click("終了");
    const CWindow notice = hanako.Window("着信がありました");
    ASSERT_TRUE(notice.Shows(TARO.name));
    notice.Click("閉じる");
    EXPECT_TRUE(notice.Vanishes() && hanako.ReturnsToIdle());
}

// The partner hears the ordinary close: no message that blames the network, nor one that the caller went offline.
TEST_F(Call, ExitDuringACallHangsUp) {
    taro.Call(hanako);
    ASSERT_TRUE(hanako.Hears(taro));
    taro.ChooseFromTrayMenu('x');
    EXPECT_EQ(taro.Process().ExitCode(), 0);
    EXPECT_TRUE(hanako.ReturnsToIdle() && hanako.ListsAsOnline(taro, false));
    EXPECT_FALSE(hanako.Message().IsShown());
}

}  // namespace
}  // namespace mirvale::test
