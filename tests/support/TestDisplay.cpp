#include "tests/support/TestDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "platform/Descriptor.h"
#include "tests/support/Processes.h"

namespace mirvale::test {

CTestDisplay::CTestDisplay(int width, int height) {
    const std::string screen = std::to_string(width) + 'x' + std::to_string(height) + "x24";
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("cannot create a pipe");
    const CDescriptor reader(ends[0]);
    const std::string writer = std::to_string(ends[1]);

    m_nPid = fork();
    if (m_nPid == 0) {
        // It can miss a SIGTERM (below), and would then outlive a test that crashed by minutes.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // It complains of every display number that it finds taken.
        dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", writer.c_str(), "-screen", "0", screen.c_str(), "-dpi", "96", "-nolisten",
               "tcp", "-noreset", nullptr);
        _exit(1);
    }
    close(ends[1]);

    // Xvfb picks a free number and writes it once it takes connections. A test that waits here for ever says nothing.
    constexpr int PATIENCE_MS = 30'000;
    pollfd waiting{.fd = reader.Get(), .events = POLLIN};
    for (char digit = 0; TEMP_FAILURE_RETRY(poll(&waiting, 1, PATIENCE_MS)) == 1 &&
                         read(reader.Get(), &digit, 1) == 1 && digit != '\n';) {
        m_strName += digit;
    }
    if (m_strName == ":") {
        kill(m_nPid, SIGKILL);
        waitpid(m_nPid, nullptr, 0);
        throw std::runtime_error("Xvfb gave no display");
    }
}

// Xvfb can miss a SIGTERM and sleep on until its next timer, minutes away; a second one ends it at once. So one that
// has not ended in a while is killed.
CTestDisplay::~CTestDisplay() {
    constexpr Millis GRACE = 5s;
    if (EndForGood(m_nPid, GRACE))
        std::fprintf(stderr, "Xvfb %s had not ended %lld s after SIGTERM, and was killed.\n", m_strName.c_str(),
                     static_cast<long long>(GRACE.count() / 1000));
}

}  // namespace mirvale::test
