// A horizontal slider drawn from three pictures: the channel, the thumb and the thumb with the focus.
// UI thread only.
#pragma once

#include <QSlider>

#include "MirvaleCommon/controls/CustomBitmap.h"

namespace mirvale {

class CCustomSliderCtrl : public QSlider {
public:
    explicit CCustomSliderCtrl(QWidget* parent = nullptr) : QSlider(Qt::Horizontal, parent) {}

    // The control takes the size of the background.
    void SetBitmaps(int back, int thumb, int thumbFocus);
    QRect GetThumbRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QSize ThumbSize() const;
    int Travel() const;

    CCustomBitmap m_bmpBack, m_bmpThumb, m_bmpThumbFocus;
    int m_nGrabOffset = 0;  // where inside the thumb the drag holds it
};

}  // namespace mirvale
