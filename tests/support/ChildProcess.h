// A program that a test runs. It ends with its owner, and with the test process if that crashes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TestHome.h"

class QProcess;

namespace mirvale::test {

class CChildProcess {
public:
    // `environment` is added to the test's own. Throws when the program cannot be started.
    CChildProcess(const Path& program, const std::vector<std::string>& arguments, const Environment& environment = {});
    ~CChildProcess();

    int Pid() const;
    bool IsRunning();
    void Signal(int signal);

    // Writes the whole of its standard input.
    void SendInput(std::string_view input);
    // All that it has written so far to standard output and standard error.
    const std::string& Output();
    // Runs the event loop until it ends; nothing when it crashed or did not end.
    std::optional<int> ExitCode();

private:
    std::unique_ptr<QProcess> m_process;
    std::string m_strOutput;
};

// The process of that name that this process, by any of its threads, has started last; waits until one is up, and
// throws when none comes.
int StartedProcess(std::string_view name);

}  // namespace mirvale::test
