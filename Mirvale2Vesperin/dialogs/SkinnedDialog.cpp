/*
 * Paints a skin behind a dialog's buttons and manages its focus, keys and place on the screen. The
 * window itself takes the focus whenever no button should look chosen, and arrow keys move it
 * between the controls. A derived class sets the skin first and then places its buttons, since
 * Place hands each one the skin together with its position on it. Bringing the window back behind
 * an open message takes two steps, one at once and one on activation.
 */
#include "Mirvale2Vesperin/dialogs/SkinnedDialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <utility>

#include "Mirvale2Vesperin/dialogs/Attention.h"
#include "Mirvale2Vesperin/resources/Artwork.h"

namespace mirvale {
namespace {

// Shows around a skin file that is smaller than its window.
constexpr QColor BACKGROUND{193, 241, 244};

}  // namespace

CSkinnedDialog::CSkinnedDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
    // Qt no longer clears the window before painting, so paintEvent has to cover all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setFocus();
}

void CSkinnedDialog::SetSkin(const CCustomBitmap& skin) {
    m_bmpSkin = skin;
    update();
}

CCustomButton* CSkinnedDialog::AddButton(int controlId, Task onClick) {
    auto* button = new CCustomButton(this, controlId);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, std::move(onClick));
    return button;
}

CCustomButton* CSkinnedDialog::AddButton(int controlId, const ButtonArt& art, Task onClick) {
    CCustomButton* button = AddButton(controlId, std::move(onClick));
    SetButtonArt(*button, art);
    return button;
}

void CSkinnedDialog::Place(CCustomButton& button, const QRect& place) {
    button.setGeometry(place);
    // Turns window coordinates into skin coordinates. If the centred skin starts at (10, 10), a
    // button at (85, 380) gets the point (75, 370). This uses the current window size, so the size
    // must be set before any button is placed.
    button.LoadBackBitmaps(m_bmpSkin, place.topLeft() - m_bmpSkin.CentredIn(size()));
}

void CSkinnedDialog::SetControlEnabled(QWidget& control, bool enable) {
    // The focus must move before the control is disabled, while the control still holds it;
    // afterwards Qt would already have passed it on.
    if (!enable && focusWidget() == &control) setFocus();
    control.setEnabled(enable);
}

void CSkinnedDialog::SetControlShown(QWidget& control, bool show) {
    if (!show && focusWidget() == &control) setFocus();
    control.setVisible(show);
}

bool CSkinnedDialog::Press(CCustomButton& button) {
    if (!button.isEnabled()) return false;
    // A hidden button can still be pressed, but must not take the focus.
    if (!button.isHidden()) button.setFocus();
    button.click();
    return true;
}

void CSkinnedDialog::CentreOnScreen() {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Negative when the window is larger than the screen. With 1304 by 562 to spare the window
    // moves in by 652 and 281; with less than nothing it stays in the corner.
    const QSize spare = area.size() - frameSize();
    // On a screen that is too small the title bar must stay within reach.
    move(area.topLeft() + QPoint(std::max(0, spare.width() / 2), std::max(0, spare.height() / 2)));
}

void CSkinnedDialog::Restore() {
    showNormal();
    raise();
    activateWindow();
}

void CSkinnedDialog::RestoreBehindMessages() {
    // A window that is already active gets no activation event from this, and the flag would then
    // linger until some later, unrelated one.
    m_bBehindMessages = !isActiveWindow();
    Restore();
    KeepMessagesInFront();
}

// A window that was hidden is activated only once it is mapped, which may come after the message was raised.
bool CSkinnedDialog::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    // The exchange clears the flag, so only the first activation after RestoreBehindMessages
    // raises the messages again.
    if (event->type() == QEvent::WindowActivate && std::exchange(m_bBehindMessages, false)) KeepMessagesInFront();
    return handled;
}

void CSkinnedDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPoint origin = m_bmpSkin.CentredIn(size());
    if (!QRect(origin, m_bmpSkin.Size()).contains(rect())) painter.fillRect(rect(), BACKGROUND);
    m_bmpSkin.Draw(painter, origin);
    PaintOverSkin(painter);
}

void CSkinnedDialog::keyPressEvent(QKeyEvent* event) {
    // Otherwise QDialog never sees the key. Enter and Esc end in the default branch, and since the
    // event stays accepted, they do not travel on to a parent either.
    if (TakesEnterAndEsc()) return QDialog::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left: focusPreviousChild(); break;
    case Qt::Key_Down:
    case Qt::Key_Right: focusNextChild(); break;
    default: break;
    }
}

}  // namespace mirvale
