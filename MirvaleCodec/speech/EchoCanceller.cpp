/*
 * Runs the Speex echo canceller over paired microphone and loudspeaker buffers, one fixed frame at
 * a time, with filter state kept between calls.
 */
#include "MirvaleCodec/speech/EchoCanceller.h"

#include <speex/speex_echo.h>

#include <algorithm>

#include "MirvaleCodec/speech/AudioCodec.h"

namespace mirvale {
namespace {

constexpr int TAIL_MILLISECONDS = 16;
// 16000 * 16 / 1000 = 256 samples.
constexpr int TAIL_SAMPLES = SPEECH_SAMPLE_RATE * TAIL_MILLISECONDS / 1000;

}  // namespace

CEchoCanceller::CEchoCanceller()
    : m_state(speex_echo_state_init(FRAME_SAMPLES, TAIL_SAMPLES), speex_echo_state_destroy) {
    int sampleRate = SPEECH_SAMPLE_RATE;
    // Speex assumes 8000 Hz until told otherwise.
    speex_echo_ctl(m_state.get(), SPEEX_ECHO_SET_SAMPLING_RATE, &sampleRate);
}

int CEchoCanceller::Process(std::span<const std::int16_t> nearEnd, std::span<const std::int16_t> farEnd,
                            std::span<std::int16_t> out) {
    const std::size_t length = std::min({nearEnd.size(), farEnd.size(), out.size()});
    std::size_t done = 0;
    for (; done + FRAME_SAMPLES <= length; done += FRAME_SAMPLES) {
        speex_echo_cancellation(m_state.get(), &nearEnd[done], &farEnd[done], &out[done]);
    }
    // With 400 samples in each buffer, two frames are cleaned and the last 80 samples become 0.
    std::ranges::fill(out.subspan(done), 0);
    return 0;
}

}  // namespace mirvale
