// Test signals, and finding them again in sound that has been through devices and codecs. All at 16 kHz, mono.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Bytes.h"
#include "platform/Clock.h"

namespace mirvale::test {

using Samples = std::vector<std::int16_t>;

constexpr int SAMPLE_RATE = 16000;

// Loops without a click when `hertz` is a multiple of 50 and `length` a multiple of 20 ms.
Samples MakeTone(int hertz, Millis length);

// For how long in all the tone can be made out, also among a few others that are 100 Hz or more away.
Millis ToneTime(std::span<const std::int16_t> sound, int hertz);

// The largest sample, without its sign.
int Peak(std::span<const std::int16_t> sound);

Bytes ToBytes(const Samples& sound);
Samples ToSamples(ByteView sound);

// The whole content of a WAVE file with this sound.
std::string MakeWaveFile(const Samples& sound);

}  // namespace mirvale::test
