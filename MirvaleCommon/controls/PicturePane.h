// The widget that shows a camera's or a peer's pictures, and a placeholder while there are none. UI thread only; other
// threads are given its surface.
#pragma once

#include <QPixmap>
#include <QWidget>

#include <memory>

#include "MirvaleCommon/devices/PictureSurface.h"

namespace mirvale {

class CPicturePane : public QWidget {
public:
    explicit CPicturePane(QWidget* parent = nullptr);
    ~CPicturePane() override;

    // May be kept and used after the pane is gone.
    std::shared_ptr<CPictureSurface> Surface() const;

    // Takes the place of the picture until the next one comes, stretched over the whole pane. Without a placeholder the
    // pane shows what is behind it.
    void SetPlaceholder(const QPixmap& placeholder);
    // While held, the pane drops the pictures that come, also one that was on its way when the hold began.
    void HoldPictures(bool held);
    bool HasPicture() const { return !m_picture.pixels.empty(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class CSurface;

    void ShowNext();
    void Redraw();

    std::shared_ptr<CSurface> m_pSurface;
    PreparedPicture m_picture;
    QPixmap m_placeholder;
    bool m_bOnScreen = false;
    bool m_bHeld = false;
};

}  // namespace mirvale
