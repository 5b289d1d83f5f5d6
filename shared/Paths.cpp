/*
 * Tests and creates folders and builds the paths of the data files, reporting failure by return
 * value.
 */
#include "shared/Paths.h"

#include <algorithm>

#include "platform/Folders.h"

namespace mirvale {
namespace {

Path InCreatedFolder(const Path& folder, Text fileName) {
    CreateDirectories(folder);
    return folder / fileName;
}

}  // namespace

// Whatever exists and is no directory counts as a file. A path that cannot be examined counts as
// absent.
bool PathExists(const Path& path, PathKind kind) {
    std::error_code ignored;
    const std::filesystem::file_status status = std::filesystem::status(path, ignored);
    return exists(status) && is_directory(status) == (kind == PathKind::Directory);
}

bool FileExists(const Path& path) {
    return PathExists(path, PathKind::File);
}

// Looks at a link itself, not its target; a refused look gives another type than not_found.
bool PathIsMissing(const Path& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found;
}

// Judged by what is there afterwards, so an existing folder is a success.
bool CreateDirectories(const Path& folder) {
    CreateFolders(folder);
    return PathExists(folder, PathKind::Directory);
}

bool CreateDataFolder(const Path& dataFolder) {
    return CreateDirectories(dataFolder) && CloseToOthers(dataFolder);
}

Path GetModulePath() {
    return ExecutablePath();
}

Path GetModuleFolder() {
    return ExecutablePath().parent_path();
}

Path GetChatLogPath(const Path& dataFolder, Text partnerName) {
    std::string fileName = "Chat_" + std::string(partnerName) + ".log";
    // A slash would start a subfolder: "a/b" becomes "Chat_a_b.log".
    std::ranges::replace(fileName, '/', '_');
    return InCreatedFolder(dataFolder / "ChatLog", fileName);
}

Path GetHistoryPath(const Path& dataFolder) {
    return InCreatedFolder(dataFolder / "History", "MirvaleHistory.csv");
}

Path GetMyPhoneBookPath(const Path& dataFolder) {
    return InCreatedFolder(dataFolder, "MyPhoneBook.menu");
}

}  // namespace mirvale
