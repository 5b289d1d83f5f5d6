/*
 * Paints a picture with one line of text over it, centred vertically and shortened with an
 * ellipsis when it is too wide. The setters store what paintEvent reads later.
 */
#include "MirvaleCommon/controls/CustomStatic.h"

#include <QPainter>

#include <algorithm>

#include "MirvaleCommon/controls/SkinText.h"
#include "platform/Text.h"

namespace mirvale {
namespace {

constexpr QMargins TEXT_MARGINS{12, 4, 12, 4};

}  // namespace

void CCustomStatic::SetBitmap(const CCustomBitmap& bitmap) {
    m_bitmap = bitmap;
    update();
}

// A size of zero or less goes back to the default font, ignores the face and returns false.
bool CCustomStatic::SetTextFont(int tenthsOfPoint, std::string_view face) {
    m_font = tenthsOfPoint > 0 ? PointFont(tenthsOfPoint, face) : QFont();
    return tenthsOfPoint > 0;
}

void CCustomStatic::SetWindowText(std::string_view text) {
    m_strText = text;
    setAccessibleName(ToQString(text));
}

std::size_t CCustomStatic::GetWindowText(std::span<char> buffer) const {
    if (buffer.empty()) return 0;
    std::string bytes = ToCp932(m_strText);
    // The closing zero needs a place too: a buffer of 8 takes 7 bytes of text, and 8 bytes give an
    // empty one.
    if (bytes.size() >= buffer.size()) bytes.clear();
    std::copy_n(bytes.c_str(), bytes.size() + 1, buffer.begin());
    return bytes.size();
}

void CCustomStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_bitmap.Draw(painter);

    painter.setFont(m_font);
    painter.setPen(m_crText);
    const QRect box = rect() - TEXT_MARGINS;
    // Breaks vanish without a space in their place, so "a\r\nb" is drawn as "ab".
    const QString line = ToQString(m_strText).remove(u'\r').remove(u'\n');
    painter.drawText(box, Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(line, Qt::ElideRight, box.width()));
}

}  // namespace mirvale
