// A yes-or-no question in large type. exec() gives QDialog::Accepted for yes. UI thread only.
#pragma once

#include "Mirvale2Vesperin/dialogs/SkinnedDialog.h"
#include "platform/Text.h"

namespace mirvale {

class CDialogConfirm final : public CSkinnedDialog {
public:
    CDialogConfirm(QWidget* parent, Text question);

    void OnRemoteKey(int key) override;

protected:
    void PaintOverSkin(QPainter& painter) override;
    bool TakesEnterAndEsc() const override { return true; }

private:
    CCustomButton* m_btnYes;
    CCustomButton* m_btnNo;
    QString m_strQuestion;
};

}  // namespace mirvale
