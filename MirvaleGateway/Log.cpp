/*
 * Writes the administrator's lines to standard error, with a pace for those that clients cause.
 */
#include "MirvaleGateway/Log.h"

#include <algorithm>
#include <iostream>
#include <utility>

namespace mirvale {

void LogLine(const std::string& line) {
    // One write a line, so that lines from the password threads cannot interleave.
    std::cerr << "MirvaleGateway: " + line + '\n' << std::flush;
}

void CLogPace::Log(const std::string& line) {
    constexpr auto UNIT = std::chrono::steady_clock::duration(std::chrono::seconds(1)) / PER_SECOND;
    const auto now = std::chrono::steady_clock::now();
    // A line costs 100 ms, and up to 1.9 s may be owed before it: 20 lines pass at once, the 21st
    // is counted, and 100 ms later one more passes.
    if (m_paidUntil - now > (BURST - 1) * UNIT) {
        ++m_nLeftOut;
        return;
    }
    m_paidUntil = std::max(m_paidUntil, now) + UNIT;
    if (m_nLeftOut != 0) LogLine(Counted(std::exchange(m_nLeftOut, 0), "line") + " about clients left out");
    LogLine(line);
}

std::string Counted(std::size_t count, const char* noun) {
    return std::to_string(count) + ' ' + noun + (count == 1 ? "" : "s");
}

}  // namespace mirvale
