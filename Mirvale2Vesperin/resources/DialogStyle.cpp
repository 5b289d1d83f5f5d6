#include "Mirvale2Vesperin/resources/DialogStyle.h"

#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

#include <algorithm>

#include "Mirvale2Vesperin/resources/Artwork.h"

namespace mirvale {
namespace {

constexpr QColor Hex(QRgb rgb) {
    return {qRed(rgb), qGreen(rgb), qBlue(rgb)};
}

constexpr QColor WHITE = Hex(0xffffff);
constexpr QColor WATER = Hex(0xe4f9fa);
constexpr QColor SHALLOW = Hex(0xc4e7eb);
constexpr QColor OUTLINE = Hex(0x4fa7b2);
constexpr QColor DEEP = Hex(0x11798a);
constexpr QColor INK = Hex(0x12343a);
constexpr QColor FADED_INK = Hex(0x7b9ba0);
constexpr QColor FADED_FACE = Hex(0xdbebed);
constexpr QColor ORANGE = Hex(0xf57c14);

constexpr QSize SMALLEST_BUTTON{88, 32};
constexpr int SMALLEST_FIELD_HEIGHT = 28;
constexpr int BUTTON_PADDING = 16;

struct PlateColors {
    QColor edge, lip, face;
    qreal edgeWidth;
};

PlateColors ButtonColors(const QStyleOptionButton& button) {
    if (!(button.state & QStyle::State_Enabled)) return {Hex(0xb4d3d7), FADED_FACE, FADED_FACE, 1};
    if (button.state & (QStyle::State_Sunken | QStyle::State_On))
        return {Hex(0xd95a00), Hex(0xffc880), Hex(0xffc880), 3};
    if (button.state & QStyle::State_HasFocus) return {ORANGE, Hex(0xffe9c7), Hex(0xfff4e0), 3};
    if (button.features & QStyleOptionButton::DefaultButton) return {DEEP, SHALLOW, WHITE, 2};
    return {OUTLINE, SHALLOW, WHITE, 1};
}

void FillRounded(QPainter& painter, const QRectF& area, qreal radius, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(area, radius, radius);
    painter.restore();
}

void DrawPlate(QPainter& painter, const QRectF& area, const PlateColors& colors, qreal lip) {
    const qreal radius = std::min(9.0, area.height() / 4.5);
    const qreal edge = colors.edgeWidth;
    const QRectF inside = area.adjusted(edge, edge, -edge, -edge);
    FillRounded(painter, area, radius, colors.edge);
    FillRounded(painter, inside, radius - edge, colors.lip);
    FillRounded(painter, inside.adjusted(0, 0, 0, -lip), radius - edge, colors.face);
}

void DrawProgress(QPainter& painter, const QStyleOptionProgressBar& bar) {
    const double span = static_cast<double>(bar.maximum) - bar.minimum;
    const double done = std::clamp((static_cast<double>(bar.progress) - bar.minimum) / span, 0.0, 1.0);
    QRectF area = QRectF(bar.rect).adjusted(3, 3, -3, -3);
    area.setWidth(area.width() * done);
    FillRounded(painter, area, 3, ORANGE);
}

}  // namespace

QPalette CDialogStyle::standardPalette() const {
    QPalette palette(INK, WHITE, WHITE, OUTLINE, Hex(0x8cc4cb), INK, WHITE, WHITE, WATER);
    palette.setColor(QPalette::ButtonText, Hex(0x0d5f6c));
    palette.setColor(QPalette::AlternateBase, Hex(0xf2fcfd));
    palette.setColor(QPalette::Highlight, DEEP);
    palette.setColor(QPalette::HighlightedText, WHITE);
    palette.setColor(QPalette::Link, Hex(0x0b63b8));
    palette.setColor(QPalette::PlaceholderText, FADED_INK);
    palette.setColor(QPalette::Shadow, Hex(0x41636a));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, FADED_INK);
    for (const auto role : {QPalette::Base, QPalette::Button}) palette.setColor(QPalette::Disabled, role, FADED_FACE);
    return palette;
}

QIcon CDialogStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    switch (icon) {
    case SP_MessageBoxInformation: return LoadIcon(IDI_MESSAGE_INFORMATION);
    case SP_MessageBoxQuestion: return LoadIcon(IDI_MESSAGE_QUESTION);
    case SP_MessageBoxWarning: return LoadIcon(IDI_MESSAGE_WARNING);
    case SP_MessageBoxCritical: return LoadIcon(IDI_MESSAGE_ERROR);
    default: return QProxyStyle::standardIcon(icon, option, widget);
    }
}

int CDialogStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* result) const {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 0;
    return QProxyStyle::styleHint(hint, option, widget, result);
}

// Generous targets, for hands that are not steady.
QSize CDialogStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                                     const QWidget* widget) const {
    const QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
    switch (type) {
    case CT_PushButton: return size.expandedTo(contents + QSize(2 * BUTTON_PADDING, 0)).expandedTo(SMALLEST_BUTTON);
    case CT_LineEdit:
    case CT_ComboBox:
    case CT_SpinBox:
    case CT_HeaderSection:
    case CT_TabBarTab: return size.expandedTo({0, SMALLEST_FIELD_HEIGHT});
    case CT_ItemViewItem: return size.expandedTo({0, SMALLEST_FIELD_HEIGHT - 4});
    default: return size;
    }
}

void CDialogStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element == CE_PushButtonBevel && button) return DrawPlate(*painter, button->rect, ButtonColors(*button), 2);
    if (element == CE_ProgressBarGroove) return DrawPlate(*painter, option->rect, {OUTLINE, WHITE, WHITE, 1}, 0);
    const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
    if (element == CE_ProgressBarContents && bar && bar->maximum > bar->minimum) return DrawProgress(*painter, *bar);
    QProxyStyle::drawControl(element, option, painter, widget);
}

void CDialogStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    // A push button's plate shows the focus already.
    if (element == PE_FrameFocusRect && qobject_cast<const QPushButton*>(widget)) return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

}  // namespace mirvale
