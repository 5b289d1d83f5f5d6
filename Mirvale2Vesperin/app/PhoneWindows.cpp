/*
 * Builds the phone's windows, hands them to the logic as one set of views, and carries out what
 * the logic asks of the desktop. Remote keys come in through OnRemoteKey(), and FacedWindow()
 * picks the one window to get them. The popups, the talk window and the dialogs are given the main
 * window when they are built, so it must be made before them.
 */
#include "Mirvale2Vesperin/app/PhoneWindows.h"

#include <QApplication>
#include <QScreen>

#include "Mirvale2Vesperin/app/Tray.h"
#include "Mirvale2Vesperin/mainwindow/SystemDevices.h"

namespace mirvale {

CPhoneWindows::CPhoneWindows(CClock& clock, CPhoneCommands& commands, CSystemDevices& devices, CTray& tray,
                             Task postExit)
    : m_tray(tray),
      m_postExit(std::move(postExit)),
      m_mainWindow(commands, tray),
      m_dlgTalk(commands, m_mainWindow, devices.m_audioDevice, clock),
      m_dlgPopupCall(commands, m_mainWindow),
      m_dlgPopupFile(commands, m_mainWindow),
      m_dlgPopupMissed(commands, m_mainWindow),
      m_dlgPopupRecord(commands, m_mainWindow),
      m_dialogs(clock, commands, devices, m_mainWindow) {}

PhoneViews CPhoneWindows::Views() {
    return {.menu = m_mainWindow,
            .talk = m_dlgTalk,
            .callPopup = m_dlgPopupCall,
            .filePopup = m_dlgPopupFile,
            .missedPopup = m_dlgPopupMissed,
            .recordPopup = m_dlgPopupRecord,
            .dialogs = m_dialogs,
            .desktop = *this};
}

void CPhoneWindows::OnRemoteKey(int key) {
    // Qt's own dialogs, such as the file chooser, are not skinned dialogs; the cast gives null for
    // them and the key is dropped.
    if (auto* window = dynamic_cast<CSkinnedDialog*>(FacedWindow())) window->OnRemoteKey(key);
}

// Whoever holds a remote control cannot move the focus, so the keys must also work while another program has it.
// A popup that waits for an answer lies above everything, whether or not the desktop has given it the focus.
QWidget* CPhoneWindows::FacedWindow() {
    for (QWidget* popup : {&m_dlgPopupCall, &m_dlgPopupRecord}) {
        if (popup->isVisible()) return popup;
    }
    QWidget* active = QApplication::activeWindow();
    const auto* skinned = dynamic_cast<CSkinnedDialog*>(active);
    // An active window that takes no remote keys falls through to the next candidates: modal
    // dialog, file popup, talk window, main window.
    if (skinned && skinned->isVisible() && skinned->TakesRemoteKeys()) return active;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (m_dlgPopupFile.isVisible()) return &m_dlgPopupFile;
    if (m_dlgTalk.isVisible() && !m_dlgTalk.isMinimized()) return &m_dlgTalk;
    return &m_mainWindow;
}

void CPhoneWindows::HideAll() {
    // Also reaches the chats and questions, which have no owner window.
    for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
}

void CPhoneWindows::SetTrayIcon(TrayIcon icon) {
    m_tray.SetIcon(icon);
}

void CPhoneWindows::ShowWaitCursor(bool show) {
    if (show) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        // Override cursors form a stack, so each true needs its own false: after two shows, one
        // restore still leaves the wait cursor.
        QApplication::restoreOverrideCursor();
    }
}

CDesktopView::Size CPhoneWindows::GetScreenSize() const {
    const QSize size = QApplication::primaryScreen()->size();
    return {size.width(), size.height()};
}

}  // namespace mirvale
