/*
 * Tests the popup, the confirmation box and the error box that appear over the menu. Popups and
 * errors answer through the recorded phone commands, whereas a confirmation answers through its
 * dialog result. Several tests are about input that must not count as an answer, such as keys
 * typed as a popup appears or an early click on a guarded question.
 */
#include <QLabel>
#include <QProgressBar>

#include "Mirvale2Vesperin/dialogs/DialogConfirm.h"
#include "Mirvale2Vesperin/dialogs/DialogError.h"
#include "Mirvale2Vesperin/dialogs/DialogPopup.h"
#include "Mirvale2Vesperin/mainwindow/screen/MenuScreen.h"
#include "tests/Mirvale2Vesperin/skins/SkinTest.h"

namespace mirvale::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Names = std::vector<std::string>;

class Notices : public SkinTest {
protected:
    // Shares the recorder with the dialogs, so a command from either ends up in the same list.
    CMenuScreen menu{phone};
};

TEST_F(Notices, EachPopupModeHasItsButtonsAndCommands) {
    // One row for each mode. An empty accepted list means that the talk key closes the popup
    // without asking anything of the phone.
    const struct {
        PopupMode mode;
        const char* caption;
        Names buttons;
        Names accepted;
        std::string refused;
    } cases[] = {
        {POPUP_MODE_INCOMING, "着信中", {"通話", "拒否"}, {"post 1000"}, "post 1001"},
        {POPUP_MODE_EX_INCOMING, "内線着信中", {"内線", "拒否"}, {"post 1006"}, "post 1001"},
        {POPUP_MODE_FILE_REQUEST, "ファイル転送", {"ファイル転送", "拒否"}, {"post 1009"}, "post 1001"},
        {POPUP_MODE_FILE_PROGRESS, "ファイル転送", {"終了"}, {}, "post 1001"},
        {POPUP_MODE_MISSED, "着信がありました", {"閉じる"}, {}, "post 1001"},
        {POPUP_MODE_RECORD_REQUEST, "録画確認", {"録画", "拒否"}, {"accept recording"}, "refuse recording"},
        {POPUP_MODE_RECORD_WAIT, "録画確認", {"終了"}, {}, "cancel recording"},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.mode);
        // Starts hidden, so that the last check of the round can tell whether the popup brought
        // the menu back.
        menu.Hide();
        CDialogPopup popup(phone, menu);
        popup.Show(expected.mode, "text");
        EXPECT_EQ(popup.windowTitle(), expected.caption);
        // Compares the order of the buttons as well as their names.
        EXPECT_EQ(ShownNames(popup), expected.buttons);
        ExpectTidy(popup);

        // The end key comes first because it leaves the popup open, while the talk key hides it.
        popup.OnRemoteKey(REMOTE_KEY_END);
        EXPECT_THAT(phone.Take(), ElementsAre(expected.refused));
        EXPECT_TRUE(popup.isVisible());
        popup.OnRemoteKey(REMOTE_KEY_TALK);
        EXPECT_EQ(phone.Take(), expected.accepted);
        EXPECT_FALSE(popup.isVisible());
        // Relies on the order of the modes: those up to POPUP_MODE_FILE_REQUEST bring back the
        // menu, the later ones leave it hidden.
        EXPECT_EQ(menu.IsShown(), expected.mode <= POPUP_MODE_FILE_REQUEST);
    }
}

TEST_F(Notices, TypingDoesNotAnswerACall) {
    CDialogPopup popup(phone, menu);
    popup.Show(POPUP_MODE_INCOMING, "first call");
    // Answering the first call leaves the popup used and its talk button clicked. The second call
    // must not inherit that focus.
    Click(popup, "通話");
    phone.Take();

    popup.Show(POPUP_MODE_INCOMING, "second call");
    Activate(popup);
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape}) Type(popup, key);
    EXPECT_THAT(phone.Take(), IsEmpty());
    EXPECT_TRUE(popup.isVisible());

    // A deliberate Tab puts the focus on the first button, and from then on Space does answer.
    Type(popup, Qt::Key_Tab);
    Type(popup, Qt::Key_Space);
    EXPECT_THAT(phone.Take(), ElementsAre("post 1000"));
}

