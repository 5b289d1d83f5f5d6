#include "Mirvale2Vesperin/dialogs/UpdateQuestion.h"

#include <QMessageBox>

namespace mirvale {

bool AskUpdateQuestion(QWidget* owner, Text caption, Text question) {
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(caption), QString::fromUtf8(question),
                    QMessageBox::Yes | QMessageBox::No, owner);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace mirvale
