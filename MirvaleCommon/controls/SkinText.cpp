#include "MirvaleCommon/controls/SkinText.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace mirvale {
namespace {

constexpr int SMALLEST_TYPE_PIXELS = 12;
constexpr int SMALLEST_TYPE_PERCENT = 65;
// Far more than any box can show; it bounds the work that a peer's text can cause.
constexpr int LONGEST_TEXT = 2000;

QStringList Wrap(const QString& text, const QFont& font, int width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace

QString ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QFont PointFont(int tenthsOfPoint, std::string_view face) {
    QFont font;
    if (!face.empty()) font.setFamilies({ToQString(face)});
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(tenthsOfPoint * 4 / 30.0))));
    return font;
}

void DrawFittedText(QPainter& painter, const QRect& box, Qt::Alignment alignment, const QString& text) {
    if (text.isEmpty()) return;
    const QString plain = text.left(LONGEST_TEXT).remove(u'\r').replace(u'\t', u' ');

    QFont font = painter.font();
    int pixels = QFontInfo(font).pixelSize();
    const int smallest = std::max(SMALLEST_TYPE_PIXELS, pixels * SMALLEST_TYPE_PERCENT / 100);
    QStringList lines = Wrap(plain, font, box.width());
    const auto room = [&] { return std::max(1, box.height() / (pixels + 1)); };
    while (lines.size() > room() && pixels > smallest) {
        font.setPixelSize(--pixels);
        lines = Wrap(plain, font, box.width());
    }
    if (lines.isEmpty()) return;
    if (lines.size() > room()) {
        lines.resize(room());
        lines.back() = QFontMetrics(font).elidedText(lines.back() + u'…', Qt::ElideRight, box.width());
    }

    // Japanese type fills its whole line, so lines get as much air as the box can spare.
    const int count = static_cast<int>(lines.size());
    const int pitch = std::min(pixels * 13 / 10, box.height() / count);
    int top = box.top();
    if (alignment & Qt::AlignVCenter)
        top += (box.height() - pitch * count) / 2;
    else if (alignment & Qt::AlignBottom)
        top += box.height() - pitch * count;

    const Qt::Alignment lineAlignment = (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    painter.save();
    painter.setFont(font);
    for (const QString& line : lines) {
        painter.drawText(QRect(box.left(), top, box.width(), pitch), lineAlignment.toInt() | Qt::TextDontClip, line);
        top += pitch;
    }
    painter.restore();
}

}  // namespace mirvale
