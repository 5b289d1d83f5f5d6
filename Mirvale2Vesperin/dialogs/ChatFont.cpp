/*
 * Moves the chat font between the settings, a QFont with its colour, and Qt's font dialog. The
 * settings hold the height as a negative pixel count and the colour with red and blue exchanged,
 * so a change to how SaveChatFont() writes them must be matched in LoadChatFont().
 * ChooseChatFont() stores nothing: its caller gets the choice back. Sizes are pixels outside the
 * dialog and points inside it.
 */
#include "Mirvale2Vesperin/dialogs/ChatFont.h"

#include <QFontDatabase>
#include <QFontDialog>

#include <algorithm>

#include "Mirvale2Vesperin/dialogs/Form.h"
#include "shared/Settings.h"

namespace mirvale {
namespace {

// As with 96 pixels and 72 points to the inch: 12 points make 16 pixels.
constexpr double PIXELS_PER_POINT = 4.0 / 3;
constexpr int LARGEST_PIXELS = 1000;
constexpr int CHAR_SET_LATIN = 0;
constexpr int CHAR_SET_JAPANESE = 128;
constexpr QSize DIALOG_SIZE{560, 480};
constexpr QSize SWATCH_SIZE{24, 14};

struct NamedColor {
    const char* name;
    QRgb rgb;
};

constexpr NamedColor COLORS[] = {
    {"黒", 0x000000},   {"茶色", 0x800000}, {"緑", 0x008000},   {"オリーブ", 0x808000}, {"紺", 0x000080},
    {"紫", 0x800080},   {"青緑", 0x008080}, {"灰色", 0x808080}, {"銀色", 0xC0C0C0},     {"赤", 0xFF0000},
    {"黄緑", 0x00FF00}, {"黄", 0xFFFF00},   {"青", 0x0000FF},   {"赤紫", 0xFF00FF},     {"水色", 0x00FFFF},
};

// The stored colour has red in its lowest byte; the exchange is its own reverse.
QRgb SwapRedAndBlue(QRgb rgb) {
    // Pure red, 0xFF0000, becomes 0x0000FF. The mask takes off the alpha byte, which qRgb() sets
    // to 0xFF.
    return qRgb(qBlue(rgb), qGreen(rgb), qRed(rgb)) & RGB_MASK;
}

QComboBox* MakeColorCombo(const QColor& current) {
    auto* combo = new QComboBox;
    combo->setObjectName("color");
    combo->setAccessibleName("色");
    const auto add = [combo](const QString& name, const QColor& color) {
        QPixmap swatch(SWATCH_SIZE);
        swatch.fill(color);
        combo->addItem(swatch, name, color);
    };
    for (const NamedColor& color : COLORS) add(color.name, QColor(color.rgb));
    // A colour outside the table gets an entry of its own, named like #123456, so that accepting
    // the dialog untouched keeps it.
    if (combo->findData(current) < 0) add(current.name(), current);
    combo->setCurrentIndex(combo->findData(current));
    return combo;
}

}  // namespace

ChatFont LoadChatFont() {
    const std::string face = GetChatFontFaceName();
    // The face decides whether a font counts as stored: without one the other settings are
    // ignored.
    if (face.empty()) return {};

    QFont font;
    font.setFamilies({ToQString(face)});
    // The height is in pixels and negative as a rule. A height or a weight of 0 means the usual one.
    if (const int height = std::clamp(GetChatFontHeight(), -LARGEST_PIXELS, LARGEST_PIXELS); height != 0)
        font.setPixelSize(std::abs(height));
    if (const int weight = GetChatFontWeight(); weight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::min<int>(weight, QFont::Black)));
    font.setItalic(GetChatFontItalic() != 0);
    font.setStrikeOut(GetChatFontStrikeOut() != 0);
    font.setUnderline(GetChatFontUnderline() != 0);
    return {font, QColor(SwapRedAndBlue(static_cast<QRgb>(GetChatFontTextColor())))};
}

void SaveChatFont(const ChatFont& chosen) {
    const QFont& font = chosen.font;
    const bool japanese = QFontDatabase::writingSystems(font.family()).contains(QFontDatabase::Japanese);
    SetChatFontFaceName(font.family().toStdString());
    // 16 pixels are stored as -16, and LoadChatFont() takes the absolute value.
    SetChatFontHeight(-font.pixelSize());
    SetChatFontWeight(font.weight());
    SetChatFontCharSet(japanese ? CHAR_SET_JAPANESE : CHAR_SET_LATIN);
    SetChatFontItalic(font.italic());
    SetChatFontStrikeOut(font.strikeOut());
    SetChatFontUnderline(font.underline());
    SetChatFontTextColor(static_cast<int>(SwapRedAndBlue(chosen.color.rgb())));
}

std::optional<ChatFont> ChooseChatFont(QWidget* owner, const ChatFont& current) {
    QFont shown = current.font;
    // 16 pixels open as 12 points. At least 1, as QFont accepts no size of 0 or less.
    shown.setPointSize(std::max(1, qRound(current.font.pixelSize() / PIXELS_PER_POINT)));
    QFontDialog dialog(owner);
    // A native dialog would offer no Qt widgets among which the colour box could be placed.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setCurrentFont(shown);
    dialog.resize(DIALOG_SIZE);

    // Qt's dialog has no colour, so one is put among its effects.
    QComboBox* color = MakeColorCombo(current.color);
    // The first check box found leads to the group of effects; without one, the colour box goes
    // into the dialog's own layout.
    auto* effect = dialog.findChild<QCheckBox*>();
    (effect ? effect->parentWidget() : &dialog)->layout()->addWidget(color);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;

    QFont font = dialog.selectedFont();
    font.setPixelSize(qRound(font.pointSizeF() * PIXELS_PER_POINT));
    return ChatFont{font, color->currentData().value<QColor>()};
}

}  // namespace mirvale
