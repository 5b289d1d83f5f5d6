// The updater's window. It waits until the phone has ended, moves what is still staged into place, starts the phone
// again and closes. UI thread only.
#pragma once

#include <QDialog>

#include "platform/Clock.h"
#include "platform/Files.h"

namespace mirvale {

struct UpdateOrder {
    Path program;
    Path dataFolder;
    Path programFolder;
};

class CMirvale2UpdateWanDlg : public QDialog {
public:
    CMirvale2UpdateWanDlg(CClock& clock, UpdateOrder order);

    // Escape and the close button do nothing: the user would be left without a phone.
    void reject() override {}

private:
    void OnTimer();

    UpdateOrder m_order;
    CTimer m_timer;
};

}  // namespace mirvale
