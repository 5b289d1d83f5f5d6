#pragma once

#include <functional>

#include "platform/Clock.h"

namespace mirvale::test {

// Runs the event loop until `done` holds. The limit is generous: it is only ever reached by a test that fails.
[[nodiscard]] bool Eventually(const std::function<bool()>& done, Millis limit = 30s);

}  // namespace mirvale::test
