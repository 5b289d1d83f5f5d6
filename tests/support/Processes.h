// Waiting on processes that the test support starts by itself, and finding all those that a test has started.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/Clock.h"

namespace mirvale::test {

// Waits at most `limit` for a child of this process to end, and reaps it. False while it still runs.
bool AwaitEnd(pid_t child, Millis limit);
// Asks a child to end and kills it when it has not ended within `grace`. Returns once it is gone, and whether it had
// to be killed.
bool EndForGood(pid_t child, Millis grace);

// Gone, or ended and waiting for its parent to reap it.
bool HasEnded(pid_t process);

// Every process below `root`, each after its parent.
std::vector<pid_t> Descendants(pid_t root);
// Its command line, with spaces between the words; empty when it is gone.
std::string CommandLine(pid_t process);

}  // namespace mirvale::test
