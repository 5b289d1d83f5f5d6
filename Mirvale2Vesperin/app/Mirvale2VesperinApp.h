// The application object. It sees to it that one phone runs per user, and runs the shell for as long as that lasts.
#pragma once

#include <QApplication>

#include "Mirvale2Vesperin/app/CommandLineInfoEx.h"

namespace mirvale {

class CMirvale2VesperinApp final : public QApplication {
public:
    CMirvale2VesperinApp(int& argc, char** argv);

    // The program's whole life. Returns its exit code.
    int InitInstance(const CCommandLineInfoEx& commandLine);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace mirvale
