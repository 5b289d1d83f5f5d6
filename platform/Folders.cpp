#include "platform/Folders.h"

#include <sys/stat.h>

#include <QStandardPaths>

namespace mirvale {
namespace {

constexpr Text MAKER_NAME = "Kelvor";

Path Location(QStandardPaths::StandardLocation location) {
    return QStandardPaths::writableLocation(location).toStdString();
}

bool EnsureFolder(const Path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return !error;
}

}  // namespace

const Path& ExecutablePath() {
    static const Path path = [] {
        std::error_code error;
        return std::filesystem::read_symlink("/proc/self/exe", error);
    }();
    return path;
}

Path MakerConfigFolder() {
    Path folder = Location(QStandardPaths::GenericConfigLocation) / MAKER_NAME;
    EnsureFolder(folder);
    return folder;
}

Path MakerDataFolder() {
    return Location(QStandardPaths::GenericDataLocation) / MAKER_NAME;
}

Path MakerRuntimeFolder() {
    Path folder = Location(QStandardPaths::RuntimeLocation) / MAKER_NAME;
    mkdir(folder.c_str(), 0700);
    return folder;
}

Path DocumentsFolder() {
    const Path folder = Location(QStandardPaths::DocumentsLocation);
    return EnsureFolder(folder) ? folder : Path();
}

}  // namespace mirvale
