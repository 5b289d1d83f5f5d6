// The reader of the effect sounds.
#include "MirvaleCommon/devices/WaveFile.h"
#include "tests/fuzz/frame/Fuzz.h"

namespace mirvale::test {

void FuzzOne(ByteView input) {
    const auto result = ParseWaveFile(input);
    const auto* wave = std::get_if<T_WAVE_FILE>(&result);
    if (!wave) return;
    // Copying the sound reads every byte of it, so a view that reaches past the end of the input
    // shows up here under a sanitizer, before its size is judged.
    const Bytes sound(wave->sound.begin(), wave->sound.end());
    Require(wave->format.FrameBytes() > 0 && sound.size() >= wave->format.FrameBytes(), "there is a frame to play");
    Require(wave->format.BytesPerSecond() > 0 && wave->Duration() >= 0ms, "the sound has a play time");
}

}  // namespace mirvale::test
