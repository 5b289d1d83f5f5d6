/*
 * Small wrappers over Linux calls for limits, processors, priority and hidden input, each standing
 * alone.
 */
#include "platform/server/ServerProcess.h"

#include <sched.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <thread>

namespace mirvale {

void RaiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    // A process may raise its soft limit to the hard one without privileges.
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

unsigned UsableProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // hardware_concurrency() may return 0 when it cannot tell, hence the floor of one.
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return std::max(std::thread::hardware_concurrency(), 1U);
    return std::max(static_cast<unsigned>(CPU_COUNT(&allowed)), 1U);
}

void LowerThreadPriority() {
    // Enough to let other threads run first, not so much that a busy machine starves this one.
    constexpr int NICENESS = 5;
    // Linux applies this to the one thread whose id is given. It adds to the present value, so a
    // second call goes from 5 to 10.
    setpriority(PRIO_PROCESS, gettid(), getpriority(PRIO_PROCESS, gettid()) + NICENESS);
}

std::string ReadSecretLine(Text prompt) {
    termios usual{};
    const bool terminal = tcgetattr(STDIN_FILENO, &usual) == 0;
    if (terminal) {
        termios hidden = usual;
        // ECHONL still shows the newline, so later output starts on its own line.
        hidden.c_lflag = (hidden.c_lflag & ~ECHO) | ECHONL;
        tcsetattr(STDIN_FILENO, TCSANOW, &hidden);
        std::cerr << prompt;
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &usual);
    if (line.ends_with('\r')) line.pop_back();
    return line;
}

}  // namespace mirvale
