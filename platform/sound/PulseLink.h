// One connection to the sound server with the thread that serves it; private to this folder.
// The library calls back on that thread with the link locked. Every other thread locks the link before it calls the
// library.
#pragma once

#include <pulse/pulseaudio.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/sound/SoundTypes.h"

namespace mirvale {

class CPulseLink {
public:
    static SoundResult<std::shared_ptr<CPulseLink>> Connect();

    CPulseLink();
    ~CPulseLink();
    CPulseLink(const CPulseLink&) = delete;
    CPulseLink& operator=(const CPulseLink&) = delete;

    // Named for std::scoped_lock.
    void lock() { pa_threaded_mainloop_lock(m_pLoop); }
    void unlock() { pa_threaded_mainloop_unlock(m_pLoop); }

    // All that follows needs the lock.

    pa_context* Context() const { return m_pContext; }
    bool IsAlive() const;
    // Why the last call failed; never SOUND_OK.
    SoundError LastError() const;

    // Waits until `done` holds. A server that does not answer in time is hung up on, so that no caller hangs with it.
    SoundError WaitUntil(const std::function<bool()>& done);
    // Waits for the answer to a request, and releases the request.
    SoundError Finish(pa_operation* request);
    // Makes a waiting thread look at its condition again.
    void Wake() { pa_threaded_mainloop_signal(m_pLoop, 0); }

    // Runs on the link's thread, with the lock held, for every device that comes, changes or goes.
    using DeviceListener = std::function<void(SoundDirection, pa_subscription_event_type_t, std::uint32_t index)>;
    using ListenerId = std::uint64_t;
    ListenerId AddDeviceListener(DeviceListener listener);
    // No call of that listener begins after this.
    void RemoveDeviceListener(ListenerId id);

    // For requests that are answered with yes or no. `send` gets the callback and its argument and returns the request.
    template <class Send>
    SoundError Ask(Send send) {
        bool agreed = false;
        const SoundError error =
            Finish(send([](auto*, int success, void* answer) { *static_cast<bool*>(answer) = success != 0; }, &agreed));
        return error != SOUND_OK || agreed ? error : LastError();
    }

private:
    static void OnDeviceEvent(pa_context*, pa_subscription_event_type_t event, std::uint32_t index, void* self);

    pa_threaded_mainloop* m_pLoop;
    pa_context* m_pContext;
    bool m_bTimedOut = false;
    std::map<ListenerId, DeviceListener> m_mapDeviceListener;
    ListenerId m_nLastListener = 0;
};

constexpr pa_volume_t ToPulseVolume(std::uint32_t volume) {
    return volume >= SOUND_VOLUME_MAX ? PA_VOLUME_NORM : volume;
}

constexpr std::uint32_t FromPulseVolume(pa_volume_t volume) {
    return volume >= SOUND_VOLUME_MAX ? SOUND_VOLUME_MAX : volume;
}

}  // namespace mirvale
