/*
 * Runs a program that hangs by design under a short limit and examines what its watchdog printed.
 * StacksOf cuts the output into one block per process, so that each expectation looks at the
 * stacks of the right one.
 */
#include <gmock/gmock.h>

#include <regex>

#include "tests/support/ChildProcess.h"
#include "tests/support/Processes.h"
#include "tests/support/Wait.h"
#include "tests/support/Watchdog.h"

namespace mirvale::test {
namespace {

// Must match the line that PrintStacks writes before each process.
constexpr Text HEADER = "--- Stacks of process ";

// What the watchdog printed for the first process whose command line holds `command`.
std::string StacksOf(const std::string& output, const std::string& command) {
    for (std::size_t start = output.find(HEADER); start != std::string::npos;) {
        const std::size_t end = output.find(HEADER, start + 1);
        std::string block = output.substr(start, end == std::string::npos ? end : end - start);
        // Only the header line counts, since the command could also turn up within another
        // process's stacks.
        if (block.substr(0, block.find('\n')).find(command) != std::string::npos) return block;
        // After the last block this is npos, which ends the loop.
        start = end;
    }
    return {};
}

TEST(Watchdog, PrintsTheStacksOfAHungTestAndOfItsProgramsThenEndsThemAll) {
    CChildProcess hung(MIRVALE_HUNG_TEST, {}, {{TIME_LIMIT_VARIABLE, "2"}});
    // Leaves room for the limit of 2 s and the stacks' budget of 60 s, which together exceed the
    // default of 30 s.
    ASSERT_TRUE(Eventually([&] { return !hung.IsRunning(); }, 150s)) << hung.Output();
    const std::string output = hung.Output();
    EXPECT_EQ(hung.ExitCode(), EXIT_FAILURE);
    EXPECT_THAT(output, testing::HasSubstr("Hung.Forever has run for its limit of 2 s."));
    EXPECT_THAT(output, testing::HasSubstr("[  FAILED  ] Hung.Forever ran out of time"));

    // Its own threads, the display that its main started, and the program that the test started.
    EXPECT_THAT(StacksOf(output, MIRVALE_HUNG_TEST), testing::ContainsRegex("#[0-9]+ .* in .*StaysHere"));
    EXPECT_THAT(StacksOf(output, "Xvfb"), testing::ContainsRegex("#0 .* in "));
    const std::string sleeper = StacksOf(output, "sleep 600");
    EXPECT_THAT(sleeper, testing::ContainsRegex("#0 .* in "));

    std::smatch process;
    // The command may have a folder before it, as in "process 1234: /usr/bin/sleep 600", which
    // gives 1234.
    const std::regex number("process ([0-9]+): [^ ]*sleep 600");
    ASSERT_TRUE(std::regex_search(output, process, number));
    // The sleeper is not this test's child, and its end may show a little after that of the
    // program that killed it.
    EXPECT_TRUE(Eventually([&] { return HasEnded(std::stoi(process[1])); }));
}

}  // namespace
}  // namespace mirvale::test
