/*
 * Asks a yes or no question under the caller's caption, with the information icon.
 */
#include "Mirvale2Vesperin/dialogs/UpdateQuestion.h"

#include "Mirvale2Vesperin/dialogs/MessageBox.h"

namespace mirvale {

bool AskUpdateQuestion(QWidget* owner, Text caption, Text question) {
    return AskYesNo(owner, question, {caption, MessageIcon::Information});
}

}  // namespace mirvale
