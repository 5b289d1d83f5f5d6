// Draws the vector sources under art/. A source names its changeable colours as var(--name, default), so one file
// serves every state of a button and still opens in any browser. UI thread only.
#pragma once

#include <QImage>
#include <QPainter>

#include <string_view>

namespace mirvale {

// The values of a source's variables; an empty one keeps the source's default.
struct ArtColors {
    std::string_view edge{}, lip{}, face{};  // a plate's outline, its lower rim and its top
    std::string_view ink{}, accent{};        // a pictogram's two colours
    std::string_view ring{}, halo{};         // the focus ring and the line inside it
    std::string_view tab{};                  // a folder's tab
};

// One picture in the making, transparent at first. Coordinates are device-independent pixels.
class CDrawing {
public:
    CDrawing(QSize size, qreal pixelRatio);

    // The source is a path below art/, without its ending.
    void Source(std::string_view source, const QRectF& place, const ArtColors& colors = {});
    void Pictogram(std::string_view name, const QRectF& place, const ArtColors& colors);
    // Centred in the box, and condensed if it is too wide for it.
    void Caption(std::string_view text, const QRectF& box, int pixels, std::string_view color);

    QImage Finish();

private:
    QImage m_image;
    qreal m_pixelRatio;
    QPainter m_painter;
};

}  // namespace mirvale
