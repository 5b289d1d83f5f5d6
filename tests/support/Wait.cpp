/*
 * Checks the condition between rounds of the event loop; a condition that already holds succeeds
 * even with no time left.
 */
#include "tests/support/Wait.h"

#include <QCoreApplication>
#include <QTimer>

namespace mirvale::test {

bool Eventually(const std::function<bool()>& done, Millis limit) {
    const Millis deadline = SystemClock().Now() + limit;
    QTimer poll;
    // Wakes the wait below, which would otherwise block past the deadline when no event comes.
    poll.start(5ms);
    while (!done()) {
        if (SystemClock().Now() >= deadline) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // processEvents alone may leave objects given to deleteLater() alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

}  // namespace mirvale::test
