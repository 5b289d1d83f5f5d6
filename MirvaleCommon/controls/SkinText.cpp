/*
 * Turns UTF-8 and point sizes into Qt's strings and pixel fonts, and draws text that has to fit a
 * fixed box. DrawFittedText cleans the text, Fit chooses the type size and lines with the help of
 * Wrap, and the lines are then painted one by one at an even pitch. The caller's painter supplies
 * font and pen and gets both back unchanged.
 */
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
constexpr int UNWRAPPED_TYPE_PERCENT = 80;
// Far more than any box can show; it bounds the work that a peer's text can cause.
constexpr int LONGEST_TEXT = 2000;

// Breaks the text as it would be drawn in this font, splitting a word only if it is wider than the
// box. Blank lines between paragraphs stay as empty strings, while those at the end are dropped so
// that they take no room.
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

struct FittedText {
    QFont font;
    int pixels;
    QStringList lines;
};

// Shrinks in two stages: first to avoid wrapping, then to fit the height. For type of 20 pixels
// the first stage tries 19, 18 and 17, and the second may go down to 13. Type of 12 pixels or less
// is never shrunk.
FittedText Fit(const QString& text, const QFont& font, QSize box) {
    const int wanted = QFontInfo(font).pixelSize();
    const auto setIn = [&](int pixels) {
        QFont sized = font;
        sized.setPixelSize(pixels);
        return FittedText{sized, pixels, Wrap(text, sized, box.width())};
    };
    // A box 50 high has room for 50 / 21 = 2 lines of 20 pixel type. The lower limit of 1 leaves a
    // line to carry the ellipsis even in a very low box.
    const auto room = [&](int pixels) { return std::max(1, box.height() / (pixels + 1)); };
    const auto smallest = [&](int percent) { return std::max(SMALLEST_TYPE_PIXELS, wanted * percent / 100); };

    // Slightly smaller type reads better than a line with nothing on it but the end of a word.
    const qsizetype ownLines = text.trimmed().count(u'\n') + 1;
    FittedText fitted = setIn(wanted);
    // A smaller size is taken only if it removes all wrapping; otherwise the wanted size stays.
    for (int pixels = wanted - 1; fitted.lines.size() > ownLines && pixels > smallest(UNWRAPPED_TYPE_PERCENT); --pixels)
        if (FittedText smaller = setIn(pixels); smaller.lines.size() <= ownLines) fitted = std::move(smaller);

    while (fitted.lines.size() > room(fitted.pixels) && fitted.pixels > smallest(SMALLEST_TYPE_PERCENT))
        fitted = setIn(fitted.pixels - 1);
    if (fitted.lines.size() > room(fitted.pixels)) {
        fitted.lines.resize(room(fitted.pixels));
        QString& last = fitted.lines.back();
        // The last line was wrapped to fit, so without the added ellipsis it would come back
        // unchanged and hide that text is missing.
        last = QFontMetrics(fitted.font).elidedText(last + u'…', Qt::ElideRight, box.width());
    }
    return fitted;
}

}  // namespace

QString ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QFont PointFont(int tenthsOfPoint, std::string_view face) {
    QFont font;
    if (!face.empty()) font.setFamilies({ToQString(face)});
    // 90 tenths of a point give 90 * 4 / 30 = 12 pixels. Qt refuses a pixel size of zero, hence
    // the lower limit.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(tenthsOfPoint * 4 / 30.0))));
    return font;
}

void DrawFittedText(QPainter& painter, const QRect& box, Qt::Alignment alignment, const QString& text,
                    std::optional<QColor> rim) {
    if (text.isEmpty()) return;
    const QString plain = text.left(LONGEST_TEXT).remove(u'\r').replace(u'\t', u' ');

    const FittedText fitted = Fit(plain, painter.font(), box.size());
    // Text made of line breaks alone leaves no lines, and the pitch below divides by their count.
    if (fitted.lines.isEmpty()) return;

    // Japanese type fills its whole line, so lines get as much air as the box can spare.
    const int count = static_cast<int>(fitted.lines.size());
    // Three lines of 20 pixel type want 26 each, but a box 72 high allows 24.
    const int pitch = std::min(fitted.pixels * 13 / 10, box.height() / count);
    int top = box.top();
    if (alignment & Qt::AlignVCenter)
        top += (box.height() - pitch * count) / 2;
    else if (alignment & Qt::AlignBottom)
        top += box.height() - pitch * count;

    const Qt::Alignment lineAlignment = (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    const auto draw = [&](QRect place) {
        for (const QString& line : fitted.lines) {
            // The pitch can be less than the font's own line height, so clipping to it could cut
            // off parts of letters.
            painter.drawText(place, lineAlignment.toInt() | Qt::TextDontClip, line);
            place.translate(0, pitch);
        }
    };
    const QRect firstLine(box.left(), top, box.width(), pitch);
    painter.save();
    painter.setFont(fitted.font);
    if (rim) {
        const QPen ink = painter.pen();
        painter.setPen(*rim);
        // The text is drawn at nine offsets in the rim's colour, and the ink then covers the
        // middle.
        for (const int dy : {-1, 0, 1})
            for (const int dx : {-1, 0, 1}) draw(firstLine.translated(dx, dy));
        painter.setPen(ink);
    }
    draw(firstLine);
    painter.restore();
}

}  // namespace mirvale
