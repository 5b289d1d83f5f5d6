// Owns every window of the phone, and is the desktop to its logic. UI thread only.
#pragma once

#include "Mirvale2Vesperin/app/MainWindow.h"
#include "Mirvale2Vesperin/app/PhoneDialogs.h"
#include "Mirvale2Vesperin/dialogs/DialogPopup.h"
#include "Mirvale2Vesperin/dialogs/DialogTalk.h"
#include "platform/desktop/ScreenSaver.h"

namespace mirvale {

class CPhoneWindows final : public CDesktopView {
public:
    // All start hidden, and `commands` is not used before the user does something.
    CPhoneWindows(CClock& clock, CPhoneCommands& commands, CSystemDevices& devices, CTray& tray, Task postExit);

    PhoneViews Views();
    CMainWindow& MainWindow() { return m_mainWindow; }

    // WM_REMOTE_KEY: goes to the window that the user faces.
    void OnRemoteKey(int key);
    static void HideAll();

    void SetTrayIcon(TrayIcon icon) override;
    void InhibitScreenSaver(bool inhibit) override { m_screenSaver.Inhibit(inhibit); }
    void ShowWaitCursor(bool show) override;
    Size GetScreenSize() const override;
    void PostExit() override { m_postExit(); }

private:
    QWidget* FacedWindow();

    CTray& m_tray;
    Task m_postExit;
    CScreenSaver m_screenSaver{"Mirvale", "カメラを使用しています"};

    CMainWindow m_mainWindow;
    CDialogTalk m_dlgTalk;
    CDialogPopup m_dlgPopupCall;
    CDialogPopup m_dlgPopupFile;
    CDialogPopup m_dlgPopupMissed;
    CDialogPopup m_dlgPopupRecord;
    CPhoneDialogs m_dialogs;
};

}  // namespace mirvale
