// The selection screen as a window of the desktop: the banner stays at its right edge, and it goes to the tray when it
// is closed. Where there is no tray, the taskbar and a right click on the window stand in for it. UI thread only.
#pragma once

#include "Mirvale2News/WndNewsBrowser.h"
#include "Mirvale2Vesperin/mainwindow/screen/MenuScreen.h"

namespace mirvale {

class CTray;

class CMainWindow final : public CMenuScreen {
public:
    CMainWindow(CPhoneCommands& commands, CTray& tray);
    ~CMainWindow() override;

    // Ends the start-up, during which the window stays out of sight whatever it is told.
    void Open(bool show);

    void Show() override;
    void Hide() override;
    bool IsShown() const override;

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ShowBanner(bool show);

    CTray& m_tray;
    bool m_bOpen = false;
    bool m_bPainted = false;
    CWndNewsBrowser m_wndNewsBrowser;
};

}  // namespace mirvale
