// The updater's application object: one instance per user, one dialog, one thread.
#pragma once

#include <QApplication>

#include "Mirvale2UpdWan/Mirvale2UpdateWanDlg.h"

namespace mirvale {

class CMirvale2UpdateWanApp : public QApplication {
public:
    CMirvale2UpdateWanApp(int& argc, char** argv);

    // Returns the exit code.
    int Run();

private:
    UpdateOrder m_order;
};

}  // namespace mirvale
