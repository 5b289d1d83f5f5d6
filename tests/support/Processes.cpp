/*
 * Waits for child processes through a pidfd and waitpid, and reads /proc for the state, parent and
 * command line of processes that need not be children. AwaitEnd and EndForGood work only on the
 * caller's own children, because both reap with waitpid. HasEnded and Descendants share StatusOf,
 * for which a process that cannot be read has state 0 and parent 0.
 */
#include "tests/support/Processes.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>

#include "platform/Descriptor.h"
#include "tests/support/TestHome.h"

namespace mirvale::test {
namespace {

struct Status {
    char state = 0;
    pid_t parent = 0;
};

// The state and the parent's number stand after the command's name, which is in brackets and may hold anything.
Status StatusOf(const Path& process) {
    // The search is for the last bracket, as the name may contain some: "42 (a) b) S 17" gives
    // state S and parent 17.
    const std::string stat = FileContent(process / "stat");
    const std::size_t end = stat.rfind(')');
    Status status;
    if (end == std::string::npos || std::sscanf(stat.c_str() + end + 1, " %c %d", &status.state, &status.parent) != 2)
        return {};
    return status;
}

}  // namespace

bool AwaitEnd(pid_t child, Millis limit) {
    // A child that has ended but is not reaped yet still has its number, so this sees it end either way.
    if (const CDescriptor handle(static_cast<int>(syscall(SYS_pidfd_open, child, 0))); handle) {
        pollfd ending{.fd = handle.Get(), .events = POLLIN};
        const Millis deadline = SystemClock().Now() + limit;
        // A signal ends poll early with EINTR, so the time left is taken from the deadline again.
        // It is held at zero or more, because a negative timeout would wait for ever.
        while (poll(&ending, 1, static_cast<int>(std::max(deadline - SystemClock().Now(), Millis()).count())) < 0 &&
               errno == EINTR) {
        }
    }
    // 0 means that the child still runs. An error counts as ended, as for a child that was reaped
    // before.
    return TEMP_FAILURE_RETRY(waitpid(child, nullptr, WNOHANG)) != 0;
}

bool EndForGood(pid_t child, Millis grace) {
    kill(child, SIGTERM);
    if (AwaitEnd(child, grace)) return false;
    kill(child, SIGKILL);
    TEMP_FAILURE_RETRY(waitpid(child, nullptr, 0));
    return true;
}

bool HasEnded(pid_t process) {
    const char state = StatusOf(Format("/proc/%d", process)).state;
    return state == 0 || state == 'Z';
}

std::vector<pid_t> Descendants(pid_t root) {
    std::multimap<pid_t, pid_t> children;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename();
        if (name.empty() || !std::ranges::all_of(name, [](char letter) { return std::isdigit(letter) != 0; })) continue;
        // Parent 0 also stands for a process that went away after it was listed; it is left out.
        if (const pid_t parent = StatusOf(entry.path()).parent) children.emplace(parent, std::stoi(name));
    }
    std::vector<pid_t> found;
    std::vector<pid_t> parents{root};
    while (!parents.empty()) {
        // A process enters `found` before its own children are looked up, which puts parents
        // first.
        const pid_t parent = parents.back();
        parents.pop_back();
        for (auto [first, last] = children.equal_range(parent); first != last; ++first) {
            found.push_back(first->second);
            parents.push_back(first->second);
        }
    }
    return found;
}

std::string CommandLine(pid_t process) {
    std::string line = FileContent(Format("/proc/%d/cmdline", process));
    std::ranges::replace(line, '\0', ' ');
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

}  // namespace mirvale::test
