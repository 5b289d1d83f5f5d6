/*
 * Decides whether a new message may take the keyboard, and raises it if so. ClaimAttention()
 * records each window in a list of weak pointers, and KeepMessagesInFront() later raises those
 * still visible. Both hold back while the user types in a dialog, and both raise through a zero
 * timer.
 */
#include "Mirvale2Vesperin/dialogs/Attention.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

#include <vector>

#include "platform/desktop/WindowSystem.h"

namespace mirvale {
namespace {

bool TakesTypedText(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return !plain->isReadOnly();
    // The focus in a spin box rests on the box itself, not on its inner line edit. A null widget
    // fails all the casts and gives false.
    return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

// Those that claimed attention, the newest last.
std::vector<QPointer<QWidget>>& Claimed() {
    static std::vector<QPointer<QWidget>> claimed;
    return claimed;
}

void RaiseLater(QWidget& window) {
    // Once it is shown, and after whatever the running handler still raises, such as the main window after a call.
    QTimer::singleShot(0, &window, [target = QPointer(&window)] {
        // The window may have been closed or hidden between the request and the timer.
        if (!target || !target->isVisible()) return;
        target->raise();
        target->activateWindow();
        BringToFront(target->winId());
    });
}

}  // namespace

bool IsTypingInDialog(const QWidget* except) {
    const QWidget* active = QApplication::activeWindow();
    return active && active != except && active->isVisible() && qobject_cast<const QDialog*>(active) &&
           TakesTypedText(QApplication::focusWidget());
}

void ClaimAttention(QWidget& window) {
    const bool typing = IsTypingInDialog(&window);
    // Also cleared when nobody types, as a window shown again may still carry it from an earlier
    // claim.
    window.setAttribute(Qt::WA_ShowWithoutActivating, typing);
    std::erase_if(Claimed(), [](const QPointer<QWidget>& claimed) { return !claimed; });
    Claimed().emplace_back(&window);
    if (!typing) RaiseLater(window);
}

void KeepMessagesInFront() {
    if (IsTypingInDialog()) return;
    // Oldest first, so that the newest ends on top.
    for (const QPointer<QWidget>& claimed : Claimed()) {
        if (claimed && claimed->isVisible()) RaiseLater(*claimed);
    }
}

}  // namespace mirvale
