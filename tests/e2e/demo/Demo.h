// The two ways in which scripts/run shows the phone. Both keep their profiles in `folder` and return an exit code.
#pragma once

#include <optional>

#include "tests/support/TestGateway.h"

namespace mirvale::test {

// Phones that are installed already, and the gateway that runs for them.
struct Installed {
    Path programFolder;
    CTestGateway::Running gateway;
};

// Two phones on the user's desktop, until both have ended or a signal comes.
int RunOnDesktop(const Path& folder);

// One call on displays of their own, checked and photographed; by default between the phones of this build.
int RunUnattended(const Path& folder, const std::optional<Installed>& installed = std::nullopt);

}  // namespace mirvale::test
