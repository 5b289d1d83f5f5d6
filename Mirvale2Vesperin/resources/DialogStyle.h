// Makes ordinary controls match the skinned ones: the same colours, the same rounded plates, the same orange focus.
// UI thread only.
#pragma once

#include <QProxyStyle>

namespace mirvale {

class CDialogStyle final : public QProxyStyle {
public:
    CDialogStyle() : QProxyStyle("Fusion") {}

    QPalette standardPalette() const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* result) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};

}  // namespace mirvale
