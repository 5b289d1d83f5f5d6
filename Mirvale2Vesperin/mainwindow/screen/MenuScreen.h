// The main window as the user sees it: the status text, a page of a phone book and the buttons around it. It decides
// nothing; every press goes to the phone. UI thread only.
#pragma once

#include <array>
#include <map>

#include "Mirvale2Vesperin/dialogs/SkinnedDialog.h"
#include "Mirvale2Vesperin/mainwindow/PhoneViews.h"

namespace mirvale {

class CCustomStatic;

class CMenuScreen : public CSkinnedDialog, public CMenuView {
public:
    // Hidden, and centred on the screen. `commands` is not used before the user does something.
    explicit CMenuScreen(CPhoneCommands& commands);

    // Has the pictures of its first appearance painted while the program goes on starting.
    static void PreparePictures();

    void Show() override { RestoreBehindMessages(); }
    void Hide() override { hide(); }
    bool IsShown() const override { return isVisible(); }
    void SetCaption(Text caption) override;
    void SetStatusText(Text text) override;
    void EnableButton(MenuButton button, bool enable) override;
    void ShowBackButton(bool show) override;
    void ShowPage(const BookPage& page) override;

    void OnRemoteKey(int key) override;
    // The close box of the title bar.
    void reject() override { m_commands.OnCancel(); }

protected:
    void PaintOverSkin(QPainter& painter) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void LoadSkins();
    void CreateFixedButtons();
    void CreatePageControls();
    void LayoutControls();
    void DrawPage(const BookPage& before);
    void DrawPageButton(CCustomButton& button, const ButtonArt& art, const PageButton& now, const PageButton& before);

    CPhoneCommands& m_commands;
    std::map<MenuButton, CCustomButton*> m_buttons;
    std::array<CCustomButton*, BookPage::MAIN_BUTTONS> m_btnMain{};
    std::array<CCustomButton*, BookPage::SUB_BUTTONS> m_btnSub{};
    CCustomStatic* m_staticSubBase;
    CCustomStatic* m_staticGroupText;
    QString m_strStatusText;
    BookPage m_page;
};

}  // namespace mirvale
