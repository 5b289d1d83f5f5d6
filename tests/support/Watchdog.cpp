/*
 * A detached thread sleeps for the limit while the tests run. If the process is still there
 * afterwards, Expire has gdb write the stacks of this process and its descendants to files, prints
 * them, kills the descendants and exits. The test listener and the thread share only the current
 * test's name, under a mutex. All else that the thread needs is collected before it starts.
 */
#include "tests/support/Watchdog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <mutex>
#include <sstream>
#include <thread>

#include "tests/support/Processes.h"
#include "tests/support/TestHome.h"

namespace mirvale::test {
namespace {

// A debugger takes a few seconds and some hundred megabytes for one of our programs under a sanitizer.
constexpr int DEBUGGERS_AT_ONCE = 4;
// What the stacks may take in all. The build gives ctest's limit more room than this.
constexpr Millis STACKS_BUDGET = 60s;

// Guards currentTest, which the test thread writes and the watchdog's thread reads.
std::mutex currentTestMutex;
std::string currentTest;

class CTestNamer : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override {
        const std::scoped_lock lock(currentTestMutex);
        currentTest = std::string(test.test_suite_name()) + '.' + test.name();
    }
    void OnTestEnd(const testing::TestInfo&) override {
        // Between two tests this name stands only until the next OnTestStart.
        const std::scoped_lock lock(currentTestMutex);
        currentTest = "the test program after its tests";
    }
};

std::string CurrentTest() {
    const std::scoped_lock lock(currentTestMutex);
    return currentTest;
}

// What the watchdog needs of the environment, taken before the tests begin: a test changes its variables.
struct Watch {
    std::chrono::seconds limit;
    std::string timeout;  // the program
    std::string path;     // the search path for the debugger, as a variable
    Path temporary;
};

// posix_spawn, unlike posix_spawnp, does not search PATH, so the program is looked up beforehand.
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const Path program = Path(folder) / name;
        if (access(program.c_str(), X_OK) == 0) return program;
    }
    return name;
}

// The pid stays -1 for a debugger that was not started or could not be.
struct Debugger {
    pid_t target;
    Path output;
    pid_t pid = -1;
};

