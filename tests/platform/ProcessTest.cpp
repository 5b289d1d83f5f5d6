/*
 * Starts small scripts and system programs through CProcess and checks their arguments, their exit
 * codes and the reasons why a start fails.
 */
#include <gtest/gtest.h>

#include "platform/Process.h"
#include "tests/support/TestHome.h"
#include "tests/support/Wait.h"

namespace mirvale::test {
namespace {

// Writes a file that its owner may execute. PutFile alone does not give that right, which the case
// "plain" below relies on.
Path PutProgram(Text name, std::string_view content) {
    Path path = TestHome() / name;
    PutFile(path, content);
    permissions(path, std::filesystem::perms::owner_all);
    return path;
}

TEST(Process, ArgumentsArriveAsTheyAre) {
    // Brackets around each argument make an empty one visible as [] and would show one that was
    // split. The shell signs must arrive unexpanded.
    CProcess process(PutProgram("a b", "#!/bin/sh\nprintf '[%s]' \"$@\" >\"$0.out\"\nexit 3\n"),
                     {"two words", "", "$(id); '*'", "通話"});
    ASSERT_TRUE(Eventually([&] { return !process.IsRunning(); }));
    EXPECT_EQ(process.ExitCode(), 3);
    EXPECT_EQ(FileContent(TestHome() / "a b.out"), "[two words][][$(id); '*'][通話]");
}

TEST(Process, ATerminatedProgramHasNoExitCode) {
    CProcess process("/bin/sleep", {"100"});
    EXPECT_TRUE(process.IsRunning());
    process.Terminate();
    ASSERT_TRUE(Eventually([&] { return !process.IsRunning(); }));
    EXPECT_EQ(process.ExitCode(), std::nullopt);
}

TEST(Process, TellsWhyAProgramDidNotStart) {
    PutFile(TestHome() / "plain", "#!/bin/sh\n");
    // The last two files may be executed: one lacks a "#!" line, and the other names an
    // interpreter that does not exist, which must be told apart from a missing program.
    const std::pair<Path, StartError> cases[] = {
        {"", StartError::FileNotFound},
        {TestHome() / "missing", StartError::FileNotFound},
        {TestHome() / "missing/program", StartError::PathNotFound},
        {TestHome() / "plain", StartError::AccessDenied},
        {PutProgram("text", "no program"), StartError::BadFormat},
        {PutProgram("orphan", "#!/no/such/interpreter\n"), StartError::LibraryNotFound},
    };
    for (const auto& [program, error] : cases) {
        CProcess process(program, {});
        EXPECT_EQ(process.Error(), error) << program;
        EXPECT_FALSE(process.IsRunning());
    }
}

}  // namespace
}  // namespace mirvale::test
