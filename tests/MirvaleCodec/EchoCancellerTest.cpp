/*
 * Feeds a generated voice to a fresh echo canceller and measures what is left. One test gives it
 * nothing but echo, which must shrink, the other nothing but a near voice, which must survive.
 * Both judge the last second, when there has been time to adapt.
 */
#include <gmock/gmock.h>

#include "MirvaleCodec/speech/EchoCanceller.h"
#include "tests/MirvaleCodec/Signals.h"

namespace mirvale::test {
namespace {

double LastSecondInDecibels(const Samples& sound) {
    double energy = 0;
    for (const int sample : std::span(sound).last(SPEECH_SAMPLE_RATE)) energy += sample * sample;
    return 10 * std::log10(energy);
}

TEST(EchoCanceller, RemovesTheEchoOfASmallRoom) {
    const Samples played = Voice(200);
    Samples heard(played.size());
    // The longest echo path is 200 samples, so an earlier start would make i - 200 wrap.
    for (std::size_t i = 200; i < heard.size(); ++i) {
        heard[i] = played[i - 40] / 2 - played[i - 110] / 4 + played[i - 200] / 8;
    }
    Samples cleaned(played.size());
    EXPECT_EQ(CEchoCanceller().Process(heard, played, cleaned), 0);
    EXPECT_GT(LastSecondInDecibels(heard) - LastSecondInDecibels(cleaned), 15);
}

TEST(EchoCanceller, LetsTheNearVoiceThroughUpToTheLastWholeFrame) {
    Samples voice = Voice(50);
    voice.resize(voice.size() + 10, 1000);
    // Filled with ones, so the ten zeros at the end must come from Process; ten samples make no
    // whole frame.
    Samples cleaned(voice.size(), 1);
    CEchoCanceller().Process(voice, Samples(voice.size()), cleaned);
    EXPECT_NEAR(LastSecondInDecibels(cleaned), LastSecondInDecibels(voice), 3);
    EXPECT_THAT(Samples(cleaned.end() - 10, cleaned.end()), testing::Each(0));
}

}  // namespace
}  // namespace mirvale::test
