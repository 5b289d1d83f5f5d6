// One user's desktop: an X server with a window manager, a tray, a session bus, a mouse and a keyboard. Every phone has
// its own, so that no window covers another user's or takes the focus from it.
#pragma once

#include "tests/e2e/harness/SessionBus.h"
#include "tests/e2e/harness/XScreen.h"
#include "tests/support/TestDisplay.h"

namespace mirvale::test {

struct DesktopOptions {
    bool tray = true;
    QSize size{1280, 900};
    // Without one, programs do not describe their windows, and no control can be found by its name.
    bool screenReader = true;
};

enum class Mouse { Left, Right, Double };

class CDesktop {
public:
    explicit CDesktop(const DesktopOptions& options);

    // What makes a program appear here.
    Environment Variables() const;
    const CXScreen& Screen() const { return m_screen; }
    const CSessionBus& Bus() const { return m_bus; }

    void Click(QPoint place, Mouse how = Mouse::Left) const;
    // Turns the wheel there by this many notches, down for more than 0.
    void Scroll(QPoint place, int notches) const;
    // Keys by their X names: "Return", "ctrl+a".
    void Press(Text keys) const;
    void Type(Text ascii) const;

    // Opens the menu of a right click.
    void ChooseFromMenu(QPoint place, char accessKey) const;

    // Waits for it.
    QRect TrayIcon() const;

    QImage Screenshot() const { return m_screen.Screenshot(m_screen.Area()); }
    // Every window with its controls, for whoever has to find out why a test failed.
    std::string Describe() const;

private:
    std::unique_ptr<CChildProcess> Start(const Path& program, const std::vector<std::string>& arguments) const;
    void Input(const std::vector<std::string>& commands) const;

    CTempFolder m_home;
    CTestDisplay m_display;
    CXScreen m_screen;
    CSessionBus m_bus;
    std::unique_ptr<CChildProcess> m_windowManager;
    std::unique_ptr<CChildProcess> m_tray;
};

}  // namespace mirvale::test
