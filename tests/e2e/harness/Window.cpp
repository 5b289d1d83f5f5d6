/*
 * Finds a window by its title and works it as a user would, through the screen and the
 * accessibility bus. Find and Controls take a fresh look at each call, and the questions that wait
 * repeat such looks through Await. Actions go through Require instead, which throws: AwaitControl
 * waits for a control, and Activate waits for the window to be in front. Mouse and keys go to the
 * screen and not to a window, so the window has to be brought to the front before they are used.
 */
#include "tests/e2e/harness/Window.h"

#include <algorithm>
#include <stdexcept>

#include "tests/e2e/harness/Await.h"

namespace mirvale::test {
namespace {

// After the name only an access key of up to four characters may follow. "はい" finds "はい(&Y)", but
// "Save" does not find "Save as", whose rest has no brackets.
bool IsNamed(const Control& control, Text name) {
    constexpr std::size_t LONGEST_ACCESS_KEY = Text("(&Y)").size();
    if (!control.name.starts_with(name)) return false;
    const Text rest = Text(control.name).substr(name.size());
    return rest.empty() || (rest.size() <= LONGEST_ACCESS_KEY && rest.starts_with('(') && rest.ends_with(')'));
}

// The first control is the window, and a label only lends its name to a neighbour.
std::optional<Control> FindEnabled(const std::vector<Control>& controls, Text name) {
    for (std::size_t index = 1; index < controls.size(); ++index) {
        const Control& control = controls[index];
        if (control.enabled && control.role != "label" && IsNamed(control, name)) return control;
    }
    return std::nullopt;
}

// A check box reacts only as far as its caption reaches.
QPoint Target(const Control& control) {
    // The click goes 8 pixels in from the left edge at half height: a check box that begins at x =
    // 100 is hit at x = 108, however wide it is.
    constexpr int MARK_CENTRE = 8;
    const bool marked = control.role == "check box" || control.role == "radio button";
    return marked ? QPoint(control.place.left() + MARK_CENTRE, control.place.center().y()) : control.place.center();
}

}  // namespace

bool CWindow::Appears() const {
    return Await([this] { return IsShown(); });
}

// This is true at once for a window that has not come yet, so wait for Appears first where that
// matters.
bool CWindow::Vanishes() const {
    return Await([this] { return !IsShown(); });
}

bool CWindow::Shows(Text part) const {
    return Await([&] { return IsShowing(part); });
}

bool CWindow::Offers(Text enabledControl) const {
    return Await([&] { return IsOffering(enabledControl); });
}

bool CWindow::Has(const std::function<bool(const Control&)>& matches) const {
    return Await([&] { return std::ranges::any_of(Controls(), matches); });
}

bool CWindow::IsShown() const {
    const std::optional<ScreenWindow> window = Find();
    return window && !window->minimised;
}

bool CWindow::IsShowing(Text part) const {
    return std::ranges::any_of(Controls(), [part](const Control& control) { return control.Says(part); });
}

bool CWindow::IsOffering(Text enabledControl) const {
    return FindEnabled(Controls(), enabledControl).has_value();
}

std::optional<ScreenWindow> CWindow::Find() const {
    // The first match wins, so which of several windows is meant depends on the order of
    // Windows(), frontmost first.
    for (const ScreenWindow& window : m_desktop.Screen().Windows()) {
        if (std::ranges::count(m_listTitle, window.title) != 0) return window;
    }
    return std::nullopt;
}

std::vector<Control> CWindow::Controls() const {
    const std::optional<ScreenWindow> window = Find();
    // A minimised window reads as having no controls. Questions about its content get a no, and a
    // search for a control waits without restoring it.
    return window && !window->minimised ? ReadControls(m_desktop.Bus(), *window) : std::vector<Control>();
}

QImage CWindow::Screenshot() const {
    const std::optional<ScreenWindow> window = Find();
    return window && !window->minimised ? m_desktop.Screen().Screenshot(window->place) : QImage();
}

void CWindow::Click(Text name, Mouse how) const {
    QPoint place;
    AwaitControl(name, [&](const std::vector<Control>& controls) {
        std::optional<Control> control = FindEnabled(controls, name);
        // Kept relative to the window, whose own entry is the first control, because the window
        // may move before the click. With the window at (200, 100) and the target at (260, 180)
        // this is (60, 80).
        if (control) place = Target(*control) - controls.front().place.topLeft();
        return control;
    });
    Click(place, how);
}

void CWindow::Click(QPoint place, Mouse how) const {
    QPoint onScreen;
    // Each round activates the window again and works out the point from where the window is now,
    // so the click follows a window that moves or gets covered in the meantime.
    Require(m_listTitle.front() + " to be uncovered", [&] {
        const ScreenWindow window = Activate();
        onScreen = window.place.topLeft() + place;
        return IsInFrontAt(onScreen, window.id);
    });
    m_desktop.Click(onScreen, how);
}

void CWindow::Fill(Text name, Text text) const {
    const auto pick = [name](const std::vector<Control>& controls) { return FindEnabled(controls, name); };
    FillPicked(name, pick, text);
}

void CWindow::Fill(int nth, Text text) const {
    // The list is taken by value because the picker strips it down to the text fields. Counting
    // starts at 0, and a field that is not there yet gives nothing, so the wait goes on.
    const auto pick = [nth](std::vector<Control> controls) {
        std::erase_if(controls, [](const Control& control) { return !control.role.ends_with("text"); });
        return nth < std::ssize(controls) ? std::optional(controls[nth]) : std::nullopt;
    };
    FillPicked("field " + std::to_string(nth), pick, text);
}

void CWindow::Press(Text keys) const {
    Activate();
    m_desktop.Press(keys);
}

void CWindow::Type(Text ascii) const {
    Activate();
    m_desktop.Type(ascii);
}

void CWindow::ChooseFromMenu(QPoint place, char accessKey) const {
    m_desktop.ChooseFromMenu(Activate().place.topLeft() + place, accessKey);
}

// Activating first also brings back a minimised window, and it throws if there is no such window
// to close.
void CWindow::Close() const {
    m_desktop.Screen().Close(Activate().id);
}

ScreenWindow CWindow::Activate() const {
    std::optional<ScreenWindow> window;
    Require(m_listTitle.front() + " to come to the front", [&] {
        window = Find();
        if (!window) return false;
        // Asking for the front is not enough: the round that asks returns false, and only a later
        // look that finds the window active ends the wait. The window returned is from that look,
        // so its place is current.
        const bool active = m_desktop.Screen().ActiveWindow() == window->id && !window->minimised;
        if (!active) m_desktop.Screen().Activate(window->id);
        return active;
    });
    return *window;
}

Control CWindow::AwaitControl(Text what, const Picker& pick) const {
    std::optional<Control> control;
    // The picker runs on a fresh list each round and stops at its first find, so what it stores on
    // the side, such as the place in Click, belongs to the control returned.
    Require(std::string(what) + " in " + m_listTitle.front(), [&] { return (control = pick(Controls())).has_value(); });
    return *control;
}

void CWindow::FillPicked(Text what, const Picker& pick, Text text) const {
    const Control field = AwaitControl(what, pick);
    // The field is looked up before the window is activated, and a refusal to take the text throws
    // at once without another try.
    if (!WriteText(m_desktop.Bus(), Activate(), field, text)) throw std::runtime_error(field.name + " takes no text");
}

bool CWindow::IsInFrontAt(QPoint place, WindowId id) const {
    // Going from front to back, the first window that is not minimised and whose frame holds the
    // point is the one a click would reach. If that is another window, the place is covered.
    for (const ScreenWindow& window : m_desktop.Screen().Windows()) {
        if (!window.minimised && window.frame.contains(place)) return window.id == id;
    }
    return false;
}

}  // namespace mirvale::test
