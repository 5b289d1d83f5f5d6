// What a server program asks of its own process.
#pragma once

#include <string>

#include "platform/Text.h"

namespace mirvale {

// The usual allowance of 1,024 open files would be the limit on clients; this takes all that the system grants.
void RaiseOpenFileLimit();

// The processors that this process may run on, as a service manager or taskset allows it.
unsigned UsableProcessors();

// The calling thread gives way to all others from now on.
void LowerThreadPriority();

// One line of standard input. At a terminal it is asked for with `prompt` and not shown.
std::string ReadSecretLine(Text prompt);

}  // namespace mirvale
