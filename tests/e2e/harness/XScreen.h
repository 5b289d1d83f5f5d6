// An X display as a taskbar or a screenshot tool sees it. Nothing here waits for the window manager.
#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Text.h"

struct xcb_connection_t;

namespace mirvale::test {

using WindowId = std::uint32_t;

struct ScreenWindow {
    WindowId id = 0;
    int pid = 0;
    std::string title;
    QRect place;  // of the client area
    QRect frame;
    bool minimised = false;
    bool onTaskbar = false;
};

class CXScreen {
public:
    // Throws when there is no such display.
    explicit CXScreen(const std::string& display);
    CXScreen(const CXScreen&) = delete;
    CXScreen& operator=(const CXScreen&) = delete;
    ~CXScreen();

    QRect Area() const { return m_area; }
    QImage Screenshot(const QRect& place) const;

    // Those that are shown or minimised, the frontmost first.
    std::vector<ScreenWindow> Windows() const;
    WindowId ActiveWindow() const;
    bool IsMenuOpen() const;
    bool HasTray() const;
    std::optional<QRect> TrayIcon() const;

    // Requests to the window manager.
    void Activate(WindowId window) const;
    void Close(WindowId window) const;
    void Move(WindowId window, QPoint frameCorner) const;
    // Asks it for a single workspace, and tells whether it has obeyed an earlier such request.
    bool ManagerObeys() const;

private:
    std::uint32_t Atom(Text name) const;
    std::string Property(WindowId window, Text name) const;
    std::vector<std::uint32_t> Numbers(WindowId window, Text name) const;
    bool Lists(WindowId window, Text property, Text atom) const;
    std::optional<QRect> Place(WindowId window) const;
    bool IsViewable(WindowId window) const;
    std::vector<WindowId> Children(WindowId window) const;
    std::optional<QRect> FindEmbedded(WindowId window) const;
    void Request(WindowId window, Text type, const std::vector<std::uint32_t>& data) const;

    xcb_connection_t* m_connection;
    WindowId m_root = 0;
    QRect m_area;
    mutable std::map<std::string, std::uint32_t, std::less<>> m_mapAtom;
};

}  // namespace mirvale::test
