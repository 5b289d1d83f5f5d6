// "x_real_time" is the seconds of sound that one core encodes and decodes in a second. G.722.1 should stay above 500.
#include <benchmark/benchmark.h>

#include "MirvaleCodec/speech/AudioCodec.h"
#include "tests/MirvaleCodec/Signals.h"

namespace mirvale::test {
namespace {

void SpeechRoundTrip(benchmark::State& state, Text codecName, std::uint16_t formatTag) {
    // Long enough that the processor cannot learn its branches by heart.
    constexpr int SECONDS = 20;
    const Samples voice = Voice(50 * SECONDS);
    CAudioCodec encoder;
    CAudioCodec decoder;
    encoder.EncodeOpen(PCM_FORMAT, codecName);
    decoder.DecodeOpen({.formatTag = formatTag, .channels = 1});
    Bytes frames(2 * voice.size());
    Bytes pcm(2 * voice.size());

    for ([[maybe_unused]] auto turn : state) {
        _WaveFileParams params;
        std::size_t length = 0;
        encoder.EncodeProc(params, PcmBytes(voice), frames, length);
        decoder.DecodeProc(params, ByteView(frames).first(length), pcm, length);
        if (length != pcm.size()) return state.SkipWithError("Frames were lost.");
    }
    state.counters["x_real_time"] = benchmark::Counter(SECONDS, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK_CAPTURE(SpeechRoundTrip, G7221, AUDIO_CODEC_G7221, FORMAT_TAG_G7221)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SpeechRoundTrip, AmrWb, AUDIO_CODEC_AMRWB, FORMAT_TAG_AMRWB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mirvale::test
