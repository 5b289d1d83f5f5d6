/*
 * Shows modal message boxes with one OK button or with yes and no. Each public function passes its
 * texts through Prepare, which sets up the box, and then waits in exec() until it is answered. The
 * boxes live on the stack of that call, so DismissMessageBoxes only ends their wait and leaves the
 * deletion to the waiting function.
 */
#include "Mirvale2Vesperin/dialogs/MessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "Mirvale2Vesperin/dialogs/Attention.h"
#include "MirvaleCommon/controls/SkinText.h"

namespace mirvale {
namespace {

QMessageBox::Icon ToQt(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

void Prepare(QMessageBox& box, Text message, MessageKind kind) {
    box.setObjectName("messageBox");
    box.setWindowTitle(kind.caption.empty() ? QCoreApplication::applicationName() : ToQString(kind.caption));
    box.setIcon(ToQt(kind.icon));
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQString(message));
    // Has to be set before exec(), which otherwise makes the box block the whole application.
    if (box.parentWidget()) box.setWindowModality(Qt::WindowModal);
    ClaimAttention(box);
}

bool Ask(QWidget* owner, Text question, MessageKind kind, QMessageBox::StandardButton defaultAnswer) {
    QMessageBox box(owner);
    Prepare(box, question, kind);
    // Only the caption changes; the button keeps its standard value and role, on which the
    // comparison below and Esc depend.
    box.addButton(QMessageBox::Yes)->setText("はい(&Y)");
    box.addButton(QMessageBox::No)->setText("いいえ(&N)");
    box.setDefaultButton(defaultAnswer);
    // Esc and closing the window count as the no button, and reject() does not yield Yes either,
    // so all of them return false.
    return box.exec() == QMessageBox::Yes;
}

}  // namespace

void ShowMessageBox(QWidget* owner, Text message, MessageKind kind) {
    QMessageBox box(owner);
    Prepare(box, message, kind);
    box.addButton(QMessageBox::Ok)->setText("OK");
    box.exec();
}

bool AskYesNo(QWidget* owner, Text question, MessageKind kind) {
    return Ask(owner, question, kind, QMessageBox::Yes);
}

bool AskBeforeDeleting(QWidget* owner, Text question, MessageKind kind) {
    return Ask(owner, question, kind, QMessageBox::No);
}

void DismissMessageBoxes(const QWidget& owner) {
    // The search goes through all descendants, so it also finds boxes over the owner's child
    // dialogs. A box that was opened without an owner is not found.
    for (QMessageBox* box : owner.findChildren<QMessageBox*>()) box->reject();
}

}  // namespace mirvale
