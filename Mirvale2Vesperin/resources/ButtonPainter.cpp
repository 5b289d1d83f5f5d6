#include "Mirvale2Vesperin/resources/ButtonPainter.h"

#include <algorithm>

#include "Mirvale2Vesperin/resources/Drawing.h"

namespace mirvale {
namespace {

struct PlateLayout {
    std::string_view source;
    QSize picture;
    QRectF plate;
    QRectF pictogram;
    QRectF caption{};
    int captionPixels = 0;
};

// In the order of Plate.
// clang-format off
constexpr PlateLayout LAYOUTS[] = {
    {"plates/key",    {64, 47},  {0, 0, 64, 47},  {20, 4, 24, 24},   {5, 28, 54, 13},  13},
    {"plates/key",    {67, 50},  {0, 0, 64, 47},  {20, 4, 24, 24},   {5, 28, 54, 13},  13},
    {"plates/wide",   {160, 47}, {0, 0, 160, 47}, {8, 10, 24, 24},   {35, 0, 118, 44}, 14},
    {"plates/side",   {90, 38},  {0, 0, 90, 38},  {8, 6, 24, 24},    {34, 4, 48, 28},  17},
    {"plates/answer", {117, 87}, {0, 0, 117, 87}, {38.5, 9, 40, 40}, {8, 50, 101, 26}, 24},
    {"plates/entry",  {113, 88}, {0, 0, 113, 88}, {45, 8, 23, 23}},
    {"plates/folder", {113, 88}, {0, 0, 113, 88}, {50.5, 66, 12, 12}},
    {"plates/member", {110, 53}, {0, 0, 110, 53}, {}},
};
// clang-format on
constexpr int TWO_LINE_CAPTION_PIXELS = 13;

struct ToneColors {
    ArtColors normal, pressed, focused, disabled;
};

constexpr ArtColors FADED{"#b4d3d7", "#dbebed", "#dbebed", "#7b9ba0", "#7b9ba0"};

// In the order of Tone; the columns are edge, lip, face, ink, accent, ring, halo and tab.
// clang-format off
constexpr ToneColors TONES[] = {
    {{"#4fa7b2", "#c4e7eb", "#ffffff", "#0d5f6c", "#eb6100"},
     {"#a84300", "#ffc880", "#ffc880", "#5a2600", "#a84300", "#d95a00"},
     {"#c95200", "#ffe9c7", "#fff4e0", "#0d5f6c", "#eb6100", "#f57c14"},
     FADED},
    {{"#0e5c31", "#126b39", "#1a8749", "#ffffff", "#d4f7c5"},
     {"#a84300", "#0c4f2a", "#0c4f2a", "#ffffff", "#d4f7c5", "#ffb020"},
     {"#c95200", "#1a8749", "#1a8749", "#ffffff", "#d4f7c5", "#ffb020", "#ffffff"},
     FADED},
    {{"#8c1f1a", "#a52721", "#d13a32", "#ffffff", "#ffffff"},
     {"#a84300", "#801b17", "#801b17", "#ffffff", "#ffffff", "#ffb020"},
     {"#c95200", "#d13a32", "#d13a32", "#ffffff", "#ffffff", "#ffb020", "#ffffff"},
     FADED},
    // Names are written in orange on the first two, in white or cream on the third and in a pastel on the last.
    {{"#6fbac3", "#cfebee", "#ffffff", "#1c97a6", "",        "",        "", "#f9b233"},
     {"#a84300", "#fff6e8", "#fff6e8", "#eb6100", "",        "#f57c14", "", "#d95a00"},
     {"#8f3800", "#a84200", "#cc5100", "#ffe3bf", "",        "",        "", "#f08c1a"},
     {"#3a5a60", "#41636a", "#41636a", "#7fa6ab", "",        "",        "", "#6f9297"}},
    // Pressed and focused it is chosen, and looks like any chosen entry.
    {{"#7f8e91", "#aab5b8", "#c5cdcf", "#56686b", "",        "",        "", "#9eabad"},
     {"#a84300", "#fff6e8", "#fff6e8", "#eb6100", "",        "#f57c14", "", "#d95a00"},
     {"#8f3800", "#a84200", "#cc5100", "#ffe3bf", "",        "",        "", "#f08c1a"},
     {"#3a5a60", "#41636a", "#41636a", "#7fa6ab", "",        "",        "", "#6f9297"}},
};
// clang-format on

const PlateLayout& LayoutOf(const ButtonArt& art) {
    return LAYOUTS[static_cast<int>(art.plate)];
}

const ArtColors& ColorsOf(const ButtonArt& art, int id) {
    const ToneColors& tone = TONES[static_cast<int>(art.tone)];
    if (id == art.pictures.pressed) return tone.pressed;
    if (id == art.pictures.focused) return tone.focused;
    return id == art.pictures.disabled ? tone.disabled : tone.normal;
}

// Every state has the outline of the plate, so the plate's shadow on white is the mask for all of them.
QImage MaskOf(QImage plate) {
    for (int y = 0; y < plate.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(plate.scanLine(y));
        std::transform(row, row + plate.width(), row, [](QRgb pixel) {
            const int clear = 255 - qAlpha(pixel);
            return qRgb(clear, clear, clear);
        });
    }
    return plate;
}

}  // namespace

const ButtonArt* FindButtonArt(int id) {
    const auto found = std::ranges::find_if(ALL_BUTTONS, [id](const ButtonArt& art) {
        const auto [normal, pressed, focused, disabled, mask] = art.pictures;
        return id == normal || id == pressed || id == focused || id == disabled || id == mask;
    });
    return id == 0 || found == ALL_BUTTONS.end() ? nullptr : &*found;
}

QSize ButtonSize(const ButtonArt& art) {
    return LayoutOf(art).picture;
}

QImage PaintButton(const ButtonArt& art, int id, qreal pixelRatio) {
    const PlateLayout& layout = LayoutOf(art);
    const ArtColors& colors = ColorsOf(art, id);

    CDrawing drawing(layout.picture, pixelRatio);
    drawing.Source(layout.source, layout.plate, colors);
    if (id == art.pictures.mask) return MaskOf(drawing.Finish());

    const QPointF sink(0, id == art.pictures.pressed ? 1 : 0);
    const bool twoLines = art.caption.find('\n') != std::string_view::npos;
    drawing.Pictogram(art.pictogram, layout.pictogram.translated(sink), colors);
    drawing.Caption(art.caption, layout.caption.translated(sink),
                    twoLines ? TWO_LINE_CAPTION_PIXELS : layout.captionPixels, colors.ink);
    return drawing.Finish();
}

}  // namespace mirvale
