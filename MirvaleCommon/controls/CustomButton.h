// The push button of every skinned window. It paints its own piece of the window's skin, then one of four state
// pictures through a mask, then its caption and an icon. Without state pictures it looks like an ordinary button.
// UI thread only.
#pragma once

#include <QEvent>
#include <QPushButton>

#include <optional>
#include <string_view>

#include "MirvaleCommon/controls/CustomBitmap.h"
#include "platform/Mailbox.h"

namespace mirvale {

inline constexpr auto WM_CUSTOM_BUTTON_RCLICK = static_cast<QEvent::Type>(WM_USER + 1400);

// Sent to the parent when the right mouse button is released over a button.
struct CButtonRightClick : QEvent {
    CButtonRightClick(int id, QPoint at) : QEvent(WM_CUSTOM_BUTTON_RCLICK), controlId(id), point(at) {}

    int controlId;
    QPoint point;  // in the button's coordinates
};

// Resource ids. The mask is white where the skin shows and black where the picture does; 0 means none.
struct ButtonPictures {
    int normal = 0;
    int pressed = 0;
    int focused = 0;
    int disabled = 0;
    int mask = 0;
};

class CCustomButton : public QPushButton {
public:
    explicit CCustomButton(QWidget* parent = nullptr, int controlId = 0);

    // Makes this a picture button: the caption goes, the pictures and their mask come, and the button takes their
    // size. The name is what a screen reader says in place of the caption.
    void SetPictures(const ButtonPictures& pictures, std::string_view name);
    // A caption that is drawn as it stands; an ampersand in it marks no shortcut.
    void SetCaption(std::string_view caption);

    bool LoadBitmaps(int normal, int pressed, int focused, int disabled);
    bool LoadMaskBitmaps(int id);
    bool LoadMaskBitmaps(std::string_view name);
    // (x, y) is the button's own place on the window's skin.
    bool LoadBackBitmaps(int id, int x, int y);
    bool LoadBackBitmaps(std::string_view name, int x, int y);
    void LoadBackBitmaps(const CCustomBitmap& skin, QPoint place);
    void SizeToContent();

    // None of these repaints; the owner does when it has made all its changes.
    void SetTextColor(QColor normal, QColor pushed, QColor focus, QColor disabled, QColor emphasis);
    bool SetTextFont(int tenthsOfPoint, std::string_view face);
    void SetTextArea(const QRect& area) { m_rcTextArea = area; }
    Qt::Alignment SetTextPos(Qt::Alignment format);
    void SetEmphasis(bool emphasis) { m_bEmphasis = emphasis; }
    void SetIconPos(int x, int y) { m_ptIcon = {x, y}; }
    // Drawn at the smallest size that the icon has. Returns the icon that was set before.
    virtual QIcon SetIcon(QIcon icon);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Return and Enter press the button that has the focus, as Space does; with the focus elsewhere they press nothing.
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Appearance {
        const CCustomBitmap& picture;
        QColor textColor;
    };

    Appearance CurrentAppearance() const;
    void DrawItem(QPainter& painter) const;

    int m_nControlId;
    CCustomBitmap m_bmpNormal, m_bmpPressed, m_bmpFocus, m_bmpDisabled;
    std::optional<QFont> m_fontText, m_fontEmphasis;
    QColor m_crNormal = Qt::black, m_crPushed = Qt::black, m_crFocus = Qt::black, m_crDisabled = Qt::black,
           m_crEmphasis = Qt::black;
    QRect m_rcTextArea;  // empty: the whole button
    bool m_bEmphasis = false;
    QIcon m_hIcon;
    QPoint m_ptIcon;
    CCustomBitmap m_bmpBack;
    QPoint m_ptBack;
    CCustomBitmap m_bmpMask;
    Qt::Alignment m_uTextFormat = Qt::AlignHCenter;
};

}  // namespace mirvale
