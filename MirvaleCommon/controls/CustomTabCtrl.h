// Flat tabs with a coloured band on top. The control spans its page as well: whatever height the tabs leave is
// painted as an empty framed page, over which the owner places the page's contents. UI thread only.
#pragma once

#include <QTabBar>

namespace mirvale {

class CCustomTabCtrl : public QTabBar {
public:
    explicit CCustomTabCtrl(QWidget* parent = nullptr);

    // The tab below its coloured band.
    QRect GetItemRect(int index) const;

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawTab(QPainter& painter, int index) const;
    void DrawFrame(QPainter& painter, const QRect& area) const;
};

}  // namespace mirvale
