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

}  // namespace
}  // namespace mirvale::test
