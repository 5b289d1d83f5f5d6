#include "Mirvale2UpdWan/Mirvale2UpdateWanApp.h"

#include <QMessageBox>

#include <algorithm>
#include <span>

#include "Mirvale2Vesperin/resources/Look.h"
#include "platform/NamedLock.h"
#include "shared/Paths.h"

namespace mirvale {
namespace {

constexpr Text UPDATER_LOCK = "MIRVALE2_UPDATE_WAN";
constexpr Text PROGRAM_FLAG = "/E";
constexpr Text DATA_FLAG = "/D";

// The whole argument after the first `flag`; empty when it is missing.
Path ValueOf(Text flag, std::span<char*> arguments) {
    auto value = std::find(arguments.begin(), arguments.end(), flag);
    if (value == arguments.end() || ++value == arguments.end()) return {};
    return *value == PROGRAM_FLAG || *value == DATA_FLAG ? Path() : Path(*value);
}

}  // namespace

CMirvale2UpdateWanApp::CMirvale2UpdateWanApp(int& argc, char** argv) : QApplication(argc, argv) {
    const std::span arguments(argv, argc);
    m_order = {.program = ValueOf(PROGRAM_FLAG, arguments),
               .dataFolder = ValueOf(DATA_FLAG, arguments),
               .programFolder = GetModuleFolder()};
}

int CMirvale2UpdateWanApp::Run() {
    ApplyMirvaleLook();
    const std::optional<CNamedLock> onlyInstance = CNamedLock::TryAcquire(UPDATER_LOCK);
    if (!onlyInstance) {
        QMessageBox::warning(nullptr, applicationName(), "本アプリケーションの重複起動は出来ません。");
        return EXIT_FAILURE;
    }
    CMirvale2UpdateWanDlg(SystemClock(), m_order).exec();
    return EXIT_SUCCESS;
}

}  // namespace mirvale
