// Fonts and text drawing for skinned windows, whose texts must stay inside boxes that a picture has fixed.
// UI thread only.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <optional>
#include <string_view>

class QPainter;

namespace mirvale {

inline constexpr std::string_view FACE_GOTHIC = "ＭＳ ゴシック";

QString ToQString(std::string_view utf8);

// Skins are measured in pixels, so a point is always 4/3 of one. An empty face means the dialog font's.
QFont PointFont(int tenthsOfPoint, std::string_view face = {});

// Draws plain text in the painter's font and pen, wrapped at the width of the box. A text too long for the box
// is set in smaller type, and if that is not enough it ends in an ellipsis. A `rim` is one pixel wide.
void DrawFittedText(QPainter& painter, const QRect& box, Qt::Alignment alignment, const QString& text,
                    std::optional<QColor> rim = std::nullopt);

}  // namespace mirvale
