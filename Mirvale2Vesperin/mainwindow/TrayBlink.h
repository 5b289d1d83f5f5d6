// Makes the tray icon blink while a call rings, and after a missed one until the user has looked. UI thread only.
#pragma once

#include "Mirvale2Vesperin/mainwindow/PhoneViews.h"
#include "platform/Clock.h"

namespace mirvale {

class CTrayBlink {
public:
    CTrayBlink(CClock& clock, CDesktopView& desktop);

    void SetTrayBlink(bool blink);

private:
    void Show(TrayIcon icon);

    CDesktopView& m_desktop;
    TrayIcon m_nTrayBlink = TrayIcon::Normal;
    CTimer m_timerTrayBlink;
};

}  // namespace mirvale
