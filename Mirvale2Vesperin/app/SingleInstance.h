// One phone runs per user. A second start hands its call to the running one, or asks it to end and takes its place.
#pragma once

#include <optional>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/NamedLock.h"

namespace mirvale {

// With neither a lock nor a call handed over, this start is one too many.
struct InstanceClaim {
    std::optional<CNamedLock> lock;  // whoever holds it is the running phone
    bool handedOver = false;
};

// Blocks for up to ten seconds while the running phone ends. An empty `talkAddress` is no call.
InstanceClaim ClaimInstance(CClock& clock, const Path& dataFolder, Text talkAddress);

}  // namespace mirvale
