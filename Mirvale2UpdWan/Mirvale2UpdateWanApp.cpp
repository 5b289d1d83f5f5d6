#include "Mirvale2UpdWan/Mirvale2UpdateWanApp.h"

#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPainter>
#include <QSvgRenderer>
#include <QTranslator>

#include <algorithm>
#include <array>
#include <span>

#include "platform/NamedLock.h"
#include "shared/Paths.h"

namespace mirvale {
namespace {

constexpr Text UPDATER_LOCK = "MIRVALE2_UPDATE_WAN";
constexpr Text PROGRAM_FLAG = "/E";
constexpr Text DATA_FLAG = "/D";
constexpr int FONT_PIXELS = 14;
constexpr std::array ICON_SIZES{16, 32, 48, 64};

// The whole argument after the first `flag`; empty when it is missing.
Path ValueOf(Text flag, std::span<char*> arguments) {
    auto value = std::find(arguments.begin(), arguments.end(), flag);
    if (value == arguments.end() || ++value == arguments.end()) return {};
    return *value == PROGRAM_FLAG || *value == DATA_FLAG ? Path() : Path(*value);
}

// The phone's look lives in the phone's libraries, which the updater must do without: it keeps the phone's font, its
// Japanese texts for Qt's own buttons and its icon.
void ApplyUpdaterLook() {
    QFont font;
    font.setFamilies({"IPAPGothic", "IPAGothic"});
    font.setPixelSize(FONT_PIXELS);
    QApplication::setFont(font);

    auto* translator = new QTranslator(qApp);
    if (translator->load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }

    QSvgRenderer picture(QStringLiteral(":/art/icons/mirvale.svg"));
    QIcon icon;
    for (const int size : ICON_SIZES) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        picture.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    QApplication::setWindowIcon(icon);
}

}  // namespace

CMirvale2UpdateWanApp::CMirvale2UpdateWanApp(int& argc, char** argv) : QApplication(argc, argv) {
    const std::span arguments(argv, argc);
    m_order = {.program = ValueOf(PROGRAM_FLAG, arguments),
               .dataFolder = ValueOf(DATA_FLAG, arguments),
               .programFolder = GetModuleFolder()};
}

int CMirvale2UpdateWanApp::Run() {
    ApplyUpdaterLook();
    const std::optional<CNamedLock> onlyInstance = CNamedLock::TryAcquire(UPDATER_LOCK);
    if (!onlyInstance) {
        QMessageBox::warning(nullptr, applicationName(), "本アプリケーションの重複起動は出来ません。");
        return EXIT_FAILURE;
    }
    CMirvale2UpdateWanDlg(SystemClock(), m_order).exec();
    return EXIT_SUCCESS;
}

}  // namespace mirvale
