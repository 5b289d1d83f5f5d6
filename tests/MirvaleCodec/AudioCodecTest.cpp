/*
 * Tests the speech codecs by encoding a generated voice, checking the framed stream and decoding
 * it again. Encode() and Decode() each open a fresh codec for one call and return only the part of
 * the buffer that was filled. Tests that need state across blocks, or an error result, drive
 * CAudioCodec themselves. A frame covers 320 samples, or 640 bytes of PCM, and is stored as a
 * 6-byte header followed by its payload.
 */
#include <gmock/gmock.h>
#include <vo-amrwbenc/enc_if.h>

#include <algorithm>

#include "MirvaleCodec/speech/AudioCodec.h"
#include "tests/MirvaleCodec/Signals.h"
#include "tests/support/TestHome.h"

namespace mirvale::test {
namespace {

using testing::EndsWith;

// Lag of decoded AMR-WB sound in samples, about 6 ms at 16000 per second. SignalToNoise() needs it
// to line up both signals.
constexpr std::size_t AMRWB_DELAY = 95;

Bytes Encode(Text codecName, ByteView pcm, std::size_t capacity) {
    // A copy is needed, because EncodeProc() overwrites the parameters with the format of its
    // output.
    _WaveFileParams params = PCM_FORMAT;
    CAudioCodec codec;
    Bytes frames(capacity);
    std::size_t length = 0;
    EXPECT_EQ(codec.EncodeOpen(params, codecName), 0);
    EXPECT_EQ(codec.EncodeProc(params, pcm, frames, length), 0);
    frames.resize(length);
    return frames;
}

// The capacity is in bytes. A damaged or cut stream still has to give result 0 here, so callers
// recognize it by the shorter sound.
Samples Decode(std::uint16_t formatTag, const Bytes& frames, std::size_t capacity) {
    _WaveFileParams params{.formatTag = formatTag, .channels = 1};
    CAudioCodec codec;
    Bytes pcm(capacity);
    std::size_t length = 0;
    EXPECT_EQ(codec.DecodeOpen(params), 0);
    EXPECT_EQ(codec.DecodeProc(params, frames, pcm, length), 0);
    EXPECT_EQ(params,
              (_WaveFileParams{
                  .formatTag = 1, .channels = 1, .samplesPerSecond = 16000, .blockAlign = 2, .bitsPerSample = 16}));
    return ToSamples(ByteView(pcm).first(length));
}

TEST(AudioCodec, CaptureBlocksBecomeFiveHeadedFramesEachAndSoundAgain) {
    // The header holds the bit rate in three bytes, a frame type and the payload length in two,
    // high byte first. 005dc0 is 24000, 00 the type and 003c is 60, so a frame takes 6 + 60 = 66
    // bytes. At 20 ms per frame, 24000 bits per second also give 60 bytes.
    const struct {
        Text name;
        std::uint16_t tag;
        std::uint32_t bitRate;
        std::uint16_t frameSize;
        Text header;
        std::size_t delay;
        double quality;
    } codecs[] = {{"IPP_G722.1", 0x7221, 24000, 66, "005dc000003c", 320, 15},
                  {"IPP_AMRWB", 0x7296, 6600, 23, "0019c8000011", AMRWB_DELAY, 3}};
    const Samples voice = Voice(50);
    for (const auto& expected : codecs) {
        SCOPED_TRACE(expected.name);
        CAudioCodec codec;
        ASSERT_EQ(codec.EncodeOpen(PCM_FORMAT, expected.name), 0);
        Bytes stream;
        // Fifty frames are 32000 bytes, or ten blocks of 3200. subspan() must not pass the end, so
        // the voice has to stay a multiple of five frames long.
        for (ByteView rest = PcmBytes(voice); !rest.empty(); rest = rest.subspan(3200)) {
            // The values set here are absent from the expected parameters below, so EncodeProc()
            // must replace the whole structure and not just add to it.
            _WaveFileParams params{.bitsPerSample = 16, .callerValue = 330};
            Bytes block(3200);
            std::size_t length = 0;
            ASSERT_EQ(codec.EncodeProc(params, rest.first(3200), block, length), 0);
            ASSERT_EQ(length, 5U * expected.frameSize);
            ASSERT_EQ(params, (_WaveFileParams{.formatTag = expected.tag,
                                               .channels = 1,
                                               .samplesPerSecond = 16000,
                                               .blockAlign = expected.frameSize,
                                               .bitRate = expected.bitRate}));
            stream.insert(stream.end(), block.data(), &block[length]);
        }
        for (std::size_t at = 0; at < stream.size(); at += expected.frameSize) {
            ASSERT_EQ(ToHex({&stream[at], 6}), expected.header);
        }
        const Samples sound = Decode(expected.tag, stream, 2 * voice.size());
        // Equal lengths are required first, as the comparison of the two signals relies on them.
        ASSERT_EQ(sound.size(), voice.size());
        EXPECT_GT(SignalToNoise(voice, sound, expected.delay), expected.quality);
    }
}

TEST(AudioCodec, EncodesOnlyWholeFramesThatFit) {
    const Samples voice = Voice(3);
    // A frame needs 640 bytes of input: 639 give none, 700 give one and leave 60 unused. Room for
    // 197 bytes holds two frames of 66, and the third is not written in part.
    EXPECT_EQ(Encode(AUDIO_CODEC_G7221, PcmBytes(voice).first(639), 3200).size(), 0U);
    EXPECT_EQ(Encode(AUDIO_CODEC_G7221, PcmBytes(voice).first(700), 3200).size(), 66U);
    EXPECT_EQ(Encode(AUDIO_CODEC_G7221, PcmBytes(voice), 3 * 66 - 1).size(), 2 * 66U);
}

TEST(AudioCodec, AmrWbDecodesAllNineRates) {
    const std::uint32_t bitRates[] = {6600, 8850, 12650, 14250, 15850, 18250, 19850, 23050, 23850};
    const Samples voice = Voice(25);
    for (int mode = 0; mode < 9; ++mode) {
        // Each rate gets a new encoder, so no state carries over from the rate before. The pointer
        // frees it through E_IF_exit, even when an assertion leaves the test early.
        const std::unique_ptr<void, void (*)(void*)> encoder(E_IF_init(), E_IF_exit);
        CByteWriter stream;
        for (std::size_t at = 0; at < voice.size(); at += SPEECH_FRAME_SAMPLES) {
            std::array<std::uint8_t, 65> stored{};
            // The encoder puts one byte of its own before the speech data and counts it. It is
            // left out of the length and skipped when appending, since AudioFrameHeader takes its
            // place: mode 0 returns 18 and 17 are stored.
            const std::uint16_t length = E_IF_encode(encoder.get(), mode, &voice[at], stored.data(), 0) - 1;
            std::array<std::uint8_t, 6> header{};
            AudioFrameHeader{.bitRate = bitRates[mode], .length = length}.Write(header);
            stream.Append(header).Append({&stored[1], length});
        }
        const Samples sound = Decode(0x7297, stream.Release(), 2 * voice.size());
        ASSERT_EQ(sound.size(), voice.size()) << bitRates[mode];
        EXPECT_GT(SignalToNoise(voice, sound, AMRWB_DELAY), 3) << bitRates[mode];
    }
}

TEST(AudioCodec, ABlockEndsAtItsFirstBadFrameAndKeepsThoseBefore) {
    for (const auto& [name, tag] :
         {std::pair(AUDIO_CODEC_G7221, FORMAT_TAG_G7221), {AUDIO_CODEC_AMRWB, FORMAT_TAG_AMRWB}}) {
        SCOPED_TRACE(name);
        const Bytes block = Encode(name, PcmBytes(Voice(5)), 3200);
        // Offset of the third frame. For G.722.1 the block has 330 bytes, so this is 330 / 5 * 2 =
        // 132.
        const std::size_t third = block.size() / 5 * 2;
        // The reference comes from the undamaged block, cut to two frames. The sound before a bad
        // frame must match it exactly.
        Samples firstTwo = Decode(tag, block, 3200);
        firstTwo.resize(2 * SPEECH_FRAME_SAMPLES);

        const auto changed = [&](std::size_t offset) {
            Bytes damaged = block;
            // Flipping this bit in byte 4, the high byte of the length, turns 60 into 16444, far
            // beyond the block.
            damaged[third + offset] ^= 0x40;
            return damaged;
        };
        const auto cut = [&](std::size_t offset) { return Bytes(block.data(), &block[third + offset]); };
        EXPECT_EQ(Decode(tag, changed(2), 3200), firstTwo) << "unknown rate";
        EXPECT_EQ(Decode(tag, changed(3), 3200), firstTwo) << "unknown frame type";
        EXPECT_EQ(Decode(tag, changed(4), 3200), firstTwo) << "length beyond the block";
        EXPECT_EQ(Decode(tag, cut(5), 3200), firstTwo) << "cut in the header";
        EXPECT_EQ(Decode(tag, cut(block.size() / 5 - 1), 3200), firstTwo) << "cut in the payload";
        // One byte short of three frames of PCM, so the third frame is dropped whole.
        EXPECT_EQ(Decode(tag, block, 3 * SPEECH_FRAME_BYTES - 1), firstTwo) << "no room";

        // The header and a single payload byte remain, and the length is set to 1 to match. Header
        // and data then agree, so the frame can be rejected only because the length does not fit
        // its bit rate.
        Bytes understated = cut(7);
        understated[third + 5] = 1;
        EXPECT_EQ(Decode(tag, understated, 3200), firstTwo) << "a length that hides the cut";
    }
}

TEST(AudioCodec, EncodeOpenSaysWhatItCannotDo) {
    // Each row has one thing wrong. The first shows that codec names are case-sensitive; an
    // unknown name gives 1 and an unsuitable format gives 4.
    const struct {
        Text name;
        _WaveFileParams params;
        int result;
        std::string line;
    } cases[] = {
        {"ipp_g722.1", PCM_FORMAT, 1, "LoadUSCCodecByName()\tCannot find ipp_g722.1 codec."},
        {"IPP_AMRWB",
         {.channels = 1, .samplesPerSecond = 16000, .bitsPerSample = 8},
         4,
         "\tBits per sample must be 16 for the IPP_AMRWB codec."},
        {"IPP_G722.1",
         {.channels = 1, .samplesPerSecond = 8000, .bitsPerSample = 16},
         4,
         "\tMust be 16000 samples per seconds for the IPP_G722.1 codec."},
        {"IPP_G722.1",
         {.channels = 2, .samplesPerSecond = 16000, .bitsPerSample = 16},
         4,
         "\tInput file must be mono."},
    };
    CAudioCodec codec;
    for (const auto& [name, params, result, line] : cases) {
        EXPECT_EQ(codec.EncodeOpen(params, name), result) << line;
        // Only the end of the log is compared, so lines from earlier rows do not matter.
        EXPECT_THAT(LogText(), EndsWith("ERR\tCAudioCodec::EncodeOpen()\t" + line + "\r\n"));
    }
}

TEST(AudioCodec, DecodeOpenSaysWhatItCannotDo) {
    // The first two rows both give 1 but fail at different steps: tag 1 has no format description,
    // while 0x7230 has one but its codec cannot be loaded. Only the log line tells them apart.
    const struct {
        _WaveFileParams params;
        int result;
        std::string line;
    } cases[] = {
        {{.formatTag = 1, .channels = 1}, 1, "GetUSCCodecParamsByFormat()\tCannot find format description."},
        {{.formatTag = 0x7230, .channels = 1}, 1, "LoadUSCCodecByName()\tLoadUSCCodecByName Error."},
        {{.formatTag = 0x7221, .channels = 2}, 4, "\tInput file must be mono."},
    };
    CAudioCodec codec;
    for (const auto& [params, result, line] : cases) {
        EXPECT_EQ(codec.DecodeOpen(params), result) << line;
        EXPECT_THAT(LogText(), EndsWith("ERR\tCAudioCodec::DecodeOpen()\t" + line + "\r\n"));
    }
}

TEST(AudioCodec, KeepsItsCodecUntilClosed) {
    CAudioCodec codec;
    const Samples voice = Voice(1);
    _WaveFileParams params;
    Bytes out(640);
    std::size_t length = 0;
    const auto encodeOne = [&] { return codec.EncodeProc(params, PcmBytes(voice), out, length); };

    ASSERT_EQ(codec.EncodeOpen(PCM_FORMAT, AUDIO_CODEC_G7221), 0);
    // Opening again reports success but keeps the first codec, as the 66-byte frame below shows.
    // Switching takes an EncodeClose() first, after which the frame has 23 bytes.
    EXPECT_EQ(codec.EncodeOpen(PCM_FORMAT, AUDIO_CODEC_AMRWB), 0);
    EXPECT_EQ(encodeOne(), 0);
    EXPECT_EQ(length, 66U);
    // An open encoder does not make decoding possible. The input is a copy, so it does not overlap
    // the output.
    EXPECT_EQ(codec.DecodeProc(params, Bytes(out), out, length), CODEC_FAILED);

    EXPECT_EQ(codec.EncodeClose(), 0);
    EXPECT_EQ(encodeOne(), CODEC_FAILED);
    ASSERT_EQ(codec.EncodeOpen(PCM_FORMAT, AUDIO_CODEC_AMRWB), 0);
    EXPECT_EQ(encodeOne(), 0);
    EXPECT_EQ(length, 23U);
}

}  // namespace
}  // namespace mirvale::test
