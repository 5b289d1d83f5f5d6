// A real CDialogMenu with a clock and a data folder of its own, and the user in front of it. The settings are the
// process's, so all phones share them; each takes its address and name from there as it starts.
#pragma once

#include "Mirvale2Vesperin/mainwindow/DialogMenu.h"
#include "tests/Mirvale2Vesperin/logic/site/Devices.h"
#include "tests/Mirvale2Vesperin/logic/site/Windows.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestHome.h"

namespace mirvale::test {

struct User {
    Text id, name;

    std::string Address() const;
};

inline constexpr User TARO{"taro", "太郎"}, HANAKO{"hanako", "花子"}, JIRO{"jiro", "次郎"}, YUKI{"yuki", "雪"},
    KEN{"ken", "健"}, MIKA{"mika", "美香"}, STRANGER{"stranger", "他人"};
// Both books of every phone list these, and the common one also a group of Jiro and Yuki.
inline constexpr std::array USERS{TARO, HANAKO, JIRO, YUKI, KEN, MIKA, STRANGER};
inline constexpr Text GROUP_NAME = "営業";

class CPhone {
public:
    explicit CPhone(const User& user);

    // As after an earlier start on which the user has been through the settings.
    void Start();
    void Exit();

    CDialogMenu& Logic() const { return *m_logic; }
    const CCall& Call() const { return m_logic->GetCall(); }
    CallState State() const { return Call().State(); }
    bool IsOnline() const { return menu.caption.ends_with("(オンライン)"); }
    const Path& Folder() const { return m_folder.Get(); }
    // One line an item, oldest first: its kind, its name and, if there was any, the time talked.
    Texts History() const;

    // What the user does. Each returns when the site has settled; a button that cannot be pressed throws.
    bool CanPress(MenuButton button);
    void Press(MenuButton button);
    void Choose(Text caption, MenuButton book = IDC_MENU_MY_BOOK);
    void Dial(Text caption, MenuButton book = IDC_MENU_MY_BOOK);
    // Every question that is open without waiting, such as whether to let somebody into the talk.
    void AnswerQuestions(bool yes);

    const std::string address, name;
    CManualClock clock;
    CDevices devices;
    CMenu menu;
    CTalkWindow talk;
    CPopup callPopup, filePopup, missedPopup, recordPopup;
    CDialogs dialogs;
    CDesktop desktop;

private:
    CTempFolder m_folder;
    std::unique_ptr<CDialogMenu> m_logic;
};

}  // namespace mirvale::test
