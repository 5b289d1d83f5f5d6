#include "Mirvale2Vesperin/app/SingleInstance.h"

#include "Mirvale2Vesperin/mainwindow/session/MarkerFiles.h"
#include "shared/Staging.h"

namespace mirvale {
namespace {

constexpr Millis TIME_TO_END = 10s;
constexpr Millis LOOK_PERIOD = 100ms;

}  // namespace

InstanceClaim ClaimInstance(CClock& clock, const Path& dataFolder, Text talkAddress) {
    InstanceClaim claim;
    const auto acquire = [&claim] { return (claim.lock = CNamedLock::TryAcquire(PHONE_LOCK)).has_value(); };
    if (acquire()) return claim;

    // A related program may hold the lock; the markers are not meant for it.
    if (ReadInstApp(dataFolder) != GetApplicationName()) return {};

    if (!talkAddress.empty()) {
        WriteTalkAddress(dataFolder, talkAddress);
        return {.handedOver = true};
    }

    WriteEndApp(dataFolder);
    for (const Millis deadline = clock.Now() + TIME_TO_END; !acquire(); clock.Sleep(LOOK_PERIOD)) {
        if (clock.Now() >= deadline) return {};
    }
    // The other one may have ended without reading the request, which would then end this one.
    DeleteEndApp(dataFolder);
    return claim;
}

}  // namespace mirvale
