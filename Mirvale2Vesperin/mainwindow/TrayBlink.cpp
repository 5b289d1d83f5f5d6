/*
 * Blinks the tray icon by swapping two pictures on a timer, and remembers the current one to skip
 * needless updates.
 */
#include "Mirvale2Vesperin/mainwindow/TrayBlink.h"

#include "Mirvale2Vesperin/mainwindow/Timers.h"

namespace mirvale {

CTrayBlink::CTrayBlink(CClock& clock, CDesktopView& desktop)
    : m_desktop(desktop), m_timerTrayBlink(clock, [this] {
          Show(m_nTrayBlink == TrayIcon::Blink1 ? TrayIcon::Blink2 : TrayIcon::Blink1);
      }) {}

void CTrayBlink::SetTrayBlink(bool blink) {
    if (blink) {
        m_timerTrayBlink.Start(TIMER_TRAY_BLINK);
    } else {
        m_timerTrayBlink.Stop();
    }
    Show(blink ? TrayIcon::Blink1 : TrayIcon::Normal);
}

void CTrayBlink::Show(TrayIcon icon) {
    // exchange stores the new icon and yields the old, so stopping twice sets Normal once.
    if (std::exchange(m_nTrayBlink, icon) != icon) m_desktop.SetTrayIcon(icon);
}

}  // namespace mirvale
