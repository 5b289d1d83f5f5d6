// Starts a program and then waits for ever, with a display of its own, as a test that hangs would.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/ChildProcess.h"

namespace mirvale::test {
namespace {

[[gnu::noinline]] void StaysHere() {
    for (;;) pause();
}

TEST(Hung, Forever) {
    const CChildProcess sleeper("sleep", {"600"});
    StaysHere();
}

}  // namespace
}  // namespace mirvale::test
