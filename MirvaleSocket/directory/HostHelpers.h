// What the library's services ask about the host that they run on. Any thread may call these.
#pragma once

#include <string>
#include <vector>

#include "platform/Files.h"

namespace mirvale {

// The host's primary IPv4 addresses, dotted.
std::vector<std::string> GetLocalIpAddressList();

// The folder "Log" in `folder`, created when it is missing.
Path GetLogFolder(const Path& folder);

bool DirectoryExists(const Path& path);

}  // namespace mirvale
