#include "platform/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <sstream>
#include <thread>

namespace mirvale {
namespace {

// Returns 0 or the error's number.
int Spawn(pid_t& pid, std::vector<std::string> words, const CDescriptor& input) {
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (input) {
        posix_spawn_file_actions_adddup2(&files, input.Get(), STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);

    // Signals that this process blocks or ignores would stay so in the other.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const int error = posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return error;
}

StartError ToStartError(int error, const Path& program) {
    switch (error) {
    case EAGAIN:
    case EMFILE:
    case ENFILE: return StartError::NoResources;
    case ENOMEM: return StartError::NoMemory;
    case ENOTDIR: return StartError::PathNotFound;
    case EACCES:
    case EPERM: return StartError::AccessDenied;
    case ENOEXEC: return StartError::BadFormat;
    case ETXTBSY: return StartError::FileInUse;
    case ENOENT:
        // A program that is there can still lack its loader or interpreter.
        if (access(program.c_str(), F_OK) == 0) return StartError::LibraryNotFound;
        if (program.has_parent_path() && access(program.parent_path().c_str(), F_OK) != 0) {
            return StartError::PathNotFound;
        }
        return StartError::FileNotFound;
    default: return StartError::Other;
    }
}

}  // namespace

CProcess::CProcess(const Path& program, const std::vector<std::string>& arguments, const CDescriptor& input) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    if (const int error = Spawn(m_nPid, std::move(words), input)) {
        m_nPid = 0;
        m_error = ToStartError(error, program);
    }
}

CProcess::~CProcess() {
    // Somebody has to collect its exit status, or it lingers in the process table.
    if (IsRunning()) std::thread([pid = m_nPid] { TEMP_FAILURE_RETRY(waitpid(pid, nullptr, 0)); }).detach();
}

bool CProcess::IsRunning() {
    if (m_nPid == 0) return false;
    int status = 0;
    const pid_t ended = waitpid(m_nPid, &status, WNOHANG);
    if (ended == 0) return true;
    if (ended == m_nPid && WIFEXITED(status)) m_nExitCode = WEXITSTATUS(status);
    m_nPid = 0;
    return false;
}

std::optional<int> CProcess::ExitCode() {
    return IsRunning() ? std::nullopt : m_nExitCode;
}

void CProcess::Terminate() {
    if (IsRunning()) killpg(m_nPid, SIGTERM);
}

void CProcess::Kill() {
    if (IsRunning()) killpg(m_nPid, SIGKILL);
}

std::optional<Path> FindProgram(const Path& folder, Text name) {
    const auto runs = [](const Path& path) {
        std::error_code error;
        return std::filesystem::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
    };
    if (runs(folder / name)) return folder / name;

    const char* searchPath = std::getenv("PATH");
    std::istringstream entries(searchPath ? searchPath : "/usr/local/bin:/usr/bin:/bin");
    for (std::string entry; std::getline(entries, entry, ':');) {
        // A relative entry would run whatever lies in the current folder.
        if (const Path path = Path(entry) / name; path.is_absolute() && runs(path)) return path;
    }
    return std::nullopt;
}

}  // namespace mirvale
