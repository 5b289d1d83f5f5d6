// The two ways in which scripts/run shows the phone. Both keep their profiles in `folder` and return an exit code.
#pragma once

#include "platform/Files.h"

namespace mirvale::test {

// Two phones on the user's desktop, until both have ended or a signal comes.
int RunOnDesktop(const Path& folder);

// One call on displays of their own, checked and photographed.
int RunUnattended(const Path& folder);

}  // namespace mirvale::test
