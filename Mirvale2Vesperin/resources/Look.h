// The one look of every Mirvale window.
#pragma once

namespace mirvale {

// Sets the style, colours, font and icon of the application, Japanese texts for Qt's own dialogs, and the pictures
// of the skinned controls. Call it on the UI thread, after the QApplication is made and before any window is.
void ApplyMirvaleLook();

}  // namespace mirvale
