// A yes-or-no question in large type. exec() gives QDialog::Accepted for yes. UI thread only.
#pragma once

#include "Mirvale2Vesperin/dialogs/SkinnedDialog.h"
#include "platform/Text.h"

namespace mirvale {

class CDialogConfirm final : public CSkinnedDialog {
public:
    // The user's own questions, such as whether to call, offer はい. A question that somebody else puts, such as
    // whether to let them in, is `guarded`: いいえ is its default and has the focus, and the remote's keys pass it by,
    // so that only the mouse or a deliberate move to はい says yes. Its はい is armed only a moment after the question
    // shows, because the one who puts it chooses when: a click that was meant for the window beneath says nothing.
    enum class Kind { Ordinary, Guarded };

    CDialogConfirm(QWidget* parent, Text question, Kind kind = Kind::Ordinary);

    void OnRemoteKey(int key) override;
    bool TakesRemoteKeys() const override { return m_kind == Kind::Ordinary; }

protected:
    void PaintOverSkin(QPainter& painter) override;
    void showEvent(QShowEvent* event) override;
    bool TakesEnterAndEsc() const override { return true; }

private:
    CCustomButton* m_btnYes;
    CCustomButton* m_btnNo;
    QString m_strQuestion;
    Kind m_kind;
};

}  // namespace mirvale
