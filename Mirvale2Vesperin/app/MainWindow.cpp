#include "Mirvale2Vesperin/app/MainWindow.h"

#include <QContextMenuEvent>

#include "Mirvale2Vesperin/app/Tray.h"
#include "platform/desktop/WindowSystem.h"
#include "shared/SiteConfig.h"

namespace mirvale {
namespace {

constexpr QRect BANNER_RECT = Edges(10, 20, 195, 240);

std::string BannerUrl() {
    const std::string host = GetServiceValue("BANNER_HOST");
    return host.empty() ? host : host + "/Mirvale2Advertisement/mirvalebanner.html";
}

}  // namespace

CMainWindow::CMainWindow(CPhoneCommands& commands, CTray& tray) : CMenuScreen(commands), m_tray(tray) {
    // Dialogs need the window as their owner even if it has never been shown.
    create();
}

CMainWindow::~CMainWindow() {
    m_wndNewsBrowser.DestroyWindow();
}

void CMainWindow::Open(bool show) {
    m_bOpen = true;
    m_wndNewsBrowser.Create(BannerUrl(), JOIN_RIGHT, BANNER_RECT, this);
    show ? Show() : Hide();
}

void CMainWindow::Show() {
    if (m_bOpen) CMenuScreen::Show();
}

void CMainWindow::Hide() {
    if (!m_bOpen || CTray::IsAvailable()) {
        hide();
    } else {
        showMinimized();
    }
}

bool CMainWindow::IsShown() const {
    return isVisible() && (!isMinimized() || CTray::IsAvailable());
}

bool CMainWindow::event(QEvent* event) {
    const bool handled = CMenuScreen::event(event);
    switch (event->type()) {
    case QEvent::Show:
        if (!event->spontaneous() && CTray::IsAvailable()) KeepOffTaskbar(winId());
        [[fallthrough]];
    case QEvent::WindowStateChange: ShowBanner(isVisible() && !isMinimized()); break;
    // The banner follows the first paint, which it would only hold up.
    case QEvent::Paint:
        if (!std::exchange(m_bPainted, true)) {
            QMetaObject::invokeMethod(
                this, [this] { ShowBanner(isVisible() && !isMinimized()); }, Qt::QueuedConnection);
        }
        break;
    case QEvent::Hide: ShowBanner(false); break;
    // The size of the frame is known only once the window manager has shown the window.
    case QEvent::WindowActivate:
    case QEvent::Move:
    case QEvent::Resize: m_wndNewsBrowser.UpdateWindowPos(); break;
    default: break;
    }
    return handled;
}

void CMainWindow::contextMenuEvent(QContextMenuEvent* event) {
    if (!CTray::IsAvailable()) m_tray.PopUpMenu(event->globalPos());
}

void CMainWindow::ShowBanner(bool show) {
    if (!m_wndNewsBrowser.IsCreated()) return;
    m_wndNewsBrowser.UpdateWindowPos();
    // A window manager that minimised the banner along with this window, before it was put away, leaves it minimised;
    // shown so, it would take this window down with it again.
    if (show) m_wndNewsBrowser.setWindowState(m_wndNewsBrowser.windowState() & ~Qt::WindowMinimized);
    m_wndNewsBrowser.setVisible(show && m_bPainted);
}

}  // namespace mirvale
