#include <QCoreApplication>
#include <QSlider>

#include "Mirvale2Vesperin/dialogs/DialogTalk.h"
#include "Mirvale2Vesperin/mainwindow/screen/MenuScreen.h"
#include "Mirvale2Vesperin/resources/Artwork.h"
#include "MirvaleCommon/devices/AudioDevice.h"
#include "MirvaleCommon/devices/PictureSurface.h"
#include "shared/Settings.h"
#include "tests/Mirvale2Vesperin/skins/SkinTest.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestSoundServer.h"

namespace mirvale::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class TalkWindow : public SkinTest {
protected:
    // Takes the area in window coordinates. The format matches that of Picture below, so the two
    // can be compared directly.
    QImage Look(const QRect& area) { return talk.grab(area).toImage().convertToFormat(QImage::Format_RGB32); }

    static QImage Picture(int id) {
        return MirvaleBitmaps().Pixmap(id, 1).toImage().convertToFormat(QImage::Format_RGB32);
    }

    CManualClock clock;
    CAudioDevice audio;
    CMenuScreen menu{phone};
    // Declared last because it is given all the others: it is built after them and destroyed
    // before them.
    CDialogTalk talk{phone, menu, audio, clock};
};

TEST_F(TalkWindow, EveryModeHasItsSizeAndItsOwnPlaceholders) {
    // With four panes a gap of one pixel lies between them: slot 3 starts at 344 = 23 + 320 + 1
    // and 318 = 77 + 240 + 1. The hold picture goes with the size of the pane, so 141 serves both
    // layouts that have 320 by 240.
    const struct {
        DspMode mode;
        bool single;
        QSize window;
        int slot;
        QRect pane;
        int holdPicture;
    } cases[] = {
        {DSP_MODE_BASE, true, {600, 440}, 0, {24, 71, 320, 240}, 141},
        {DSP_MODE_640, true, {911, 694}, 0, {23, 77, 640, 480}, 301},
        {DSP_MODE_480, true, {747, 530}, 0, {20, 64, 480, 360}, 397},
        {DSP_MODE_640, false, {911, 694}, 3, {344, 318, 320, 240}, 141},
        {DSP_MODE_480, false, {747, 530}, 2, {20, 245, 240, 180}, 402},
    };
    talk.ShowRecordButton(true);
    talk.Show();
    for (const auto& layout : cases) {
        // The distance from the start of the table is the number of the row.
        SCOPED_TRACE(&layout - cases);
        talk.SetSingleLayout(layout.single);
        talk.SetDspMode(layout.mode);
        // Slots run from 0 to 3. The numbers -1 and 4 lie just outside and must change nothing.
        for (const int slot : {layout.slot, -1, 4}) talk.SetSlotImage(slot, SLOT_IMAGE_HOLD);
        EXPECT_EQ(talk.size(), layout.window);
        EXPECT_EQ(Look(layout.pane), Picture(layout.holdPicture));
        ExpectTidy(talk);
    }
}

TEST_F(TalkWindow, FollowsTheStoredSizeAndTheOwnPictureSetting) {
    talk.Show();
    // Writes the stored setting, which the window reads when asked for DSP_MODE_STORED. A stored 2
    // gives the 747 wide window.
    SetDspMode(2);
    SetCapVisible(1);
    talk.SetDspMode(DSP_MODE_STORED);
    EXPECT_EQ(talk.width(), 747);
    EXPECT_EQ(talk.GetOwnPane()->Size(), (PictureSize{160, 120}));

    // No known mode has this number, so the window falls back to the basic size of 600.
    SetDspMode(7);
    SetCapVisible(0);
    talk.SetDspMode(DSP_MODE_STORED);
    EXPECT_EQ(talk.width(), 600);
    EXPECT_TRUE(talk.GetOwnPane()->Size().IsEmpty());
}

TEST_F(TalkWindow, TheLastCallsPictureNeverGreetsTheNext) {
    const QRect pane(24, 71, 320, 240);
    talk.ShowTalkControls();
    talk.Show();
    talk.GetSlotPane(0)->Present({{320, 240}, std::vector(320 * 240, MakeScreenColour(255, 0, 0)), {}});
    // The pane shows a presented picture a little later, hence the wait.
    ASSERT_TRUE(Eventually([&] { return Look(pane).pixelColor(5, 5) == Qt::red; }));

    Click(talk, "電話帳へ");
    EXPECT_TRUE(menu.IsShown() && talk.isHidden());
    talk.Show();
    // Going to the phone book and back is not the end of the call, so the picture must still be
    // there.
    EXPECT_EQ(Look(pane).pixelColor(5, 5), Qt::red) << "a look at the phone book keeps it";

    // Unlike the visit to the phone book, this ends with the idle picture set, and no trace of red
    // may remain in the whole pane.
    talk.Hide();
    talk.SetSlotImage(0, SLOT_IMAGE_IDLE);
    talk.Show();
    EXPECT_EQ(Look(pane), Picture(SLOT_IMAGE_IDLE));
}