// gdb, ended by `timeout` where it gets stuck. It fetches no symbols from the network, and writes only to the file.
pid_t StartDebugger(const Watch& watch, pid_t target, const Path& output, Millis limit) {
    // At least 1, because `timeout` takes 0 for no limit: 400 ms left would otherwise become 0.
    const std::string seconds = std::to_string(std::max<long long>(1, limit.count() / 1000));
    const std::string process = std::to_string(target);
    const char* arguments[] = {"timeout",
                               "--kill-after=5",
                               seconds.c_str(),
                               "gdb",
                               "--batch",
                               "--nx",
                               "-iex",
                               "set debuginfod enabled off",
                               "-ex",
                               "thread apply all backtrace",
                               "-p",
                               process.c_str(),
                               nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must follow the opening of standard output, so that both go to the file.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // The whole environment of the debugger, so nothing that a test has set reaches it. `timeout`
    // finds gdb through this PATH.
    const char* variables[] = {watch.path.c_str(), "LC_ALL=C", nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, watch.timeout.c_str(), &actions, nullptr, const_cast<char**>(arguments),
                    const_cast<char**>(variables)) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Each process's stacks after its command line, in the order given.
void PrintStacks(const Watch& watch, const std::vector<pid_t>& processes) {
    std::string folder = watch.temporary / "mirvale-stacks-XXXXXX";
    // mkdtemp puts the real name into the string. If it fails, the files go straight into the
    // temporary folder.
    if (!mkdtemp(folder.data())) folder = watch.temporary;
    const Millis deadline = SystemClock().Now() + STACKS_BUDGET;
    std::vector<Debugger> debuggers;
    debuggers.reserve(processes.size());
    for (const pid_t process : processes) debuggers.push_back({process, Path(folder) / std::to_string(process)});

    std::list<Debugger*> running;
    // Keeps up to four debuggers at work until all processes have had their turn or the budget is
    // spent. A later debugger gets only what is left: one started after 10 s has 50 s.
    for (auto next = debuggers.begin(); next != debuggers.end() || !running.empty();) {
        while (next != debuggers.end() && std::ssize(running) < DEBUGGERS_AT_ONCE && SystemClock().Now() < deadline) {
            next->pid = StartDebugger(watch, next->target, next->output, deadline - SystemClock().Now());
            if (next->pid > 0) running.push_back(&*next);
            ++next;
        }
        // Gives up the processes still waiting, but the loop goes on until the running debuggers
        // have ended. `timeout` sees to that, at most some seconds past the deadline.
        if (next != debuggers.end() && SystemClock().Now() >= deadline) next = debuggers.end();
        // The wait of 50 ms keeps the loop from spinning. A debugger found to have ended leaves
        // the list at once, so that the sweep below does not await it again.
        if (!running.empty() && AwaitEnd(running.front()->pid, 50ms)) running.pop_front();
        std::erase_if(running, [](const Debugger* debugger) { return AwaitEnd(debugger->pid, 0ms); });
    }

    // Printed only now, from the files, so that debuggers working side by side do not mix their
    // output.
    for (const Debugger& debugger : debuggers) {
        std::fprintf(stderr, "\n--- Stacks of process %d: %s\n", debugger.target, CommandLine(debugger.target).c_str());
        const std::string stacks = FileContent(debugger.output);
        std::fputs(stacks.empty() ? "(none: no time was left for them)\n" : stacks.c_str(), stderr);
    }
    std::error_code ignored;
    // The fallback folder is the system's temporary one and must not be removed.
    if (folder != watch.temporary) std::filesystem::remove_all(folder, ignored);
}

[[noreturn]] void Expire(const Watch& watch) {
    // Taken once: the test may still move on while the stacks are printed, and both messages must
    // name the same one.
    const std::string test = CurrentTest();
    std::fprintf(stderr,
                 "\n%s has run for its limit of %lld s. The stacks of its threads and of the processes that it "
                 "started follow.\n",
                 test.c_str(), static_cast<long long>(watch.limit.count()));
    // Listed before any debugger starts, so the debuggers are not among them.
    std::vector<pid_t> processes = Descendants(getpid());
    processes.insert(processes.begin(), getpid());
    PrintStacks(watch, processes);
    // Listed anew, to include what was started in the meantime.
    for (const pid_t process : Descendants(getpid())) kill(process, SIGKILL);
    std::fprintf(stderr, "\n[  FAILED  ] %s ran out of time\n", test.c_str());
    // _exit flushes no streams. It also runs no destructors or exit handlers, which could wait for
    // the hung thread.
    std::fflush(nullptr);
    _exit(EXIT_FAILURE);
}

}  // namespace

void StartWatchdog() {
    const char* value = std::getenv(TIME_LIMIT_VARIABLE);
    // A text that is not a number gives 0 and so no watchdog, as does a missing variable.
    const int seconds = value ? std::atoi(value) : 0;
    if (seconds <= 0) return;
    // Needs no lock, as the second thread does not exist yet.
    currentTest = "the test program before its tests";
    // The listener list takes ownership.
    testing::UnitTest::GetInstance()->listeners().Append(std::make_unique<CTestNamer>().release());
    // Where the system lets a process be examined only by its ancestors, this one is examined by its own child.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
    const char* path = std::getenv("PATH");
    // The Watch is built here, on the caller's thread, and moved into the new one, which reads no
    // environment variables for it later.
    std::thread([watch = Watch{std::chrono::seconds(seconds), FindProgram("timeout"),
                               std::string("PATH=") + (path ? path : ""), std::filesystem::temp_directory_path()}] {
        // One sleep for the whole run: the limit is for the program, not for each test, and the
        // test running at its end is the one named.
        std::this_thread::sleep_for(watch.limit);
        Expire(watch);
    }).detach();
}

}  // namespace mirvale::test
