// A notification popup: a call, a file, a missed call or a recording request, with the buttons that answer it.
// UI thread only.
#pragma once

#include "Mirvale2Vesperin/dialogs/SkinnedDialog.h"
#include "Mirvale2Vesperin/mainwindow/PhoneViews.h"

class QProgressBar;

namespace mirvale {

class CDialogPopup final : public CSkinnedDialog, public CPopupView {
public:
    CDialogPopup(CPhoneCommands& commands, CMenuView& mainWindow);

    void SetMode(PopupMode mode);

    void Show(PopupMode mode, Text text) override;
    void Hide() override { hide(); }
    void SetProgressRange(int lower, int upper) override;
    void SetProgressPos(int position) override;

    void OnRemoteKey(int key) override;
    // Only its buttons end a popup, because the other side is waiting for an answer.
    void reject() override {}

protected:
    void PaintOverSkin(QPainter& painter) override;

private:
    void OnAccept();
    void OnRefuse();

    CPhoneCommands& m_commands;
    CMenuView& m_mainWindow;
    QString m_strMessage;
    PopupMode m_nMode = POPUP_MODE_INCOMING;
    CCustomButton* m_btnAccept;
    CCustomButton* m_btnRefuse;
    CCustomButton* m_btnClose;
    QProgressBar* m_progress;
};

}  // namespace mirvale
