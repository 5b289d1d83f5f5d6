/*
 * Runs generated speech through the G.722.1 encoder and decoder and holds frames and sound to
 * fixed values, quality bounds and limits on loudness after damage. Encode and Decode push a whole
 * sound through one codec object, because neighbouring frames overlap and the state has to carry
 * over. Decoded sound therefore lies one frame behind its source, which the comparisons allow for.
 * The last tests read recorded streams from a folder named by an environment variable and are
 * skipped without it.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>

#include "MirvaleCodec/speech/g7221/Decoder.h"
#include "MirvaleCodec/speech/g7221/Encoder.h"
#include "platform/Files.h"
#include "tests/MirvaleCodec/Signals.h"

namespace mirvale::test {
namespace {

using g7221::FRAME_SAMPLES;

// A frame lasts 20 ms, so there are 50 a second with bitRate / 50 / 8 bytes in each: 40 at 16000,
// 60 at 24000 and 80 at 32000.
std::size_t PayloadSize(int bitRate) {
    return bitRate / 400;
}

Bytes Encode(const Samples& sound, int bitRate) {
    const std::size_t size = PayloadSize(bitRate);
    Bytes coded(sound.size() / FRAME_SAMPLES * size);
    g7221::CEncoder encoder;
    for (std::size_t i = 0; i < coded.size() / size; ++i) {
        encoder.Encode(std::span(sound).subspan(i * FRAME_SAMPLES).first<FRAME_SAMPLES>(), {&coded[i * size], size});
    }
    return coded;
}

struct Decoded {
    Samples sound;
    std::vector<std::size_t> concealed;
};

// The output of a frame is kept whether or not the decoder could read it; the index of one that it
// could not read goes into concealed, in rising order.
Decoded Decode(const Bytes& coded, int bitRate) {
    const std::size_t size = PayloadSize(bitRate);
    Decoded decoded{.sound = Samples(coded.size() / size * FRAME_SAMPLES)};
    g7221::CDecoder decoder;
    for (std::size_t i = 0; i < coded.size() / size; ++i) {
        const auto frame = std::span(decoded.sound).subspan(i * FRAME_SAMPLES).first<FRAME_SAMPLES>();
        if (!decoder.Decode({&coded[i * size], size}, frame)) decoded.concealed.push_back(i);
    }
    return decoded;
}

// The minimum is negated as an int, because 32768, the peak of a sound that holds -32768, does not
// fit 16 bits. The sound must not be empty.
int Peak(std::span<const std::int16_t> sound) {
    const auto [lowest, highest] = std::ranges::minmax(sound);
    return std::max<int>(-lowest, highest);
}

TEST(G7221, FramesAndTheirSoundStayWhatPeersExpect) {
    const Bytes coded = Encode(Voice(3), 24000);
    EXPECT_EQ(ToHex(coded),
              "c78a48da4a560ba1691d702c872560ca04edd5629563c2e14929f4ca8594"
              "96892b47359922c296b76eb04a2047d015a5e212e8eeb41d61dd0fe227ff"
              "d7e2724903046259061941b9855900e52f9afd986bb24402d58e3c30b829"
              "71454c9a73478488c7c420b69d6e2b2b832863ba647190ad33bedbe828bf"
              "d0f0386d0fb656f539001c75fa6bbcc46e119924e2838513a3591602152d"
              "8c7d709e404a2c2b32a7d70126001c81fb96f5af6eadc6d6d05108ec4bff");
    const Samples sound = Decode(coded, 24000).sound;
    EXPECT_THAT(Samples(sound.end() - 8, sound.end()),
                testing::ElementsAre(-1966, -1941, -2068, -2299, -2490, -2715, -2972, -3144));
}

// FNV-1a.
std::uint64_t Digest(ByteView bytes) {
    std::uint64_t digest = 0xCBF29CE484222325;
    for (const std::uint8_t byte : bytes) digest = (digest ^ byte) * 0x100000001B3;
    return digest;
}

// Long enough for rare levels and for ties in the choice of categories to have their turn, so that a table or a rule
// that is slightly off changes what a peer receives or plays. The interoperability vectors tell which is right.
TEST(G7221, LongerSpeechStaysTheSameFramesAndSoundAtEveryRate) {
    const Samples voice = Voice(50);
    const struct {
        int bitRate;
        std::uint64_t frames, sound;
    } expected[] = {
        {16000, 0x9290A8B03DD1AFF4, 0xCB0C98AF9A3657B2},
        {24000, 0xD65BD272F4ED6A9E, 0x10F6216816ECDBAC},
        {32000, 0x011A94AB0D524C29, 0x1EA3F337CF42A9F1},
    };
    for (const auto& [bitRate, frames, sound] : expected) {
        const Bytes coded = Encode(voice, bitRate);
        EXPECT_EQ(Digest(coded), frames) << bitRate;
        // The sound comes from the frames just checked, so a change in the decoder alone fails
        // only this line.
        EXPECT_EQ(Digest(PcmBytes(Decode(coded, bitRate).sound)), sound) << bitRate;
    }
}

TEST(G7221, SoundComesBackOneFrameLateAndBetterAtEachHigherRate) {
    const Samples voice = Voice(50);
    // The bar starts at 15 dB and rises to what each rate reached, so a higher rate must beat the
    // one below it and not only a fixed limit.
    double floor = 15;
    for (const int bitRate : {16000, 24000, 32000}) {
        const Decoded decoded = Decode(Encode(voice, bitRate), bitRate);
        const double quality = SignalToNoise(voice, decoded.sound, FRAME_SAMPLES);
        EXPECT_GT(quality, floor) << bitRate;
        EXPECT_THAT(decoded.concealed, testing::IsEmpty()) << bitRate;
        floor = quality;
    }
}

TEST(G7221, DamagedFramesRepeatTheLastGoodOneAndThenFallSilent) {
    const Samples voice = Voice(12);
    Bytes coded = Encode(voice, 24000);
    // Bytes 240 to 479 are frames 4 to 7. The generator has its default seed, so the damage is the
    // same in each run.
    std::generate(&coded[4 * 60], &coded[8 * 60], std::minstd_rand());

    const Decoded decoded = Decode(coded, 24000);
    const auto frame = [&](std::size_t i) {
        return std::span(decoded.sound).subspan(i * FRAME_SAMPLES, FRAME_SAMPLES);
    };
    EXPECT_THAT(decoded.concealed, testing::ElementsAre(4, 5, 6, 7));
    EXPECT_LT(Peak(decoded.sound), 2 * Peak(voice));
    EXPECT_GT(Peak(frame(5)), 0);
    // Frame 5 still sounds and frame 6 is pure zero. Frame 8 is good again, but its sound comes
    // one frame later, so the recovery is looked for in frame 9.
    EXPECT_EQ(Peak(frame(6)), 0);
    EXPECT_GT(Peak(frame(9)), Peak(voice) / 2);
}

// A frame has no checksum, so now and then random bytes make a valid one.
TEST(G7221, RandomBytesAreAlmostAlwaysRecognisedAndNeverLoud) {
    constexpr std::size_t FRAMES = 5000;
    for (const int bitRate : {16000, 24000, 32000}) {
        Bytes coded(FRAMES * PayloadSize(bitRate));
        std::ranges::generate(coded, std::minstd_rand());
        const Decoded decoded = Decode(coded, bitRate);
        // More than 4850 of the 5000 must be rejected, so at most 149 may pass for valid.
        EXPECT_GT(decoded.concealed.size(), FRAMES * 97 / 100) << bitRate;
        EXPECT_LT(Peak(decoded.sound), INT16_MAX / 2) << bitRate;
    }
}

TEST(G7221, LoudSoundThatBeginsDuringDamageSoonHasItsFullLevel) {
    Samples loud = Voice(12);
    // A whole-number gain that is rounded down cannot overflow: a peak of 9000 would give 3 and a
    // new peak of 27000.
    const int gain = INT16_MAX / Peak(loud);
    for (std::int16_t& sample : loud) sample = static_cast<std::int16_t>(sample * gain);
    Bytes coded = Encode(loud, 24000);
    std::generate(coded.begin(), coded.begin() + 5 * 60L, std::minstd_rand());

    const Samples sound = Decode(coded, 24000).sound;
    const auto frame = [](const Samples& samples, std::size_t i) {
        return std::span(samples).subspan(i * FRAME_SAMPLES, FRAME_SAMPLES);
    };
    // Frame 6 of the sound holds what was coded in frame 5, the first undamaged one. It must still
    // lie below three quarters of its true peak, and three frames later above it, so the level
    // climbs after damage instead of jumping.
    EXPECT_LT(Peak(frame(sound, 6)), Peak(frame(loud, 5)) * 3 / 4);
    EXPECT_GT(Peak(frame(sound, 9)), Peak(frame(loud, 8)) * 3 / 4);
}

// Against files that another implementation of the standard made.
class G7221Vectors : public testing::Test {
protected:
    struct Stream {
        const char* name;
        int bitRate;
    };
    static constexpr Stream STREAMS[] = {
        {"speech", 16000}, {"speech", 24000}, {"speech", 32000}, {"stress", 24000}, {"stress", 32000}};

    // A skip in SetUp keeps the test body from running, so Read is not called with an empty
    // m_folder.
    void SetUp() override {
        const char* folder = std::getenv("MIRVALE_G7221_VECTORS");
        if (folder == nullptr) GTEST_SKIP() << "Set MIRVALE_G7221_VECTORS to the folder of the G.722.1 vectors.";
        m_folder = folder;
    }

    Bytes Read(const std::string& file) const { return ReadFile(m_folder / file).value(); }
    Samples Input(Stream stream) const { return ToSamples(Read(Format("%s_in.s16le", stream.name))); }
    Bytes Coded(Stream stream) const { return Read(Format("%s_%d.g7221", stream.name, stream.bitRate)); }

    void ExpectDecodes(Stream stream, const std::vector<std::size_t>& concealed) const {
        SCOPED_TRACE(Format("%s at %d", stream.name, stream.bitRate));
        const Samples expected = ToSamples(Read(Format("%s_%d_out.s16le", stream.name, stream.bitRate)));
        const Decoded decoded = Decode(Coded(stream), stream.bitRate);
        EXPECT_EQ(decoded.concealed, concealed);
        // Also false when the lengths differ.
        EXPECT_TRUE(std::ranges::equal(decoded.sound, expected, [](int a, int b) { return std::abs(a - b) <= 2; }));
    }

private:
    Path m_folder;
};

TEST_F(G7221Vectors, DecoderIsNeverMoreThanTwoStepsOff) {
    for (const Stream stream : STREAMS) ExpectDecodes(stream, {});
    // Named here and not in STREAMS, so the encoder test does not try to reproduce its frames.
    ExpectDecodes({"damaged", 24000}, {5, 12, 20, 21, 22, 33, 39});
}

TEST_F(G7221Vectors, EncoderMakesTheSameFrames) {
    for (const Stream stream : STREAMS) {
        const Bytes coded = Encode(Input(stream), stream.bitRate);
        const Bytes expected = Coded(stream);
        ASSERT_EQ(coded.size(), expected.size());
        const std::size_t size = PayloadSize(stream.bitRate);
        std::size_t same = 0;
        for (std::size_t at = 0; at < coded.size(); at += size)
            same += std::memcmp(&coded[at], &expected[at], size) == 0;
        // Whole frames are compared, so a single differing bit costs a frame; of 200 frames, 10
        // may differ.
        EXPECT_GE(100 * same, 95 * (coded.size() / size)) << stream.name << " at " << stream.bitRate;
    }
}

TEST_F(G7221Vectors, RoundTripHasTheStandardsQuality) {
    for (const auto& [bitRate, quality] : {std::pair(16000, 14.35), {24000, 17.31}, {32000, 18.18}}) {
        const Samples speech = Input({"speech", bitRate});
        EXPECT_NEAR(SignalToNoise(speech, Decode(Encode(speech, bitRate), bitRate).sound, FRAME_SAMPLES), quality, 0.1);
    }
}

}  // namespace
}  // namespace mirvale::test
