// What the gateway tells its administrator: one line each on standard error, which a service manager keeps.
#pragma once

#include <cstddef>
#include <string>

namespace mirvale {

void LogLine(const std::string& line);

// "1 account", "3 accounts".
std::string Counted(std::size_t count, const char* noun);

}  // namespace mirvale
