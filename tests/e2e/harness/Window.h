// A window of a desktop, named by its title. It need not be there yet, and is looked for anew at every use.
//
// Actions wait until a user could carry them out, and throw when that time does not come. Questions in the present
// tense (Appears, Shows) wait for a yes; those that begin with Is look once.
#pragma once

#include <functional>

#include "tests/e2e/harness/Controls.h"
#include "tests/e2e/harness/Desktop.h"

namespace mirvale::test {

class CWindow {
public:
    // Any of the titles will do. Of several such windows it is the frontmost.
    CWindow(const CDesktop& desktop, std::vector<std::string> titles)
        : m_desktop(desktop), m_listTitle(std::move(titles)) {}

    [[nodiscard]] bool Appears() const;
    // Closed or minimised.
    [[nodiscard]] bool Vanishes() const;
    // Part of a caption, a label, a field, a list or the status text.
    [[nodiscard]] bool Shows(Text part) const;
    [[nodiscard]] bool Offers(Text enabledControl) const;
    [[nodiscard]] bool Has(const std::function<bool(const Control&)>& matches) const;

    bool IsShown() const;
    bool IsShowing(Text part) const;
    bool IsOffering(Text enabledControl) const;
    // Also finds a minimised window.
    std::optional<ScreenWindow> Find() const;
    std::vector<Control> Controls() const;
    // As it is on the screen, with whatever covers it; null when it is not there.
    QImage Screenshot() const;

    // The enabled control of that name, access key aside: "はい" finds "はい(&Y)".
    void Click(Text name, Mouse how = Mouse::Left) const;
    // A place in the client area.
    void Click(QPoint place, Mouse how = Mouse::Left) const;
    // Replaces the content of the field with that name or label, or of the nth field, counted as in Controls().
    void Fill(Text name, Text text) const;
    void Fill(int nth, Text text) const;
    void Press(Text keys) const;
    void Type(Text ascii) const;
    void ChooseFromMenu(QPoint place, char accessKey) const;
    // By the title bar's close box.
    void Close() const;
    ScreenWindow Activate() const;

private:
    using Picker = std::function<std::optional<Control>(const std::vector<Control>&)>;

    Control AwaitControl(Text what, const Picker& pick) const;
    void FillPicked(Text what, const Picker& pick, Text text) const;
    bool IsInFrontAt(QPoint place, WindowId id) const;

    const CDesktop& m_desktop;
    std::vector<std::string> m_listTitle;
};

}  // namespace mirvale::test
