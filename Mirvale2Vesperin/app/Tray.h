// The icon in the desktop's tray, and its menu. UI thread only.
#pragma once

#include <QMenu>
#include <QSystemTrayIcon>

#include "Mirvale2Vesperin/mainwindow/PhoneViews.h"
#include "platform/Mailbox.h"

namespace mirvale {

class CTray {
public:
    // Each runs as a posted message, after the menu has closed.
    struct Commands {
        Task open, history, settings, exit;
    };

    explicit CTray(const Commands& commands);

    // A tray may come and go while the phone runs.
    static bool IsAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

    void Show(bool show) { m_icon.setVisible(show); }
    void SetIcon(TrayIcon icon);
    void PopUpMenu(QPoint place) { m_menu.popup(place); }

private:
    void AddCommand(const QString& text, const Task& command);

    CMailbox m_mailbox;
    QMenu m_menu;
    QSystemTrayIcon m_icon;
};

}  // namespace mirvale
