/*
 * Draws a slider from pictures and lets the mouse drag its thumb. Painting and hit testing share
 * GetThumbRect, which derives the thumb's place from the slider position, so the thumb can be
 * grabbed exactly where it is seen. A press records where inside the thumb it is held, each move
 * turns the pointer back into a slider position with that offset, and the left button's release
 * ends the drag.
 */
#include "MirvaleCommon/controls/CustomSliderCtrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace mirvale {
namespace {

constexpr QSize PLAIN_THUMB{11, 22};
constexpr int END_MARGIN = 6;

}  // namespace

void CCustomSliderCtrl::SetBitmaps(int back, int thumb, int thumbFocus) {
    m_bmpThumb.LoadBitmap(thumb);
    m_bmpThumbFocus.LoadBitmap(thumbFocus);
    if (m_bmpBack.LoadBitmap(back)) resize(m_bmpBack.Size());
}

QSize CCustomSliderCtrl::ThumbSize() const {
    return m_bmpThumb.IsEmpty() ? PLAIN_THUMB : m_bmpThumb.Size();
}

// The pixels that the thumb's left edge can move. A control 200 wide with the plain thumb gives
// 200 - 12 - 11 = 177.
int CCustomSliderCtrl::Travel() const {
    return width() - 2 * END_MARGIN - ThumbSize().width();
}

QRect CCustomSliderCtrl::GetThumbRect() const {
    const int x = END_MARGIN + QStyle::sliderPositionFromValue(minimum(), maximum(), sliderPosition(), Travel());
    return {QPoint(x, (height() - ThumbSize().height()) / 2), ThumbSize()};
}

void CCustomSliderCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_bmpBack.IsEmpty() || m_bmpThumb.IsEmpty()) {
        painter.fillRect(rect(), palette().shadow());
        painter.fillRect(GetThumbRect(), palette().button());
        return;
    }
    m_bmpBack.Draw(painter);
    (hasFocus() && !m_bmpThumbFocus.IsEmpty() ? m_bmpThumbFocus : m_bmpThumb).Draw(painter, GetThumbRect().topLeft());
}

// The style knows nothing of our thumb, so the mouse is followed here. A press beside the thumb brings it there.
void CCustomSliderCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return event->ignore();
    const QRect thumb = GetThumbRect();
    const QPoint point = event->position().toPoint();
    setSliderDown(true);
    if (thumb.contains(point)) {
        m_nGrabOffset = point.x() - thumb.left();
    } else {
        m_nGrabOffset = thumb.width() / 2;
        // This works only because the slider is already down; otherwise the move would be ignored.
        mouseMoveEvent(event);
    }
}

void CCustomSliderCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (!isSliderDown()) return event->ignore();
    const int x = event->position().toPoint().x() - m_nGrabOffset - END_MARGIN;
    // Qt limits x to the travel, so dragging past either end gives the minimum or maximum.
    setSliderPosition(QStyle::sliderValueFromPosition(minimum(), maximum(), x, Travel()));
}

void CCustomSliderCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) setSliderDown(false);
}

}  // namespace mirvale
