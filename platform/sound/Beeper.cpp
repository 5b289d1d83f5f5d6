/*
 * Computes sine tones as 16-bit mono samples and writes them to a playback stream that is opened
 * at the first beep and then kept. Each beep sleeps until only a short lead is left to play, so
 * the caller can add the next tone before the stream runs dry.
 */
#include "platform/sound/Beeper.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>

namespace mirvale {
namespace {

constexpr T_SOUND_FORMAT FORMAT{.nChannels = 1, .nSamplesPerSec = 16000, .wBitsPerSample = 16};
constexpr double AMPLITUDE = 12000;
constexpr double RAMP_SAMPLES = 32;  // Without the ramps a tone starts and ends with a click.
constexpr std::size_t LEAD_MS = 50;

Bytes MakeTone(int hertz, std::size_t ms) {
    const std::size_t count = FORMAT.BytesIn(ms) / FORMAT.FrameBytes();
    const double step = 2 * std::numbers::pi * hertz / FORMAT.nSamplesPerSec;
    CByteWriter tone;
    for (std::size_t i = 0; i < count; ++i) {
        // Rises over the first 32 samples and falls over the last: sample 8 gets 8 / 32, a quarter
        // of the amplitude, and the final one gets 0.
        const double ramp = std::min(1.0, static_cast<double>(std::min(i, count - 1 - i)) / RAMP_SAMPLES);
        tone.U16(static_cast<std::uint16_t>(std::lround(AMPLITUDE * ramp * std::sin(step * static_cast<double>(i)))));
    }
    return tone.Release();
}

}  // namespace

CBeeper::~CBeeper() {
    if (m_pStream) m_pStream->Drain();
}

SoundError CBeeper::Open() {
    if (m_pStream) return SOUND_OK;
    auto stream = CSoundServer().OpenPlayback("", FORMAT, SoundRole::Event);
    m_pStream = std::move(stream.value);
    return m_pStream ? m_pStream->Resume() : stream.error;
}

SoundError CBeeper::Beep(int hertz, std::chrono::milliseconds length) {
    if (const SoundError error = Open()) return error;
    if (const SoundError error = m_pStream->Write(MakeTone(hertz, length.count()))) return error;
    const auto [error, backlog] = m_pStream->Backlog();
    // 3200 bytes at 32000 a second are 100 ms, so the sleep is 50 ms.
    const std::size_t waitingMs = backlog * 1000 / FORMAT.BytesPerSecond();
    if (waitingMs > LEAD_MS) std::this_thread::sleep_for(std::chrono::milliseconds(waitingMs - LEAD_MS));
    return error;
}

}  // namespace mirvale
