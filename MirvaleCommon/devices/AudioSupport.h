// What the files of CAudioDevice share among themselves.
#pragma once

#include <optional>
#include <thread>

#include "MirvaleCommon/devices/AudioDevice.h"
#include "platform/sound/SoundServer.h"

namespace mirvale {

void NumberRepeatedDevices(std::vector<T_SOUND_DEVICE>& devices);

// The error line of one of CAudioDevice's operations.
void LogAudioError(Text operation, Text call, Text message);

// True without an error; otherwise the error is logged.
bool CheckInput(Text operation, Text call, SoundError error);
bool CheckOutput(Text operation, Text call, SoundError error);

// A stream's volume as one number: left in the low word, right in the high word.
std::optional<std::uint32_t> GetStreamVolume(Text operation, CPlaybackStream& stream);
bool SetStreamVolume(Text operation, CPlaybackStream& stream, std::uint32_t volume);

// Tries `open` again for about three seconds while the device is busy. The pauses are real ones, because a real device
// is waited for, and by threads that may have no event loop.
template <class Open>
auto OpenPatiently(Open open) {
    constexpr Millis PATIENCE = 3s;
    constexpr Millis PAUSE = 50ms;
    auto stream = open();
    for (Millis waited{}; IsPassingSoundError(stream.error) && waited < PATIENCE; waited += PAUSE) {
        std::this_thread::sleep_for(PAUSE);
        stream = open();
    }
    return stream;
}

}  // namespace mirvale
