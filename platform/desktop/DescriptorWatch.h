// Tells the thread that made it when a descriptor can be read. For the platform layer's own use.
#pragma once

#include <memory>

#include "platform/Mailbox.h"

class QSocketNotifier;

namespace mirvale {

class CDescriptorWatch {
public:
    // `onReadable` is called straight from the event loop, also during a blocking wait, until all has been read.
    CDescriptorWatch(int descriptor, Task onReadable);
    ~CDescriptorWatch();

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace mirvale
