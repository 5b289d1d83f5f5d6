/*
 * Paints a tab bar and the empty page below it without the style's help. The page goes first and
 * the tabs over it, so each tab hides the part of the page's top edge that it stands on. Sizes
 * come from tabSizeHint, and every painted rectangle is derived from the resulting tabRect.
 */
#include "MirvaleCommon/controls/CustomTabCtrl.h"

#include <QPainter>
#include <qdrawutil.h>

namespace mirvale {
namespace {

constexpr QColor SELECTED_BAND{255, 200, 60};
constexpr QColor UNSELECTED_BAND{160, 234, 238};
constexpr int BAND_HEIGHT = 3;
// With tabs 40 high the page starts at 38, so its frame meets the tabs without a gap.
constexpr int PAGE_OVERLAP = 2;
constexpr QSize TEXT_PADDING{32, 18};
constexpr int LONGEST_TEXT = 98;

}  // namespace

CCustomTabCtrl::CCustomTabCtrl(QWidget* parent) : QTabBar(parent) {
    setExpanding(false);
    setDrawBase(false);
    setUsesScrollButtons(false);
}

QRect CCustomTabCtrl::GetItemRect(int index) const {
    return tabRect(index).adjusted(0, BAND_HEIGHT, 0, 0);
}

QSize CCustomTabCtrl::tabSizeHint(int index) const {
    // Measured in the normal type with the same cut as in DrawTab. The bold type of the selected
    // tab takes its extra width from the padding.
    return fontMetrics().size(Qt::TextSingleLine, tabText(index).left(LONGEST_TEXT)) + TEXT_PADDING;
}

void CCustomTabCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect page = rect();
    if (count() > 0) page.setTop(tabRect(0).height() - PAGE_OVERLAP);
    painter.fillRect(page, palette().base());
    DrawFrame(painter, page);
    for (int index = 0; index < count(); ++index) DrawTab(painter, index);
}

void CCustomTabCtrl::DrawTab(QPainter& painter, int index) const {
    const bool selected = index == currentIndex();
    const QRect whole = tabRect(index);
    const QRect item = GetItemRect(index);

    painter.fillRect(item, palette().base());
    DrawFrame(painter, selected ? whole : item);
    // Comes after the frame, since a selected tab's frame spans the whole tab and would otherwise
    // run across the band.
    painter.fillRect(QRect(whole.left(), 0, whole.width(), BAND_HEIGHT), selected ? SELECTED_BAND : UNSELECTED_BAND);

    // The band is thin, so the selected tab is also told by its type, and the focus by a line under it.
    QFont type = font();
    type.setBold(selected);
    // Qt sets this attribute on the window once the focus has been moved by keyboard, so mouse
    // users see no line.
    type.setUnderline(selected && hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange));
    painter.setFont(type);
    painter.setPen(palette().text().color());
    painter.drawText(item, Qt::AlignCenter | Qt::TextSingleLine, tabText(index).left(LONGEST_TEXT));
}

void CCustomTabCtrl::DrawFrame(QPainter& painter, const QRect& area) const {
    qDrawPlainRect(&painter, area, palette().mid().color());
}

}  // namespace mirvale