TEST_F(Notices, ProgressStartsAgainWithEachTransfer) {
    CDialogPopup popup(phone, menu);
    const auto& bar = *popup.findChild<QProgressBar*>();
    popup.Show(POPUP_MODE_FILE_PROGRESS, "");
    popup.SetProgressRange(0, 626);
    // QProgressBar ignores a value beyond its range, so the popup itself has to bring 700 down to
    // 626 for the bar to end full.
    popup.SetProgressPos(700);
    EXPECT_EQ(bar.value(), 626);
    popup.Show(POPUP_MODE_FILE_PROGRESS, "");
    EXPECT_EQ(bar.value(), 0);
}

TEST_F(Notices, ConfirmationTakesMouseKeyboardAndRemoteControl) {
    // Return alone means yes. After one Tab the focus is on the other button, and the same key
    // means no.
    const std::pair<std::function<void(CDialogConfirm&)>, bool> cases[] = {
        {[](auto& box) { Click(box, "はい"); }, true},
        {[](auto& box) { Click(box, "いいえ"); }, false},
        {[](auto& box) { Type(box, Qt::Key_Return); }, true},
        {[](auto& box) { Type(box, Qt::Key_Escape); }, false},
        {[](auto& box) { Type(box, Qt::Key_Tab), Type(box, Qt::Key_Return); }, false},
        {[](auto& box) { box.OnRemoteKey(REMOTE_KEY_TALK); }, true},
        {[](auto& box) { box.OnRemoteKey(REMOTE_KEY_END); }, false},
    };
    for (const auto& [answer, yes] : cases) {
        // A new box for each case, since an answer closes it and leaves its result behind.
        CDialogConfirm box(&menu, "よろしいですか？");
        Activate(box);
        answer(box);
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(box.result() == QDialog::Accepted, yes);
    }
}

// Somebody else chose the moment at which this question appeared, perhaps under a click meant for another window.
TEST_F(Notices, GuardedQuestionSaysNoToKeysAndRemoteAndYesOnlyToAClickOnceArmed) {
    // The click comes straight after the box is shown, when the yes button is not yet enabled. The
    // lookup still finds it, as it leaves out hidden buttons but not disabled ones.
    const std::function<void(CDialogConfirm&)> noes[] = {
        [](auto& box) { Click(box, "はい"); },
        [](auto& box) { Type(box, Qt::Key_Return); },
        [](auto& box) { Type(box, Qt::Key_Space); },
        [](auto& box) { box.OnRemoteKey(REMOTE_KEY_TALK); },
    };
    for (const auto& answer : noes) {
        CDialogConfirm box(&menu, "参加させますか？", CDialogConfirm::Kind::Guarded);
        Activate(box);
        answer(box);
        EXPECT_NE(box.result(), QDialog::Accepted);
    }

    CDialogConfirm box(&menu, "参加させますか？", CDialogConfirm::Kind::Guarded);
    Activate(box);
    // The button arms itself after a while, so the test waits for it instead of clicking at once.
    ASSERT_TRUE(Eventually([&] { return Button(box, "はい").isEnabled(); }));
    Click(box, "はい");
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

TEST_F(Notices, OnlyARecorderErrorCanBeRetriedAndNoMessageIsMarkup) {
    // The message looks like an HTML tag, which a label left to guess its format would render
    // instead of showing.
    CDialogError plain(&menu, phone, "<img src='x'>", CDialogViews::NO_RETRY);
    plain.show();
    EXPECT_THAT(ShownNames(plain), ElementsAre("閉じる"));
    // With the retry button gone, the remaining one must move to the middle, give or take a pixel
    // of rounding.
    EXPECT_NEAR(Button(plain, "閉じる").geometry().center().x(), plain.rect().center().x(), 1);
    for (const QLabel* label : plain.findChildren<QLabel*>())
        EXPECT_TRUE(label->text().isEmpty() || label->textFormat() == Qt::PlainText);

    // The code 3 is handed back to the phone unchanged when the user asks for another try.
    CDialogError recorder(&menu, phone, "録画できません。", 3);
    recorder.show();
    Click(recorder, "再実行");
    EXPECT_THAT(phone.Take(), ElementsAre("restart recorder 3"));
    EXPECT_FALSE(recorder.isVisible());
}

}  // namespace
}  // namespace mirvale::test
