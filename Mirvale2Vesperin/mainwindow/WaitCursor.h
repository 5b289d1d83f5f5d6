#pragma once

#include "Mirvale2Vesperin/mainwindow/PhoneViews.h"

namespace mirvale {

// Shows the wait cursor while it lives.
class CWaitCursor {
public:
    explicit CWaitCursor(CDesktopView& desktop) : m_desktop(desktop) { m_desktop.ShowWaitCursor(true); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    ~CWaitCursor() { m_desktop.ShowWaitCursor(false); }

private:
    CDesktopView& m_desktop;
};

}  // namespace mirvale
