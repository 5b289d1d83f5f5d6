#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include "tests/support/ChildProcess.h"
#include "tests/support/Processes.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/Wait.h"

namespace mirvale::test {
namespace {

// Had the owner waited for the SIGTERM to work, the test would hang here.
TEST(Ending, AProgramThatDoesNotEndOnSigtermIsKilledByItsOwner) {
    std::optional<CTestDisplay> display(std::in_place);
    const int server = display->Pid();
    // A stopped server acts on a SIGTERM no more than one that has missed it.
    kill(server, SIGSTOP);
    display.reset();
    EXPECT_TRUE(HasEnded(server));

    std::optional<CChildProcess> child(std::in_place, "sh",
                                       std::vector<std::string>{"-c", "trap '' TERM; exec sleep 600"});
    const int program = child->Pid();
    ASSERT_TRUE(Eventually([&] { return CommandLine(program) == "sleep 600"; }));
    child.reset();
    EXPECT_TRUE(Eventually([&] { return HasEnded(program); }));
}

}  // namespace
}  // namespace mirvale::test