// The partner's last picture is decoded while the call goes on hold, and reaches the pane only after the hold picture.
TEST_F(TalkWindow, APictureOnItsWayWhenTheCallIsHeldLeavesTheHoldPicture) {
    const QRect pane(24, 71, 320, 240);
    const auto present = [&](QColor colour) {
        const ScreenColour pixel = MakeScreenColour(colour.red(), colour.green(), colour.blue());
        talk.GetSlotPane(0)->Present({{320, 240}, std::vector(320 * 240, pixel), {}});
    };
    talk.ShowTalkControls();
    talk.Show();
    present(Qt::red);
    ASSERT_TRUE(Eventually([&] { return Look(pane).pixelColor(5, 5) == Qt::red; }));

    // Not waited for: this picture is still on its way when the call is held.
    present(Qt::green);
    talk.HoldPictures(true);
    talk.SetSlotImage(0, SLOT_IMAGE_HOLD);
    // Also tries a picture that comes after the hold began.
    present(Qt::blue);
    // Delivers whatever is queued, so that a late picture would have overwritten the hold picture
    // by the time of the look.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Look(pane), Picture(SLOT_IMAGE_HOLD));

    // Pictures must be let through again before the next one is presented, or it would be dropped
    // like the blue one.
    talk.HoldPictures(false);
    talk.SetSlotImage(0, SLOT_IMAGE_TALKING);
    present(Qt::red);
    EXPECT_TRUE(Eventually([&] { return Look(pane).pixelColor(5, 5) == Qt::red; })) << "the talk goes on";
}

TEST_F(TalkWindow, ButtonsAndRemoteKeysReachThePhoneAndEnterOnlyTheFocusedButton) {
    // The lookup throws for a hidden button, so the record button has to be shown first.
    talk.ShowRecordButton(true);
    Activate(talk);
    for (const Text name : {"転送", "録画", "保留", "チャット", "終了"}) Click(talk, name);
    EXPECT_THAT(phone.Take(), ElementsAre("command 1008", "record", "command 1005", "chat", "command 1001"));

    // The last click left the focus on the end button, which Return presses once more.
    Type(talk, Qt::Key_Return);
    EXPECT_THAT(phone.Take(), ElementsAre("command 1001"));
    // With the focus on the window itself, neither key may press a button or close it.
    talk.setFocus();
    Type(talk, Qt::Key_Return);
    Type(talk, Qt::Key_Escape);
    EXPECT_TRUE(talk.isVisible());
    // During a talk this key means hold. Pressed again with that button disabled it does nothing,
    // so three keys leave two commands.
    talk.OnRemoteKey(REMOTE_KEY_TALK);
    talk.EnableButton(IDC_TALK_HOLD, false);
    talk.OnRemoteKey(REMOTE_KEY_TALK);
    talk.OnRemoteKey(REMOTE_KEY_END);
    EXPECT_THAT(phone.Take(), ElementsAre("command 1005", "command 1001"));
}

TEST_F(TalkWindow, RecordingMarksFollowTheClock) {
    const QRect indicator(414, 328, 120, 24);
    const QImage off = Look(indicator);
    talk.SetPartnerRecording(true);
    const QImage first = Look(indicator);
    clock.Advance(1s);
    const QImage second = Look(indicator);
    clock.Advance(1s);
    // The mark alternates between two looks, both unlike the idle one, and is back at the first
    // after two seconds.
    EXPECT_TRUE(first != off && second != off && first != second && Look(indicator) == first);
    talk.SetPartnerRecording(false);
    // Lets time pass after the end, to show that no leftover tick paints the mark again.
    clock.Advance(1s);
    EXPECT_EQ(Look(indicator), off);

    talk.StartRecordMarkTimer();
    clock.Advance(600ms);
    // A second start leaves the running count alone: 600 ms and 600 ms make 1.2 s and one mark.
    // Starting afresh would give two equal stretches and never a single mark.
    talk.StartRecordMarkTimer();
    clock.Advance(600ms);
    EXPECT_THAT(phone.Take(), ElementsAre("update mark"));
    talk.StopRecordMarkTimer();
    clock.Advance(5s);
    EXPECT_THAT(phone.Take(), IsEmpty());
}

TEST_F(TalkWindow, TheSliderSetsTheVolumeOfTheLoudspeakerChosenSinceTheStart) {
    CTestSoundServer sound;
    sound.AddLoudspeaker("Desk");
    // The window already exists when the loudspeaker is chosen, so it must look up the device
    // later than in its constructor.
    SetPlayDevice("Desk");
    const auto mixer = audio.MixerOpen("Desk", CAudioDevice::MIXER_TYPE_PLAY).value_or(CAudioDevice::T_MIXER());
    ASSERT_TRUE(audio.MixerSetVolume(mixer, mixer.dwMaximum / 2));

    talk.Show();
    // The slider uses the mixer's own units and takes over the volume that it finds.
    EXPECT_NEAR(talk.findChild<QSlider*>()->value(), mixer.dwMaximum * 0.5, 2);
    // Page down is the louder key: it adds a fifth of the maximum, from 0.5 to 0.7, and page up
    // takes it off again.
    talk.OnRemoteKey(REMOTE_KEY_PAGE_DOWN);
    EXPECT_NEAR(audio.MixerGetVolume(mixer).value_or(0), mixer.dwMaximum * 0.7, 4);
    talk.OnRemoteKey(REMOTE_KEY_PAGE_UP);
    EXPECT_NEAR(audio.MixerGetVolume(mixer).value_or(0), mixer.dwMaximum * 0.5, 4);
}

}  // namespace
}  // namespace mirvale::test
