// A modeless message with a close button and, for a recorder error, a button to try again. The phone makes a new one
// for every message. UI thread only.
#pragma once

#include <QDialog>

#include "Mirvale2Vesperin/mainwindow/PhoneViews.h"

namespace mirvale {

class CDialogError final : public QDialog {
public:
    // `retryCode` is CDialogViews::NO_RETRY for a message without the retry button.
    CDialogError(QWidget* parent, CPhoneCommands& commands, Text message, int retryCode, Text caption = {});
};

}  // namespace mirvale
