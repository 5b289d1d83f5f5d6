/*
 * Polls a costly condition with a pause between looks, and leaves the time limit to Eventually().
 */
#include "tests/e2e/harness/Await.h"

#include <stdexcept>

#include "tests/support/Wait.h"

namespace mirvale::test {

bool Await(const std::function<bool()>& done) {
    constexpr Millis PAUSE = 30ms;
    constexpr Millis LIMIT = 45s;
    Millis nextLook{};
    return Eventually(
        [&] {
            if (SystemClock().Now() < nextLook) return false;
            if (done()) return true;
            // Counted from the end of the look, so that even a slow one is followed by a full
            // pause.
            nextLook = SystemClock().Now() + PAUSE;
            return false;
        },
        LIMIT);
}

void Require(const std::string& what, const std::function<bool()>& done) {
    if (!Await(done)) throw std::runtime_error("waited in vain for " + what);
}

}  // namespace mirvale::test
