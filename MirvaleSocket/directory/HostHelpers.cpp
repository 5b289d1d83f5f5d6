/*
 * Forwards questions about the host to the platform layer; asking for the log folder also creates
 * it, so that call may write.
 */
#include "MirvaleSocket/directory/HostHelpers.h"

#include "platform/Socket.h"
#include "shared/Paths.h"

namespace mirvale {

std::vector<std::string> GetLocalIpAddressList() {
    return PrimaryAddresses();
}

Path GetLogFolder(const Path& folder) {
    Path logFolder = folder / "Log";
    CreateDirectories(logFolder);
    return logFolder;
}

bool DirectoryExists(const Path& path) {
    return PathExists(path, PathKind::Directory);
}

}  // namespace mirvale
