// Brings what the program opens for the user to read in front of the phone's other windows. UI thread only.
#pragma once

class QWidget;

namespace mirvale {

// Call it just before the window is shown or run. The window is raised above the phone's windows and takes the
// keyboard, unless the user is typing in another dialog, whose keystrokes it must not catch.
void ClaimAttention(QWidget& window);

// For a phone window that the program brings back by itself: whatever message is still open goes in front of it again.
void KeepMessagesInFront();

// Whether the keyboard's focus is in a text field of a dialog other than `except`.
bool IsTypingInDialog(const QWidget* except = nullptr);

}  // namespace mirvale
