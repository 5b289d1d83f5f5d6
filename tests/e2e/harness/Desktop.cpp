/*
 * Sets up a virtual X display with openbox, a session bus and, if wanted, a tray, and works it as
 * a user would. Mouse and keyboard input goes out through xdotool, one child process for each
 * gesture, and its effect is read back from the screen. The constructor returns only when the
 * window manager and the tray respond, so callers can open windows and click at once.
 */
#include "tests/e2e/harness/Desktop.h"

#include <stdexcept>

#include "platform/Clock.h"
#include "tests/e2e/harness/Await.h"
#include "tests/e2e/harness/Controls.h"

namespace mirvale::test {
namespace {

// A window that is still on its way up from the taskbar would miss a click.
constexpr Text MANAGER_SETTINGS = R"(<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme><animateIconify>no</animateIconify></theme>
</openbox_config>)";

}  // namespace

CDesktop::CDesktop(const DesktopOptions& options)
    : m_display(options.size.width(), options.size.height()), m_screen(m_display.Name()), m_bus(options.screenReader) {
    // Written before openbox starts, since it reads its settings then; Start() points it to this
    // home.
    PutFile(m_home.Get() / ".config/openbox/rc.xml", MANAGER_SETTINGS);
    m_windowManager = Start("openbox", {"--sm-disable"});
    Require("the window manager", [this] { return m_screen.ManagerObeys(); });
    if (!options.tray) return;
    m_tray = Start("trayer", {"--align", "right", "--widthtype", "pixel", "--width", "96", "--height", "32"});
    Require("the tray", [this] { return m_screen.HasTray(); });
}

Environment CDesktop::Variables() const {
    return {{"DISPLAY", m_display.Name()}, {"DBUS_SESSION_BUS_ADDRESS", m_bus.Address()}, {"QT_QPA_PLATFORM", "xcb"}};
}

// Moving and clicking are one xdotool command, so nothing comes in between. Button 1 is the left
// one and 3 the right; a double click is two clicks of button 1 with no delay.
void CDesktop::Click(QPoint place, Mouse how) const {
    Input({"mousemove", std::to_string(place.x()), std::to_string(place.y()), "click", "--delay", "0", "--repeat",
           how == Mouse::Double ? "2" : "1", how == Mouse::Right ? "3" : "1"});
}

// X reports the wheel as buttons 4 and 5, one click for each notch: -3 becomes three clicks of
// button 4.
void CDesktop::Scroll(QPoint place, int notches) const {
    constexpr Text WHEEL_UP = "4";
    constexpr Text WHEEL_DOWN = "5";
    Input({"mousemove", std::to_string(place.x()), std::to_string(place.y()), "click", "--delay", "0", "--repeat",
           std::to_string(std::abs(notches)), std::string(notches > 0 ? WHEEL_DOWN : WHEEL_UP)});
}

void CDesktop::Press(Text keys) const {
    Input({"key", std::string(keys)});
}

void CDesktop::Type(Text ascii) const {
    // The "--" lets a text that begins with a dash be typed rather than read as an option.
    Input({"type", "--delay", "1", "--", std::string(ascii)});
}

QRect CDesktop::TrayIcon() const {
    // The tray shows an icon before it has given it its place and size.
    std::optional<QRect> icon;
    Require("the tray icon", [&] {
        // Keeps the previous look in `before`, so the icon counts only when two looks in a row
        // find it in the same place. The first look can never succeed.
        const std::optional<QRect> before = std::exchange(icon, m_screen.TrayIcon());
        return icon && icon == before && icon->width() > 1 && m_screen.Area().contains(*icon);
    });
    return *icon;
}

// A right click can come to nothing: soon after another it counts as a double click, and a program that is just losing
// the focus closes its menu again. Like a user, this tries once more until the menu stays.
void CDesktop::ChooseFromMenu(QPoint place, char accessKey) const {
    constexpr Millis PATIENCE = 3s;
    constexpr int LOOKS_TO_STAY = 8;
    Millis nextClick{};
    int looks = 0;
    Require("a menu", [&] {
        // One look without a menu starts the count again. Eight in a row, with Await()'s pause of
        // 30 ms between them, mean that the menu has stayed for at least 210 ms.
        looks = m_screen.IsMenuOpen() ? looks + 1 : 0;
        // The first click comes at once, as `nextClick` is 0; another follows only if no menu is
        // open after three seconds, so that a slow menu is not clicked away.
        if (looks == 0 && SystemClock().Now() >= nextClick) {
            Click(place, Mouse::Right);
            nextClick = SystemClock().Now() + PATIENCE;
        }
        return looks == LOOKS_TO_STAY;
    });
    Press({&accessKey, 1});
    Require("the menu to close", [this] { return !m_screen.IsMenuOpen(); });
}

std::string CDesktop::Describe() const {
    std::string text;
    for (const ScreenWindow& window : m_screen.Windows()) {
        text += "window \"" + window.title + (window.minimised ? "\", minimised\n" : "\"\n");
        for (const Control& control : ReadControls(m_bus, window)) {
            if (control.name.empty() && control.description.empty() && control.role != "text") continue;
            text += Format("    %s \"%s\" %s %s%s\n", control.role.c_str(), control.name.c_str(),
                           control.description.c_str(), control.text.c_str(), control.enabled ? "" : " (disabled)");
        }
    }
    return text;
}

std::unique_ptr<CChildProcess> CDesktop::Start(const Path& program, const std::vector<std::string>& arguments) const {
    Environment variables = HomeEnvironment(m_home.Get());
    variables["DISPLAY"] = m_display.Name();
    return std::make_unique<CChildProcess>(program, arguments, variables);
}

// Waits for xdotool to end, so gestures reach the display in the order of the calls. A tool
// without an exit code counts as failed, because an empty optional is unequal to 0.
void CDesktop::Input(const std::vector<std::string>& commands) const {
    const std::unique_ptr<CChildProcess> tool = Start("xdotool", commands);
    if (tool->ExitCode() != 0) throw std::runtime_error("xdotool: " + tool->Output());
}

}  // namespace mirvale::test
