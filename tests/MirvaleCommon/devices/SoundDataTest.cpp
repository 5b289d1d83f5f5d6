/*
 * Tests sound handling on bytes in memory: reading WAVE files, cutting captured sound into buffers
 * and keeping the playback backlog short. The WAVE tests make a good file from a tone, then
 * insert, overwrite or cut off bytes. The backlog tests run through Call, which plays both sender
 * and device and hands the final backlog back through its reference parameter.
 */
#include <gmock/gmock.h>

#include "MirvaleCommon/devices/BacklogLimit.h"
#include "MirvaleCommon/devices/CaptureRing.h"
#include "MirvaleCommon/devices/WaveFile.h"
#include "tests/support/Tones.h"

namespace mirvale::test {
namespace {

using namespace std::string_literals;

std::string Patched(std::string file, std::size_t offset, const std::string& bytes) {
    return file.replace(offset, bytes.size(), bytes);
}

TEST(WaveFile, FindsTheSoundBehindOtherChunks) {
    const std::string plain = MakeWaveFile(MakeTone(400, 1s));
    // Offset 36 lies between the format and data chunks. One body is the word data, which must not
    // pass for a chunk name; the odd size 3 comes with and without its padding byte.
    for (const std::string& chunk : {""s, "LIST\4\0\0\0data"s, "LIST\3\0\0\0abc\0"s, "LIST\3\0\0\0abc"s}) {
        const std::string file = std::string(plain).insert(36, chunk);
        const auto wave = std::get<T_WAVE_FILE>(ParseWaveFile(AsBytes(file)));
        EXPECT_EQ(wave.Duration(), 1s);
        EXPECT_EQ(AsChars(wave.sound), plain.substr(44));
    }
}

TEST(WaveFile, RejectsWhatCannotBePlayed) {
    const std::string good = MakeWaveFile(MakeTone(400, 20ms));
    const Text notWave = "フォーマット形式が WAVE ではありません。";
    const Text notPcm = "フォーマットタグが WAVE_FORMAT_PCM ではありません。";
    const Text noData = "再生データがありません";
    // 0xFFFFFFF8 plus the 8 bytes of a chunk header is 0 in 32 bits. Byte 43 is the top one of the
    // data size.
    const std::tuple<Text, std::string, Text> cases[] = {
        {"empty", "", notWave},
        {"film", Patched(good, 8, "AVI "), notWave},
        {"float", Patched(good, 20, "\3"), notPcm},
        {"no rate", Patched(good, 24, "\0\0"s), notPcm},
        {"no channels", Patched(good, 22, "\0"s), notPcm},
        {"format too short", Patched(good, 16, "\2"), notPcm},
        {"format wraps around", Patched(good, 16, "\xF8\xFF\xFF\xFF"), notPcm},
        {"no samples", Patched(good, 40, "\0\0"s), noData},
        {"half a sample", Patched(good, 40, "\1\0"s), noData},
        {"data beyond the end", Patched(good, 43, "\x7F"), noData},
    };
    for (const auto& [name, file, message] : cases) {
        EXPECT_THAT(ParseWaveFile(AsBytes(file)), testing::VariantWith<Text>(message)) << name;
    }
    for (std::size_t size = 0; size < good.size(); ++size) {
        EXPECT_TRUE(std::holds_alternative<Text>(ParseWaveFile(AsBytes(good).first(size)))) << size;
    }
}

// Two buffers of three bytes. Fill returns how many it completed: "cdefgh" completes abc and def,
// and gh is lost because both are still waiting. "ijk" then starts afresh.
TEST(CaptureRing, CutsSoundIntoBuffersAndLosesWhatFindsThemFull) {
    CCaptureRing ring(2, 3);
    Bytes buffer;
    const auto take = [&] { return ring.Take(buffer) ? AsChars(buffer) : "none"; };
    ring.Start();
    EXPECT_EQ(ring.Fill(AsBytes("ab")), 0);
    EXPECT_EQ(take(), "none");
    EXPECT_EQ(ring.Fill(AsBytes("cdefgh")), 2);
    EXPECT_EQ(take(), "abc");
    EXPECT_EQ(ring.Fill(AsBytes("ijk")), 1);
    EXPECT_EQ(take(), "def");
    EXPECT_EQ(take(), "ijk");
}

constexpr std::size_t BLOCK = 3200;

// A block arrives each time that the device has played `played` bytes. Returns all that was written.
Bytes Call(std::size_t& backlog, int blocks, const std::function<std::size_t(int)>& played) {
    // 200 ms at 150 Hz are 30 whole periods, so repeating the tone adds no jump of its own.
    const Bytes tone = ToBytes(MakeTone(150, 200ms));
    CBacklogLimit limit(BLOCK);
    Bytes written;
    for (int i = 0; i < blocks; ++i) {
        Bytes block(tone.begin() + i % 2 * BLOCK, tone.begin() + (i % 2 + 1) * BLOCK);
        limit.Apply(block, backlog);
        // Read after Apply, which may shorten the block. A difference below zero wraps, but the
        // sum is right as long as backlog and block cover what was played.
        backlog += block.size() - played(i);
        written.insert(written.end(), block.begin(), block.end());
    }
    return written;
}

TEST(BacklogLimit, WorksOffABurstWithoutAClick) {
    std::size_t backlog = 3 * BLOCK;
    const Samples sound = ToSamples(Call(backlog, 60, [](int) { return BLOCK; }));
    EXPECT_THAT(backlog, testing::AllOf(testing::Le(BLOCK), testing::Ge(BLOCK * 8 / 10)));
    const auto jumps = [](int a, int b) { return std::abs(a - b) > 500; };  // The tone's steepest step is 471.
    EXPECT_EQ(std::ranges::adjacent_find(sound, jumps), sound.end());
}

TEST(BacklogLimit, FollowsAFastSenderForTenMinutesAndLeavesJitterAlone) {
    std::size_t backlog = BLOCK;
    // Left alone, 2 bytes a block would add 12000 to the backlog.
    Call(backlog, 6000, [](int) { return BLOCK - 2; });
    EXPECT_LE(backlog, BLOCK * 105 / 100);

    backlog = BLOCK;
    // The backlog swings between one block and two, and nothing may be cut for that.
    const auto unevenly = [](int i) { return i % 10 == 0 ? 0 : i % 10 == 8 ? 2 * BLOCK : BLOCK; };
    EXPECT_EQ(Call(backlog, 200, unevenly).size(), 200 * BLOCK);
}

}  // namespace
}  // namespace mirvale::test
