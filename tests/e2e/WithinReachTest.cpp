// What a user must see and reach: messages in front, one box for one cause, every control on a small screen, the
// keyboard alone, and presence at a glance.
#include "tests/e2e/harness/SiteTest.h"

namespace mirvale::test {
namespace {

using WithinReach = CSiteTest;

// In front of every other window of the desktop, and with the keyboard.
bool IsInFront(const CPhone& phone, const CWindow& window) {
    return Await([&] {
        const std::optional<ScreenWindow> found = window.Find();
        const std::vector<ScreenWindow> windows = phone.Desktop().Screen().Windows();
        return found && !windows.empty() && windows.front().id == found->id &&
               phone.Desktop().Screen().ActiveWindow() == found->id;
    });
}

std::string Stacking(const CPhone& phone) {
    std::string text = Format("active %u:", phone.Desktop().Screen().ActiveWindow());
    for (const ScreenWindow& window : phone.Desktop().Screen().Windows()) {
        text += Format(" \"%s\" %u%s", window.title.c_str(), window.id, window.minimised ? " (minimised)" : "");
    }
    return text;
}

TEST_F(WithinReach, TheMessageThatEndsACallComesToTheFront) {
    CPhone& taro = site.AddPhone(TARO);
    CPhone& hanako = site.AddPhone(HANAKO);
    site.StartPhones();
    taro.Call(hanako);
    ASSERT_TRUE(InTouch(taro, hanako));

    site.Gateway().Kill();
    for (CPhone* phone : {&taro, &hanako}) {
        ASSERT_TRUE(phone->Message().Shows("接続先がオフラインになりました。"));
        EXPECT_TRUE(IsInFront(*phone, phone->Message())) << Stacking(*phone);
        phone->Message().Press("Return");
        EXPECT_TRUE(phone->Message().Vanishes());
    }
}

TEST_F(WithinReach, ByTheKeyboardACallIsAnsweredAndAChatWindowTakesTextAgain) {
    CPhone& taro = site.AddPhone(TARO);
    CPhone& hanako = site.AddPhone(HANAKO);
    site.StartPhones();
    taro.Dial(hanako);
    ASSERT_TRUE(hanako.CallPopup().Appears());
    ASSERT_TRUE(IsInFront(hanako, hanako.CallPopup()));
    // Straight to the desktop, which gives the keys to whichever window has the focus.
    hanako.Desktop().Press("Tab");
    hanako.Desktop().Press("Return");
    ASSERT_TRUE(taro.Talk().Appears() && hanako.Talk().Appears());

    const CWindow chat = hanako.Window(TARO.name);
    for (int time = 0; time < 2; ++time) {
        hanako.Talk().Click("チャット");
        ASSERT_TRUE(IsInFront(hanako, chat));
        hanako.Desktop().Type(time == 0 ? "first" : "again");
        EXPECT_TRUE(chat.Has([&](const Control& control) {
            return control.name == "メッセージ" && control.text == (time == 0 ? "first" : "firstagain");
        }));
        chat.Click("閉じる");
        ASSERT_TRUE(chat.Vanishes());
    }
}

// Turns the mouse wheel over the window until the control is in sight, and clicks it.
void ScrollToAndClick(const CPhone& phone, const CWindow& window, Text name) {
    const auto inSight = [&] {
        const std::vector<Control> controls = window.Controls();
        return !controls.empty() && std::ranges::any_of(controls, [&](const Control& control) {
            return control.name == name && controls.front().place.contains(control.place);
        });
    };
    Require(std::string(name) + " in sight", [&] {
        if (inSight()) return true;
        // Over the scroll bar: over a list, the wheel would choose another entry.
        const QRect place = window.Activate().place;
        phone.Desktop().Scroll({place.right() - 3, place.center().y()}, 3);
        return false;
    });
    window.Click(name);
}

bool IsWithinTheScreen(const CPhone& phone, const CWindow& window) {
    return Await([&] {
        const std::optional<ScreenWindow> found = window.Find();
        return found && phone.Desktop().Screen().Area().contains(found->frame);
    });
}

std::string Describe(const QRect& rect) {
    return Format("%d,%d %dx%d", rect.x(), rect.y(), rect.width(), rect.height());
}

std::string Placement(const CPhone& phone, const CWindow& window) {
    const std::optional<ScreenWindow> found = window.Find();
    return "screen " + Describe(phone.Desktop().Screen().Area()) + (found ? ", frame " + Describe(found->frame) : "");
}

class SmallScreen : public CSiteTest, public testing::WithParamInterface<std::pair<QSize, int>> {
protected:
    SmallScreen() { taro.SetVariable("QT_SCALE_FACTOR", std::to_string(GetParam().second)); }

    CPhone& taro = site.AddPhone(TARO, {.size = GetParam().first});
};

constexpr QRect EDIT_BUTTON{34, 184, 90, 38};
constexpr QRect SETTING_BUTTON{34, 270, 90, 39};

// A screen reader is told the places of controls in pixels of the program, which differ from the screen's at a scale
// other than 1, so there the keyboard closes the dialogs.
TEST_P(SmallScreen, TheSettingsAndTheEditorFitAndEveryButtonCanBeReached) {
    const bool mouse = GetParam().second == 1;
    const int scale = GetParam().second;
    taro.Start();
    struct Dialog {
        Text button;
        QRect place;
        Text title;
        Text closer;
    };
    // Logged in, the settings show their recording settings too, and are at their largest.
    for (const auto& [button, place, title, closer] : {Dialog{"設定", SETTING_BUTTON, "設定", "キャンセル"},
                                                       Dialog{"編集", EDIT_BUTTON, "電話帳の編集", "閉じる"}}) {
        mouse ? taro.Main().Click(button) : taro.Main().Click(place.center() * scale);
        const CWindow dialog = taro.Window(title);
        ASSERT_TRUE(dialog.Appears()) << title;
        EXPECT_TRUE(IsWithinTheScreen(taro, dialog)) << title << ": " << Placement(taro, dialog);
        mouse ? ScrollToAndClick(taro, dialog, closer) : dialog.Press("Escape");
        ASSERT_TRUE(dialog.Vanishes()) << title;
    }
}

TEST_F(WithinReach, TheLargeInCallWindowGivesWayOnASmallScreen) {
    CPhone& taro = site.AddPhone(TARO, {.size = {1024, 600}});
    CPhone& hanako = site.AddPhone(HANAKO);
    taro.Profile().Set("DSP_MODE", "1");
    site.StartPhones();
    hanako.Call(taro);
    EXPECT_TRUE(IsWithinTheScreen(taro, taro.Talk()));
    taro.Talk().Click("終了");
    EXPECT_TRUE(taro.ReturnsToIdle() && hanako.ReturnsToIdle());
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallScreen,
                         testing::Values(std::pair(QSize(1024, 600), 1), std::pair(QSize(2560, 1440), 2)));

}  // namespace
}  // namespace mirvale::test
