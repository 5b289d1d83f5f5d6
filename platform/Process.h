// Starting another program. Its arguments reach it as they are: no shell reads them, and no search path is used.
// An object belongs to one thread at a time, which needs no event loop.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace mirvale {

enum class StartError {
    None,
    NoResources,
    NoMemory,
    FileNotFound,
    PathNotFound,
    AccessDenied,
    BadFormat,
    FileInUse,
    LibraryNotFound,
    Other,
};

// The program gets a session of its own and no open file but the standard ones. It outlives this object and this
// process unless Terminate() is called.
class CProcess {
public:
    // Its standard input is `input`, or empty.
    CProcess(const Path& program, const std::vector<std::string>& arguments, const CDescriptor& input = {});
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;
    ~CProcess();

    StartError Error() const { return m_error; }
    bool IsRunning();
    // Nothing while it runs, and when it was not started or a signal ended it.
    std::optional<int> ExitCode();
    // Asks it, and whatever it has started, to end.
    void Terminate();
    // Ends them without asking, even when they hang.
    void Kill();

private:
    int m_nPid = 0;  // 0 unless there is a child to wait for.
    StartError m_error = StartError::None;
    std::optional<int> m_nExitCode;
};

// The program `name` in `folder`, or else the first on the search path.
std::optional<Path> FindProgram(const Path& folder, Text name);

}  // namespace mirvale
