#include "MirvaleGateway/Log.h"

#include <iostream>

namespace mirvale {

void LogLine(const std::string& line) {
    // One write a line, so that lines from the password threads cannot interleave.
    std::cerr << "MirvaleGateway: " + line + '\n' << std::flush;
}

std::string Counted(std::size_t count, const char* noun) {
    return std::to_string(count) + ' ' + noun + (count == 1 ? "" : "s");
}

}  // namespace mirvale
