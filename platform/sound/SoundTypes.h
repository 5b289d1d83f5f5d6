// The values that the sound server's classes take and give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace mirvale {

enum class SoundDirection { Output, Input };

// What a stream is for, in the words of the sound server's own list, so that the desktop can treat it accordingly: it
// puts an echo canceller into a call and quietens music during one. A stream with a role serves the user, so when its
// device goes away it goes on on the default one and comes back when the device returns. One without a role, such as a
// probe that listens to one device, stays on that device and is lost with it.
enum class SoundRole { None, Phone, Event };

// The sound library's number for what went wrong.
using SoundError = int;
constexpr SoundError SOUND_OK = 0;
constexpr SoundError SOUND_NO_DEVICE = 5;
constexpr SoundError SOUND_TOO_LARGE = 18;

// The library's sentence for an error; nothing for a number that it does not know.
std::optional<std::string> SoundErrorText(SoundError error);

// True when the same request may succeed a moment later.
bool IsPassingSoundError(SoundError error);

template <class T>
struct SoundResult {
    SoundError error = SOUND_OK;
    T value{};
};

// Interleaved little-endian PCM. 8-bit samples are unsigned, wider ones signed.
struct T_SOUND_FORMAT {
    std::uint16_t nChannels = 0;
    std::uint32_t nSamplesPerSec = 0;
    std::uint16_t wBitsPerSample = 0;

    constexpr std::size_t FrameBytes() const { return std::size_t{nChannels} * wBitsPerSample / 8; }
    constexpr std::size_t BytesPerSecond() const { return FrameBytes() * nSamplesPerSec; }
    constexpr std::size_t BytesIn(std::size_t ms) const { return nSamplesPerSec * ms / 1000 * FrameBytes(); }
};

struct T_SOUND_DEVICE {
    std::string id;    // what the server knows it by
    std::string name;  // what the user knows it by
};

// Volumes run from 0 to this: full level, without amplification.
constexpr std::uint32_t SOUND_VOLUME_MAX = 0xFFFF;

}  // namespace mirvale
