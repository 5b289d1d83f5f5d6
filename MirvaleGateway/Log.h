// What the gateway tells its administrator: one line each on standard error, which a service manager keeps.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace mirvale {

void LogLine(const std::string& line);

// Lines about what clients do, of which a stranger can cause thousands a second: beyond a few a second they are
// counted, and the count is told with the next line that is written, so that a flood of refusals neither fills the
// journal nor makes it drop what matters. For one thread.
class CLogPace {
public:
    static constexpr int BURST = 20;
    static constexpr int PER_SECOND = 10;

    void Log(const std::string& line);

private:
    std::chrono::steady_clock::time_point m_paidUntil{};
    std::size_t m_nLeftOut = 0;
};

// "1 account", "3 accounts".
std::string Counted(std::size_t count, const char* noun);

}  // namespace mirvale
