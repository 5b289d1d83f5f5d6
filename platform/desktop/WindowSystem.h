// What the program needs of X11 and Qt does not offer. UI thread only.
#pragma once

#include <cstdint>

namespace mirvale {

// Only X11 lets a program place its windows, so a Wayland desktop is used through XWayland unless the user has chosen
// otherwise. Call it before the application object is made.
void PreferX11();

// For a window that is about to be shown; it holds until the window is hidden again.
void KeepOffTaskbar(std::uintptr_t window);

// Raises a shown window and gives it the keyboard, as a click on its taskbar entry would. A window that the program
// opens by itself, long after the user's last input, would otherwise count as stealing the focus and stay behind.
void BringToFront(std::uintptr_t window);

}  // namespace mirvale
