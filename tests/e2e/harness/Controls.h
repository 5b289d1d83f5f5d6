// What a window shows, read from outside the way a screen reader does it.
#pragma once

#include <QString>

#include "tests/e2e/harness/XScreen.h"

namespace mirvale::test {

class CSessionBus;

struct Control {
    std::string role;  // "push button", "check box", "label", "text", "table cell", "page tab" and so on
    std::string name;
    std::string description;
    std::string text;  // the content of a field or a page
    QRect place;       // on the screen
    bool enabled = false;
    bool checked = false;
    QString path;

    // Whether any of its three texts contains `part`.
    bool Says(Text part) const;
};

// The window itself, then its visible controls. Empty while its program does not know of such a window.
std::vector<Control> ReadControls(const CSessionBus& bus, const ScreenWindow& window);

// Replaces the content of a field or a page, as an input method would. False when the control takes no text.
bool WriteText(const CSessionBus& bus, const ScreenWindow& window, const Control& field, Text text);

}  // namespace mirvale::test
