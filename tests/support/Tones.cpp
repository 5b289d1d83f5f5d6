/*
 * Sound is made and examined as 16-bit samples. ToneTime cuts it into windows and has HoldsTone
 * measure one frequency in each, by a single term of a Fourier transform. The conversions to and
 * from bytes serve streams and files.
 */
#include "tests/support/Tones.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace mirvale::test {
namespace {

constexpr double AMPLITUDE = 8000;
// 320 samples, in which a multiple of 50 Hz makes whole cycles, so such tones do not leak into
// each other's measurement.
constexpr Millis WINDOW = 20ms;
constexpr double QUIETEST_AMPLITUDE = 500;
// The tone's least part of the window's power. One of six equally loud tones has 0.167 and passes;
// one of seven has 0.143 and does not.
constexpr double SMALLEST_SHARE = 0.15;

constexpr std::size_t SamplesIn(Millis length) {
    return length.count() * SAMPLE_RATE / 1000;
}

double Phase(int hertz, std::size_t sample) {
    return 2 * std::numbers::pi * hertz * static_cast<double>(sample) / SAMPLE_RATE;
}

bool HoldsTone(std::span<const std::int16_t> window, int hertz) {
    const auto count = static_cast<double>(window.size());
    const std::complex<double> turn = std::polar(1.0, Phase(hertz, 1));
    std::complex<double> sum;
    double power = 0;
    for (const double sample : window) {
        // Horner's scheme: each step turns the sum by one sample's phase, so the tone's samples
        // add up in line while other frequencies cancel out.
        sum = sum * turn + sample;
        power += sample * sample / count;
    }
    // A sine of amplitude 8000 sums to 8000 * 320 / 2 = 1280000, which gives 8000 again. Its mean
    // power is half the amplitude's square.
    const double amplitude = 2 * std::abs(sum) / count;
    // Digital silence would pass the second condition, as 0 >= 0; the first one rejects it.
    return amplitude >= QUIETEST_AMPLITUDE && amplitude * amplitude / 2 >= SMALLEST_SHARE * power;
}

}  // namespace

Samples MakeTone(int hertz, Millis length) {
    Samples tone(SamplesIn(length));
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<std::int16_t>(AMPLITUDE * std::sin(Phase(hertz, i)));
    return tone;
}

Millis ToneTime(std::span<const std::int16_t> sound, int hertz) {
    Millis time{};
    // A rest shorter than a window is not examined: 50 ms of sound count for 40 ms at most.
    for (; sound.size() >= SamplesIn(WINDOW); sound = sound.subspan(SamplesIn(WINDOW))) {
        if (HoldsTone(sound.first(SamplesIn(WINDOW)), hertz)) time += WINDOW;
    }
    return time;
}

int Peak(std::span<const std::int16_t> sound) {
    int peak = 0;
    // As an int, -32768 has a positive counterpart.
    for (const int sample : sound) peak = std::max(peak, std::abs(sample));
    return peak;
}

Bytes ToBytes(const Samples& sound) {
    CByteWriter bytes;
    for (const std::int16_t sample : sound) bytes.U16(sample);
    return bytes.Release();
}

Samples ToSamples(ByteView sound) {
    CByteReader bytes(sound);
    Samples samples(sound.size() / sizeof(std::int16_t));
    for (std::int16_t& sample : samples) sample = static_cast<std::int16_t>(bytes.U16());
    return samples;
}

std::string MakeWaveFile(const Samples& sound) {
    const Bytes data = ToBytes(sound);
    CByteWriter file;
    // 36 is "WAVE" (4), the format chunk (8 + 16) and the data chunk's header (8). For 320 samples
    // the field holds 676.
    file.Append(AsBytes("RIFF")).U32(36 + data.size()).Append(AsBytes("WAVE"));
    file.Append(AsBytes("fmt ")).U32(16).U16(1).U16(1).U32(SAMPLE_RATE).U32(2 * SAMPLE_RATE).U16(2).U16(16);
    file.Append(AsBytes("data")).U32(data.size()).Append(data);
    return std::string(AsChars(file.View()));
}

}  // namespace mirvale::test
