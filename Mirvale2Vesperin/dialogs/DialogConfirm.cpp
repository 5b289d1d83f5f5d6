#include "Mirvale2Vesperin/dialogs/DialogConfirm.h"

#include <QPainter>
#include <QTimer>

#include "Mirvale2Vesperin/mainwindow/PhoneCommands.h"
#include "MirvaleCommon/controls/SkinText.h"

namespace mirvale {
namespace {

enum { IDOK = 1, IDCANCEL = 2 };

constexpr QSize CLIENT_SIZE{500, 300};
constexpr QPoint CENTRE{CLIENT_SIZE.width() / 2, CLIENT_SIZE.height() / 2};
constexpr QRect QUESTION = Edges(-200, -105, 197, 19).translated(CENTRE);
constexpr QRect YES = Edges(-147, 54, -30, 141).translated(CENTRE);
constexpr QRect NO = Edges(31, 54, 148, 141).translated(CENTRE);
constexpr int QUESTION_TYPE = 200;  // tenths of a point
// Long enough for a click that was under way as the question appeared to have landed.
constexpr int GUARDED_YES_DELAY_MS = 1000;

}  // namespace

CDialogConfirm::CDialogConfirm(QWidget* parent, Text question, Kind kind)
    : CSkinnedDialog(parent, Qt::Dialog),
      m_btnYes(AddButton(IDOK, BUTTON_YES, [this] { accept(); })),
      m_btnNo(AddButton(IDCANCEL, BUTTON_NO, [this] { reject(); })),
      m_strQuestion(ToQString(question)),
      m_kind(kind) {
    setWindowTitle("確認");
    setAccessibleDescription(m_strQuestion);
    // Only the parent waits for the answer; the popups stay usable.
    if (parent) setWindowModality(Qt::WindowModal);
    setFixedSize(CLIENT_SIZE);
    SetSkin(CCustomBitmap(IDB_CONFIRM_BASE));
    CentreOnScreen();

    Place(*m_btnYes, YES);
    Place(*m_btnNo, NO);
    m_btnYes->setAutoDefault(true);
    m_btnNo->setAutoDefault(true);
    if (kind == Kind::Guarded) {
        // Also when the focus has moved to the window itself.
        m_btnNo->setDefault(true);
        m_btnNo->setFocus();
        m_btnYes->setEnabled(false);
    } else {
        m_btnYes->setFocus();
    }
}

void CDialogConfirm::OnRemoteKey(int key) {
    if (!TakesRemoteKeys()) return;
    if (key == REMOTE_KEY_TALK) Press(*m_btnYes);
    if (key == REMOTE_KEY_END) Press(*m_btnNo);
}

void CDialogConfirm::showEvent(QShowEvent* event) {
    CSkinnedDialog::showEvent(event);
    if (m_kind == Kind::Guarded && !m_btnYes->isEnabled()) {
        QTimer::singleShot(GUARDED_YES_DELAY_MS, this, [this] { m_btnYes->setEnabled(true); });
    }
}

void CDialogConfirm::PaintOverSkin(QPainter& painter) {
    painter.setFont(PointFont(QUESTION_TYPE, FACE_GOTHIC));
    painter.setPen(Qt::black);
    DrawFittedText(painter, QUESTION, Qt::AlignLeft | Qt::AlignTop, m_strQuestion);
}

}  // namespace mirvale
