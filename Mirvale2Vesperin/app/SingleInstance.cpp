#include "Mirvale2Vesperin/app/SingleInstance.h"

#include "Mirvale2Vesperin/mainwindow/session/MarkerFiles.h"
#include "shared/Staging.h"

namespace mirvale {
namespace {

constexpr Millis TIME_TO_END = 10s;
constexpr Millis LOOK_PERIOD = 100ms;

// What a second start asked of an earlier phone that ended without reading it would end this one, or call somebody
// whom nobody means to call now. Once the lock is held, every new request is for this phone.
void ForgetEarlierRequests(const Path& dataFolder) {
    DeleteTalkAddress(dataFolder);
    DeleteEndApp(dataFolder);
}

}  // namespace

InstanceClaim ClaimInstance(CClock& clock, const Path& dataFolder, Text talkAddress) {
    InstanceClaim claim;
    if ((claim.lock = CNamedLock::TryAcquire(PHONE_LOCK))) {
        ForgetEarlierRequests(dataFolder);
        return claim;
    }

    // A related program may hold the lock; the markers are not meant for it.
    if (ReadInstApp(dataFolder) != GetApplicationName()) return {};

    if (!talkAddress.empty()) {
        WriteTalkAddress(dataFolder, talkAddress);
        return {.handedOver = true};
    }

    WriteEndApp(dataFolder);
    for (const Millis deadline = clock.Now() + TIME_TO_END; !(claim.lock = CNamedLock::TryAcquire(PHONE_LOCK));
         clock.Sleep(LOOK_PERIOD)) {
        if (clock.Now() >= deadline) {
            // Left behind, the request would end the running phone at its next idle moment, and nobody would start
            // in its place.
            DeleteEndApp(dataFolder);
            return {};
        }
    }
    // This start takes the place of the phone that ended, and a call asked for meanwhile is for it to make: the one
    // that ended left it.
    DeleteEndApp(dataFolder);
    return claim;
}

}  // namespace mirvale
