/*
 * Records whole calls with the real recorder process and examines the finished videos: their
 * streams, the length of each tone and the brightness of each picture. Talk changes speaker and
 * light at the same moment, CUE, so sound and picture can be checked against each other. The tests
 * also cover the choice of streams and folders, the division into segments and leaving in the
 * middle of a recording.
 */
#include <cstdlib>

#include "shared/Settings.h"
#include "tests/MirvaleSocket/recording/RecorderFixture.h"
#include "tests/support/VideoFile.h"

namespace mirvale::test {
namespace {

using namespace testing;

const std::string PICTURES = "msmpeg4v2,320,240,5/1\n";
const std::string SOUND = "pcm_s16le,16000,1,0/0\n";

TEST_F(Recorder, TenSecondsOfACallPlayWithBothVoicesInTimeWithThePicture) {
    Launch();
    Record(10s);
    ASSERT_THAT(Statuses(), ElementsAre(RECORD_STATUS_SAVED));
    EXPECT_FALSE(recorder->WantsCopies(RECORD_STREAM_AUDIO_SEND));
    EXPECT_EQ(VideoStreams(saved), PICTURES + SOUND);

    const Samples sound = VideoSound(saved);
    EXPECT_NEAR(sound.size(), 10 * SAMPLE_RATE, 0.2 * SAMPLE_RATE);
    EXPECT_NEAR(ToneTime(sound, OWN_HERTZ).count(), 6000, 200);
    EXPECT_NEAR(ToneTime(sound, PEER_HERTZ).count(), 4000, 200);

    const std::vector<int> pictures = VideoBrightness(saved);
    ASSERT_NEAR(pictures.size(), 50, 1);
    EXPECT_NEAR(pictures.front(), DARK, 8);
    // OWN_GREY, 128, serves as the border between dark (30) and bright (220). About 30 dark
    // pictures of 200 ms put the light at 6000 ms. The sound gives the same moment as its length
    // less the peer's tone, 10,000 - 4000.
    const Millis lightOn = 200ms * std::ranges::count_if(pictures, [](int grey) { return grey < OWN_GREY; });
    const Millis peerSpeaks = Millis(sound.size() * 1000 / SAMPLE_RATE) - ToneTime(sound, PEER_HERTZ);
    EXPECT_NEAR(lightOn.count(), peerSpeaks.count(), 300);

    ASSERT_TRUE(recorder->Finish(60s));
    EXPECT_THAT(FilesIn(Documents()), ElementsAre("Mirvale_*.avi", "TMP"));
    EXPECT_THAT(FilesIn(Documents() / "TMP"), IsEmpty());

    std::string log;
    for (const char* stage : {"OnRecordStart", "MencoderOpen\\(\\)", "OnRecordStop", "SaveWaveFile\\(0\\)",
                              "SaveWaveFile\\(1\\)", "MencoderClose\\(\\)", "record_mepg_begin", "record_mepg_end"}) {
        // The last column is the manual clock in milliseconds: one hour, or a second more once
        // Record has moved it on. The pattern must match the whole log, so these eight lines have
        // to be there in this order and no others.
        log += Format("2023/11/[0-9]{2} [0-9:]{8}\t%s :\t360[01]000\n", stage);
    }
    EXPECT_THAT(FileContent(GetDataFolderPath() / "Log/Mirvale2RecordTime.log"), MatchesRegex(log));
}

TEST_F(Recorder, RecordsWhatTheSettingsChooseIntoAwkwardFolders) {
    const Path home = TestHome() / "山田 \"太郎\" it's $(true) 100%d";
    // The names hold quotes, blanks, a command substitution, a "%d" and something like an option.
    // Any step that interprets them instead of passing them on would miss the folder.
    const Path chosen = home / "録画: \"a\" `b` \\ -o ☕";
    setenv("HOME", home.c_str(), 1);
    SetPublicName(chosen.native());
    Launch();
    const auto record = [&](std::initializer_list<RecordStream> streams) {
        Choose(streams);
        Record(8s);
        EXPECT_THAT(Statuses(), ElementsAre(RECORD_STATUS_SAVED));
        EXPECT_EQ(saved.parent_path(), chosen);
        return VideoStreams(saved);
    };

    EXPECT_EQ(record({RECORD_STREAM_AUDIO_RECV, RECORD_STREAM_AUDIO_SEND}), SOUND);
    EXPECT_EQ(VideoSound(saved).size(), 8 * SAMPLE_RATE);

    EXPECT_EQ(record({RECORD_STREAM_IMAGE_SEND}), PICTURES);
    EXPECT_THAT(VideoBrightness(saved), AllOf(SizeIs(40), Each(AllOf(Gt(OWN_GREY - 8), Lt(OWN_GREY + 8)))));

    EXPECT_EQ(record({RECORD_STREAM_AUDIO_RECV, RECORD_STREAM_IMAGE_RECV}), PICTURES + SOUND);
    EXPECT_EQ(ToneTime(VideoSound(saved), OWN_HERTZ), 0ms);
    // Only the finished videos go to the chosen folder; the parts are still made under Documents
    // in the home folder.
    EXPECT_TRUE(std::filesystem::is_directory(home / "Documents/TMP"));
}

TEST_F(Recorder, EachSegmentBecomesAFile) {
    Launch();
    recorder->SetRecordingTime(1);
    Choose({RECORD_STREAM_AUDIO_SEND, RECORD_STREAM_IMAGE_SEND});
    Record(65s);
    EXPECT_THAT(Statuses(2), ElementsAre(RECORD_STATUS_SAVED, RECORD_STATUS_SAVED));
    EXPECT_THAT(FilesIn(Documents()), ElementsAre("Mirvale_*-1.avi", "Mirvale_*.avi", "TMP"));
    // `saved` is the file reported last. Of the 65 seconds it holds the 5 behind the first minute,
    // at 5 pictures a second.
    EXPECT_THAT(VideoBrightness(saved), SizeIs(25));
}

TEST_F(Recorder, LeavingWhileRecordingCompletesTheFileAndEndsTheProcess) {
    Launch();
    const int pid = RecorderPid();
    recorder->PostStart();
    Talk(5s);
    // No stop was posted, so Finish itself has to end the recording, join the parts and let the
    // process go.
    ASSERT_TRUE(recorder->Finish(60s));
    EXPECT_THAT(FilesIn(Documents()), ElementsAre("Mirvale_*.avi", "TMP"));
    EXPECT_TRUE(PathIsMissing(Format("/proc/%d", pid)));
    ASSERT_THAT(Statuses(), ElementsAre(RECORD_STATUS_SAVED));
    EXPECT_EQ(VideoStreams(saved), PICTURES + SOUND);
}

}  // namespace
}  // namespace mirvale::test
