// The shell: never seen, it holds the phone's logic, devices and windows together, and takes what reaches the program
// from outside its windows: the tray's commands, the remote control and the signals to end. UI thread only.
#pragma once

#include "Mirvale2Vesperin/app/PhoneWindows.h"
#include "Mirvale2Vesperin/app/Tray.h"
#include "Mirvale2Vesperin/mainwindow/DialogMenu.h"
#include "Mirvale2Vesperin/mainwindow/SystemDevices.h"
#include "platform/desktop/EndSignals.h"
#include "platform/desktop/RemoteKeySocket.h"

namespace mirvale {

class CMirvale2VesperinDlg {
public:
    CMirvale2VesperinDlg(CClock& clock, const Path& dataFolder);

    // Runs the phone from start-up to shutdown and returns the program's exit code. An empty address is no call.
    int DoModal(bool show, const std::string& talkAddress);

private:
    void OnInitDialog(bool show, const std::string& talkAddress);
    void DestroyWindow();
    static void OnExit();

    bool m_bStartFailed = false;
    CEndSignals m_endSignals;
    CSystemDevices m_devices;
    CTray m_tray;
    // The windows and the logic know each other, and neither calls the other while it is made or destroyed.
    CPhoneWindows m_windows;
    CDialogMenu m_dlgMenu;
    CRemoteKeySocket m_remoteKeys;
    CMailbox m_mailbox;
};

}  // namespace mirvale
