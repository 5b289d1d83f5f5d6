#include "Mirvale2Vesperin/app/Mirvale2VesperinApp.h"

#include <QWidget>
#include <QWindow>

#include "Mirvale2Vesperin/app/Mirvale2VesperinDlg.h"
#include "Mirvale2Vesperin/app/SingleInstance.h"
#include "Mirvale2Vesperin/dialogs/MessageBox.h"
#include "Mirvale2Vesperin/resources/Look.h"
#include "shared/Paths.h"
#include "shared/Settings.h"

namespace mirvale {
namespace {

void BlockOwnerOnly(const QWidget& widget) {
    QWindow* window = widget.windowHandle();
    if (window && widget.parentWidget() && window->modality() == Qt::ApplicationModal) {
        window->setModality(Qt::WindowModal);
    }
}

}  // namespace

CMirvale2VesperinApp::CMirvale2VesperinApp(int& argc, char** argv) : QApplication(argc, argv) {
    // The phone goes on in the tray.
    setQuitOnLastWindowClosed(false);
    ApplyMirvaleLook();
}

int CMirvale2VesperinApp::InitInstance(const CCommandLineInfoEx& commandLine) {
    const Path dataFolder = GetDataFolderPath();
    CreateDataFolder(dataFolder);
    const InstanceClaim claim = ClaimInstance(SystemClock(), dataFolder, commandLine.m_strTalkAddress);
    if (claim.handedOver) return EXIT_SUCCESS;
    if (!claim.lock) {
        ShowMessageBox(nullptr, "本アプリケーションの重複起動は出来ません。");
        return EXIT_FAILURE;
    }
    CMenuScreen::PreparePictures();
    return CMirvale2VesperinDlg(SystemClock(), dataFolder).DoModal(!commandLine.m_bHide, commandLine.m_strTalkAddress);
}

// Qt's modal dialogs block the whole application. Here the tray, the popups and a running call must stay within reach,
// whichever dialog is open, so each blocks only the window that it belongs to.
bool CMirvale2VesperinApp::notify(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::Show && receiver->isWidgetType()) BlockOwnerOnly(*static_cast<QWidget*>(receiver));
    return QApplication::notify(receiver, event);
}

}  // namespace mirvale
