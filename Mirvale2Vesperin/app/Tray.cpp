/*
 * Builds the tray icon and its menu, and sends the commands of both through m_mailbox, so that
 * they run from the event loop and not inside the menu's or the icon's signal.
 */
#include "Mirvale2Vesperin/app/Tray.h"

#include "Mirvale2Vesperin/resources/Artwork.h"

namespace mirvale {
namespace {

// In the order of TrayIcon.
constexpr IconId ICONS[] = {IDI_MIRVALE, IDI_TRAY_BLINK_1, IDI_TRAY_BLINK_2};

}  // namespace

CTray::CTray(const Commands& commands) {
    AddCommand("Mirvaleを開く(&O)", commands.open);
    AddCommand("履歴(&H)", commands.history);
    AddCommand("設定(&S)", commands.settings);
    m_menu.addSeparator();
    AddCommand("終了(&X)", commands.exit);

    SetIcon(TrayIcon::Normal);
    m_icon.setToolTip("Mirvale");
    m_icon.setContextMenu(&m_menu);
    // The task is captured by value, since the caller's Commands may be a temporary. Trigger is a
    // plain click; the context menu needs no handler here.
    QObject::connect(&m_icon, &QSystemTrayIcon::activated, [this, open = commands.open](auto reason) {
        if (reason == QSystemTrayIcon::Trigger) m_mailbox.Post(open);
    });
}

void CTray::SetIcon(TrayIcon icon) {
    m_icon.setIcon(LoadIcon(ICONS[static_cast<std::size_t>(icon)]));
}

void CTray::AddCommand(const QString& text, const Task& command) {
    m_menu.addAction(text, &m_menu, [this, command] { m_mailbox.Post(command); });
}

}  // namespace mirvale
