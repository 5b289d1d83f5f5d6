// Ends a test that outlives its time, once it has printed the stacks of its own threads and of every process that it
// started, so that a hang names its place. ctest kills a test that runs over its limit without a word, so the test
// build gives ctest a limit beyond this one, with room for the stacks.
#pragma once

namespace mirvale::test {

// Holds the limit in seconds. Without it there is none.
inline constexpr const char* TIME_LIMIT_VARIABLE = "MIRVALE_TEST_TIME_LIMIT";

// For main(): starts the thread that waits out the limit.
void StartWatchdog();

}  // namespace mirvale::test
