// Sounds, pictures and measures that the codec tests and benchmarks share.
#pragma once

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "MirvaleCodec/picture/Bitmap.h"
#include "MirvaleCodec/speech/AudioCodec.h"

namespace mirvale::test {

using Samples = std::vector<std::int16_t>;

constexpr _WaveFileParams PCM_FORMAT = {
    .formatTag = FORMAT_TAG_PCM, .channels = 1, .samplesPerSecond = 16000, .bitsPerSample = 16};

// A buzz through a resonance, with a wandering pitch and some hiss. Integers only, so it is the same on every machine.
inline Samples Voice(std::size_t frames) {
    Samples samples(frames * SPEECH_FRAME_SAMPLES);
    std::minstd_rand random;
    int phase = 0;
    int last = 0;
    int beforeLast = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        phase = (phase + 130 + static_cast<int>(i / 200 % 40)) % 16000;
        const int next =
            (phase - 8000) / 20 + static_cast<int>(random() % 201) - 100 + (last * 29 - beforeLast * 14) / 16;
        beforeLast = last;
        last = next;
        samples[i] = static_cast<std::int16_t>(next);
    }
    return samples;
}

inline ByteView PcmBytes(const Samples& samples) {
    return {reinterpret_cast<const std::uint8_t*>(samples.data()), samples.size() * 2};
}

inline Samples ToSamples(ByteView pcm) {
    Samples samples(pcm.size() / 2);
    if (!samples.empty()) std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
    return samples;
}

// How far, in dB, `sound` lies above the error in a copy of it that comes `delay` samples late.
inline double SignalToNoise(const Samples& sound, const Samples& copy, std::size_t delay) {
    double signal = 0;
    double noise = 0;
    for (std::size_t i = 0; i + delay < copy.size(); ++i) {
        signal += std::pow(sound[i], 2);
        noise += std::pow(sound[i] - copy[i + delay], 2);
    }
    return 10 * std::log10(signal / noise);
}

// A bottom-up picture in which each channel slopes its own way, so that a flip or a swap of colours shows. `grain` adds
// a camera's noise.
inline Bitmap Scene(int width, int height, int bitCount, int grain = 0) {
    Bitmap bitmap = Bitmap::Blank({width, height, bitCount});
    const int channels = bitCount / 8;
    std::minstd_rand random;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int levels[] = {200 * y / height, 200 * x / width, 200 - 200 * y / height, 128 + 70 * x / width};
            for (int c = 0; c < channels; ++c) bitmap.Row(y)[x * channels + c] = levels[c] + random() % (grain + 1);
        }
    }
    return bitmap;
}

inline Bytes FromHex(Text hex) {
    Bytes bytes;
    for (; !hex.empty(); hex.remove_prefix(2)) bytes.push_back(std::stoi(std::string(hex.substr(0, 2)), nullptr, 16));
    return bytes;
}

inline std::string ToHex(ByteView bytes) {
    std::string hex;
    for (const std::uint8_t byte : bytes) hex += Format("%02x", byte);
    return hex;
}

}  // namespace mirvale::test
