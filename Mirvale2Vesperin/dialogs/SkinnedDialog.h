// What the skinned windows share: a fixed size, a background picture, buttons at fixed places on it, and the keys of
// the remote control. UI thread only.
#pragma once

#include <QDialog>

#include "Mirvale2Vesperin/resources/ResourceIds.h"
#include "platform/Mailbox.h"

namespace mirvale {

// A rectangle by its edges; the right and the bottom one lie just outside it.
constexpr QRect Edges(int left, int top, int right, int bottom) {
    return {left, top, right - left, bottom - top};
}

class CSkinnedDialog : public QDialog {
public:
    // A RemoteKey, or any other number, which is ignored.
    virtual void OnRemoteKey(int key) = 0;
    // False for a window that the remote's keys pass by, to the window behind it.
    virtual bool TakesRemoteKeys() const { return true; }

protected:
    CSkinnedDialog(QWidget* parent, Qt::WindowFlags flags);

    // The skin is drawn centred, whatever its size. Buttons must be placed again afterwards.
    void SetSkin(const CCustomBitmap& skin);
    const CCustomBitmap& Skin() const { return m_bmpSkin; }

    // The window owns the button.
    CCustomButton* AddButton(int controlId, Task onClick);
    CCustomButton* AddButton(int controlId, const ButtonArt& art, Task onClick);
    void Place(CCustomButton& button, const QRect& place);

    // Left to Qt, the focus of a control that goes away would jump to its neighbour, which would then look chosen
    // and take a space meant for the other. These two give it back to the window.
    void SetControlEnabled(QWidget& control, bool enable);
    void SetControlShown(QWidget& control, bool show);

    // Focuses and presses the button; false when it is disabled.
    static bool Press(CCustomButton& button);

    void CentreOnScreen();
    // Shows the window at its normal size, in front.
    void Restore();
    // The same for a window that the program brings back by itself; a message that is open stays in front of it.
    void RestoreBehindMessages();

    // Draws what lies between the skin and the controls.
    virtual void PaintOverSkin(QPainter& painter) = 0;
    // Unless it does, no stray key closes the window or presses a button.
    virtual bool TakesEnterAndEsc() const { return false; }

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) final;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CCustomBitmap m_bmpSkin;
    bool m_bBehindMessages = false;  // until the window manager has activated it
};

}  // namespace mirvale
