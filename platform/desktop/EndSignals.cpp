#include "platform/desktop/EndSignals.h"

#include <sys/eventfd.h>

#include <cerrno>
#include <csignal>

namespace mirvale {
namespace {

// Never closed, because a handler may still be running on another thread.
int WakeUp() {
    static const int descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return descriptor;
}

void OnSignal(int) {
    const int interruptedError = errno;
    eventfd_write(WakeUp(), 1);
    errno = interruptedError;
}

void SetHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
}

}  // namespace

CEndSignals::CEndSignals(Task onSignal)
    : m_watch(WakeUp(), [this, onSignal = std::move(onSignal)] {
          eventfd_t count = 0;
          if (eventfd_read(WakeUp(), &count) == 0) m_mailbox.Post(onSignal);
      }) {
    SetHandler(OnSignal);
}

CEndSignals::~CEndSignals() {
    SetHandler(SIG_DFL);
}

}  // namespace mirvale
