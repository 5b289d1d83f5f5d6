#include "Mirvale2Vesperin/resources/Drawing.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QSvgRenderer>

#include <algorithm>
#include <string>

#include "MirvaleCommon/controls/SkinText.h"

namespace mirvale {
namespace {

constexpr std::pair<std::string_view, std::string_view ArtColors::*> VARIABLES[] = {
    {"edge", &ArtColors::edge},     {"lip", &ArtColors::lip},   {"face", &ArtColors::face}, {"ink", &ArtColors::ink},
    {"accent", &ArtColors::accent}, {"ring", &ArtColors::ring}, {"halo", &ArtColors::halo}, {"tab", &ArtColors::tab},
};

// Qt's SVG reader knows no variables.
QByteArray ResolveVariables(std::string svg, const ArtColors& colors) {
    for (const auto& [name, member] : VARIABLES) {
        const std::string opening = "var(--" + std::string(name) + ", ";
        for (auto start = svg.find(opening); start != std::string::npos; start = svg.find(opening, start)) {
            const auto fallback = start + opening.size();
            const auto end = svg.find(')', fallback);
            const std::string_view given = colors.*member;
            svg.replace(start, end + 1 - start,
                        given.empty() ? svg.substr(fallback, end - fallback) : std::string(given));
        }
    }
    return QByteArray::fromStdString(svg);
}

}  // namespace

CDrawing::CDrawing(QSize size, qreal pixelRatio)
    : m_image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied), m_pixelRatio(pixelRatio) {
    m_image.fill(Qt::transparent);
    m_painter.begin(&m_image);
    m_painter.setRenderHint(QPainter::Antialiasing);
    // At a fractional density the pixel counts are rounded; the drawing must still reach every edge.
    m_painter.scale(qreal(m_image.width()) / size.width(), qreal(m_image.height()) / size.height());
}

void CDrawing::Source(std::string_view source, const QRectF& place, const ArtColors& colors) {
    QFile file(":/art/" + ToQString(source) + ".svg");
    if (!file.open(QIODevice::ReadOnly)) return qWarning("No artwork named %s", qPrintable(file.fileName()));
    QSvgRenderer(ResolveVariables(file.readAll().toStdString(), colors)).render(&m_painter, place);
}

void CDrawing::Pictogram(std::string_view name, const QRectF& place, const ArtColors& colors) {
    if (!name.empty()) Source("pictograms/" + std::string(name), place, colors);
}

// The gothic face has one light weight. A hairline around its outlines gives a medium one that, unlike the
// synthetic bold, leaves dense kanji open.
void CDrawing::Caption(std::string_view text, const QRectF& box, int pixels, std::string_view color) {
    constexpr qreal HAIRLINE_PER_PIXEL = 0.03;
    constexpr qreal BASELINE_BELOW_MIDDLE = 0.38;
    if (text.empty()) return;

    // In the face of the phone book's names, so that the main window keeps one font in memory and not two.
    QFont font(ToQString(FACE_GOTHIC));
    font.setPixelSize(pixels);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QColor ink(ToQString(color));
    const QStringList lines = ToQString(text).split(u'\n');
    const qreal pitch = box.height() / static_cast<qreal>(lines.size());

    qreal middle = box.top() + pitch / 2;
    for (const QString& line : lines) {
        const qreal width = QFontMetricsF(font).horizontalAdvance(line);
        QPainterPath path;
        path.addText(-width / 2, 0, font, line);

        m_painter.save();
        m_painter.translate(box.center().x(), qRound(middle + pixels * BASELINE_BELOW_MIDDLE));
        m_painter.scale(std::min(1.0, box.width() / width), 1);
        m_painter.setPen(QPen(ink, pixels * HAIRLINE_PER_PIXEL, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m_painter.setBrush(ink);
        m_painter.drawPath(path);
        m_painter.restore();
        middle += pitch;
    }
}

QImage CDrawing::Finish() {
    m_painter.end();
    m_image.setDevicePixelRatio(m_pixelRatio);
    return std::move(m_image);
}

}  // namespace mirvale
