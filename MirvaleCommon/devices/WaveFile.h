// Reads the bytes of a WAVE file, which may be anything at all.
#pragma once

#include <variant>

#include "platform/Bytes.h"
#include "platform/Clock.h"
#include "platform/sound/SoundTypes.h"

namespace mirvale {

struct T_WAVE_FILE {
    T_SOUND_FORMAT format;
    ByteView sound;  // Inside the file's bytes; at least one frame.

    Millis Duration() const { return Millis(sound.size() * 1000 / format.BytesPerSecond()); }
};

// The file, or the message that says why it cannot be played.
std::variant<T_WAVE_FILE, Text> ParseWaveFile(ByteView file);

}  // namespace mirvale
