#include "Mirvale2Vesperin/app/Mirvale2VesperinDlg.h"

#include <QApplication>

#include "shared/Log.h"

namespace mirvale {

CMirvale2VesperinDlg::CMirvale2VesperinDlg(CClock& clock, const Path& dataFolder)
    : m_endSignals(OnExit),
      m_devices(clock),
      m_tray({.open = [this] { m_windows.MainWindow().Show(); },
              .history = [this] { m_dlgMenu.OnCommand(IDC_MENU_HISTORY); },
              .settings = [this] { m_dlgMenu.OnCommand(IDC_MENU_SETTING); },
              .exit = OnExit}),
      m_windows(clock, m_dlgMenu, m_devices, m_tray, [this] { m_mailbox.Post(OnExit); }),
      m_dlgMenu(clock, m_devices, m_windows.Views(), dataFolder),
      m_remoteKeys([this](int key) { m_windows.OnRemoteKey(key); }) {
    if (!m_remoteKeys.IsOpen()) WriteLogERR("CMirvale2VesperinDlg", "bind()", "リモコンの受信を開始できませんでした。");
}

int CMirvale2VesperinDlg::DoModal(bool show, const std::string& talkAddress) {
    // Inside the event loop, so that the exit command also ends a start-up that waits at a message box.
    m_mailbox.Post([&] { OnInitDialog(show, talkAddress); });
    QApplication::exec();
    DestroyWindow();
    return m_bStartFailed ? EXIT_FAILURE : EXIT_SUCCESS;
}

void CMirvale2VesperinDlg::OnInitDialog(bool show, const std::string& talkAddress) {
    m_tray.Show(true);
    m_bStartFailed = !m_dlgMenu.OnInitDialog();
    if (m_bStartFailed) return;
    m_windows.MainWindow().Open(show);
    if (!talkAddress.empty()) m_dlgMenu.CallAddress(talkAddress);
}

// Ends the loops of all open dialogs too. Each returns as cancelled, and the shutdown follows when the last handler
// has.
void CMirvale2VesperinDlg::OnExit() {
    QApplication::exit();
}

// The recorder may need a while to finish its file; the user need not look at dead windows meanwhile.
void CMirvale2VesperinDlg::DestroyWindow() {
    m_tray.Show(false);
    CPhoneWindows::HideAll();
    m_dlgMenu.DestroyWindow();
}

}  // namespace mirvale
