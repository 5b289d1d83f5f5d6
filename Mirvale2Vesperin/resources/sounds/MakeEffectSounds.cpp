// Synthesises the effect sounds into the folder given as the only argument. The build runs it.
// Every sound is a short score for two instruments. The notes lie between 390 and 1050 Hz, where small
// loudspeakers are at their best and older ears still hear well.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <span>
#include <vector>

#include "platform/Bytes.h"
#include "platform/Files.h"

namespace mirvale {
namespace {

constexpr std::uint32_t SAMPLE_RATE = 22050;
constexpr double TAU = 2 * std::numbers::pi;

enum class Voice { Chime, Tone };
enum Pitch { G4 = 67, A4 = 69, B4 = 71, C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, A5 = 81, C6 = 84 };

struct Note {
    double start;   // seconds
    double length;  // seconds until it is silent
    Pitch pitch;    // MIDI number
    double loudness = 1;
};

struct Sound {
    const char* fileName;
    double seconds;  // no note lasts beyond it, so a repeated sound has no click
    Voice voice;
    double peak;
    std::span<const Note> score;
};

// clang-format off
// A rising figure, twice, and a rest in which to hear oneself think.
constexpr Note RING[] = {
    {0.00, 0.5, E5}, {0.13, 0.5, G5}, {0.26, 0.5, C6}, {0.39, 0.6, G5},
    {0.70, 0.5, E5}, {0.83, 0.5, G5}, {0.96, 1.2, C6},
};
// Two notes in quick turns, for an alarm from a care terminal: urgent, and like nothing else here.
constexpr Note ALARM[] = {{0.0, 0.2, A5}, {0.2, 0.2, F5}, {0.4, 0.2, A5}, {0.6, 0.2, F5}};
// Four bars for a music box, over a soft lower voice.
constexpr Note HOLD[] = {
    {0.0, 1.2, E5}, {0.5, 1.2, G5}, {1.0, 1.2, A5}, {1.5, 1.2, G5},  {0.0, 2.0, C5, 0.5},
    {2.0, 1.2, F5}, {2.5, 1.2, E5}, {3.0, 1.8, D5},                  {2.0, 2.0, A4, 0.5},
    {4.0, 1.2, D5}, {4.5, 1.2, F5}, {5.0, 1.2, E5}, {5.5, 1.2, D5},  {4.0, 2.0, B4, 0.5},
    {6.0, 2.0, C5}, {6.5, 1.5, E5, 0.5},                             {6.0, 2.0, G4, 0.5},
};
// Half a second on, half a second off: what every telephone user knows as busy.
constexpr Note BUSY[] = {{0.0, 0.5, G4}};
// The ring's figure falling. Short, because the window waits for it.
constexpr Note CLOSE[] = {{0.00, 0.3, G5}, {0.11, 0.3, E5}, {0.22, 0.38, C5}};

constexpr Sound SOUNDS[] = {
    {"effect_call.wav",  3.0, Voice::Chime, 0.70, RING},
    {"effect_alm.wav",   1.2, Voice::Tone,  0.70, ALARM},
    {"effect_wait.wav",  8.0, Voice::Chime, 0.35, HOLD},
    {"effect_busy.wav",  1.0, Voice::Tone,  0.30, BUSY},
    {"effect_close.wav", 0.6, Voice::Chime, 0.45, CLOSE},
};
// clang-format on

double Sample(Voice voice, const Note& note, double time) {
    constexpr double ATTACK = 0.006;
    constexpr double RELEASE = 0.03;
    const double phase = TAU * 440 * std::exp2((note.pitch - A4) / 12.0) * time;
    const double gate = std::min({1.0, time / ATTACK, (note.length - time) / RELEASE});
    if (voice == Voice::Tone) return gate * (std::sin(phase) + 0.2 * std::sin(2 * phase));

    // As on a struck bar, the overtones die away sooner than the note.
    const double decay = std::exp(-4 * time / note.length);
    return gate * decay *
           (std::sin(phase) + 0.35 * decay * std::sin(2 * phase) + 0.1 * decay * decay * std::sin(4 * phase));
}

std::vector<double> Perform(const Sound& sound) {
    const auto samplesIn = [](double seconds) { return static_cast<std::size_t>(std::lround(seconds * SAMPLE_RATE)); };
    std::vector<double> mix(samplesIn(sound.seconds));
    for (const Note& note : sound.score)
        for (std::size_t i = 0, at = samplesIn(note.start); i < samplesIn(note.length) && at < mix.size(); ++i, ++at)
            mix[at] += note.loudness * Sample(sound.voice, note, static_cast<double>(i) / SAMPLE_RATE);

    const auto [low, high] = std::ranges::minmax(mix);
    for (double& sample : mix) sample *= sound.peak / std::max(-low, high);
    return mix;
}

// 16-bit mono PCM.
Bytes WaveFile(const std::vector<double>& samples) {
    constexpr std::uint32_t FORMAT_SIZE = 16;
    constexpr std::uint32_t REST_OF_HEADER = 36;
    const auto dataSize = static_cast<std::uint32_t>(2 * samples.size());

    CByteWriter file;
    file.Append(AsBytes("RIFF")).U32(REST_OF_HEADER + dataSize).Append(AsBytes("WAVE"));
    file.Append(AsBytes("fmt ")).U32(FORMAT_SIZE).U16(1).U16(1).U32(SAMPLE_RATE).U32(2 * SAMPLE_RATE).U16(2).U16(16);
    file.Append(AsBytes("data")).U32(dataSize);
    for (const double sample : samples) file.U16(static_cast<std::uint16_t>(std::lround(sample * INT16_MAX)));
    return file.Release();
}

}  // namespace
}  // namespace mirvale

int main(int argc, char** argv) {
    using namespace mirvale;
    if (argc != 2) {
        std::fputs("usage: MakeEffectSounds FOLDER\n", stderr);
        return 2;
    }
    for (const Sound& sound : SOUNDS) {
        if (!WriteFileAtomically(Path(argv[1]) / sound.fileName, WaveFile(Perform(sound)))) {
            std::fprintf(stderr, "cannot write %s\n", sound.fileName);
            return 1;
        }
    }
    return 0;
}
