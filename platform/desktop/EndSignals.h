// Turns SIGTERM and SIGINT into a message of the thread that made it. A process has one at a time.
#pragma once

#include "platform/desktop/DescriptorWatch.h"

namespace mirvale {

class CEndSignals {
public:
    explicit CEndSignals(Task onSignal);
    // From then on the signals kill the process again.
    ~CEndSignals();

private:
    CMailbox m_mailbox;
    CDescriptorWatch m_watch;
};

}  // namespace mirvale
