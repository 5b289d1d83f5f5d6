/*
 * Breaks one part of the recorder at a time and checks the reported status, the files left behind
 * and whether recording works again. Programs are removed or replaced by shell scripts, the
 * recorder process is killed or stopped, or a file name is already taken. Statuses() empties the
 * list it returns, so each expectation covers just what came since the one before. Where a timeout
 * must run out, StatusesInTime() moves the manual clock.
 */
#include <csignal>

#include "tests/MirvaleSocket/recording/RecorderFixture.h"
#include "tests/support/Tones.h"
#include "tests/support/VideoFile.h"
#include "tests/support/Wait.h"

namespace mirvale::test {
namespace {

using namespace testing;

class RecorderInTrouble : public Recorder {
protected:
    // Returns when the thread has handled all that was posted, and leaves it idle.
    void Settle() {
        // A start without streams is answered with NO_STREAM, and that answer comes after
        // everything posted earlier. The streams may be chosen again only once it is here, or the
        // start could find them and begin a recording.
        Choose({});
        recorder->PostStart();
        EXPECT_THAT(Statuses(), ElementsAre(RECORD_STATUS_NO_STREAM));
        Choose({RECORD_STREAM_AUDIO_SEND, RECORD_STREAM_IMAGE_RECV});
    }

    void StartEncoding() {
        recorder->PostStart();
        Talk(4s);
        // A file with content in TMP shows that the recording has reached the disk. The folder may
        // not exist yet, so the error code makes that an empty listing instead of an exception.
        ASSERT_TRUE(Eventually([] {
            std::error_code missing;
            for (const auto& part : std::filesystem::directory_iterator(Documents() / "TMP", missing)) {
                if (part.file_size(missing) > 0) return true;
            }
            return false;
        }));
    }

    void ExpectRecordingWorks() {
        Record(4s);
        ASSERT_THAT(Statuses(), ElementsAre(RECORD_STATUS_SAVED));
        EXPECT_THAT(VideoBrightness(saved), Not(IsEmpty()));
    }
};

TEST_F(RecorderInTrouble, AMissingProcessIsReportedAndCanBeStartedLater) {
    std::filesystem::remove(programFolder.Get() / "KVRecordingProc");
    Launch();
    EXPECT_THAT(Statuses(), ElementsAre(RECORD_STATUS_PROCESS_FAILED));
    Record(4s);
    EXPECT_THAT(Statuses(), ElementsAre(RECORD_STATUS_OPEN_FAILED));

    RestoreProgram("KVRecordingProc");
    recorder->PostRestart(RECORD_RETRY_PROCESS);
    ExpectRecordingWorks();
}

TEST_F(RecorderInTrouble, AProcessThatNeverServesThePipeBlocksRecordingUntilTheRetry) {
    PutProgram("KVRecordingProc", "exec sleep 200");
    Launch();
    EXPECT_THAT(StatusesInTime(), ElementsAre(RECORD_STATUS_PIPE_FAILED));

    RestoreProgram("KVRecordingProc");
    // The program is back by now, but this restart does not bring the recorder up: the next
    // recording is still refused with NOT_READY.
    recorder->PostRestart(3);
    Record(4s);
    EXPECT_THAT(Statuses(), ElementsAre(RECORD_STATUS_NOT_READY));
    recorder->PostRestart(RECORD_RETRY_PIPE);
    ExpectRecordingWorks();
}

TEST_F(RecorderInTrouble, AfterTheProcessDiesTheRetryGoesOnInANewSegment) {
    Launch();
    StartEncoding();
    kill(RecorderPid(), SIGKILL);
    Talk(4s);
    EXPECT_THAT(Statuses(), ElementsAre(RECORD_STATUS_APPEND_FAILED));

    recorder->PostRestart(RECORD_RETRY_PIPE);
    Talk(4s);
    recorder->PostStop();
    EXPECT_THAT(Statuses(), ElementsAre(RECORD_STATUS_SAVED));
    ASSERT_TRUE(recorder->Finish(60s));
    // The clock has not moved, so the second segment has the same time in its name and differs by
    // "-1". The parts of the first segment stay in TMP and are not joined.
    EXPECT_THAT(FilesIn(Documents()), ElementsAre("Mirvale_*-1.avi", "TMP"));
    EXPECT_THAT(FilesIn(Documents() / "TMP"), ElementsAre("IMirvale_*.avi.part", "RMirvale_*.wav", "SMirvale_*.wav"));
}

TEST_F(RecorderInTrouble, AHungProcessIsEndedAndReplaced) {
    Launch();
    Settle();
    const int pid = RecorderPid();
    // A stopped process still exists and keeps its pipe open but answers nothing, so only a
    // timeout can reveal it.
    kill(pid, SIGSTOP);
    Record(4s);
    EXPECT_THAT(StatusesInTime(), ElementsAre(RECORD_STATUS_OPEN_FAILED));
    EXPECT_TRUE(Eventually([pid] { return PathIsMissing(Format("/proc/%d", pid)); }));

    recorder->PostRestart(RECORD_RETRY_PIPE);
    ExpectRecordingWorks();
}

TEST_F(RecorderInTrouble, AHungProcessDoesNotHoldUpTheExit) {
    Launch();
    Settle();
    const int pid = RecorderPid();
    kill(pid, SIGSTOP);
    Record(4s);
    // The stopped process cannot finish within 50 ms, so Finish gives up. Destroying the recorder
    // must still end the process.
    EXPECT_FALSE(recorder->Finish(50ms));
    recorder.reset();
    EXPECT_TRUE(Eventually([pid] { return PathIsMissing(Format("/proc/%d", pid)); }));
}

TEST_F(RecorderInTrouble, PicturesThatAreAllDamagedAreNotSaved) {
    Launch();
    Choose({RECORD_STREAM_IMAGE_RECV});
    recorder->PostStart();
    // Times 1 to 2801 make 15 pictures, enough for a segment, so it is the damage and not the
    // length that fails.
    for (std::uint32_t time = 1; time < 3000; time += 200) {
        recorder->PostCopy({{.stream = RECORD_STREAM_IMAGE_RECV, .time = time}, Bytes(500, 'x')});
    }
    ASSERT_TRUE(recorder->Finish(60s));
    EXPECT_THAT(Statuses(), ElementsAre(RECORD_STATUS_CLOSE_FAILED));
}

TEST_F(RecorderInTrouble, AFailedJoinKeepsTheParts) {
    Launch();
    std::size_t parts = 0;
    const auto expectKept = [&] {
        EXPECT_THAT(FilesIn(Documents() / "TMP"), SizeIs(parts += 3));
        EXPECT_THAT(FilesIn(Documents()), ElementsAre("TMP"));
    };

    // The loop leaves the last argument, the output file, in `last`. The script writes half a
    // video there and fails, and that half must not remain in the documents folder.
    PutProgram("ffmpeg", "for last; do :; done; echo half >\"${last#file:}\"; exit 1");
    Record(4s);
    EXPECT_THAT(Statuses(), ElementsAre(RECORD_STATUS_MUX_TIMEOUT));
    expectKept();

    PutProgram("ffmpeg", ": >\"$0.started\"; exec sleep 200");
    Record(4s);
    // The clock may run fast only when the script is under way; otherwise the time could run out
    // before the join has begun.
    ASSERT_TRUE(Eventually([this] { return FileExists(programFolder.Get() / "ffmpeg.started"); }));
    EXPECT_THAT(StatusesInTime(), ElementsAre(RECORD_STATUS_MUX_TIMEOUT));
    expectKept();

    std::filesystem::remove(programFolder.Get() / "ff.sh");
    Record(4s);
    EXPECT_THAT(Statuses(), ElementsAre(RECORD_STATUS_MUX_START_FAILED));
    expectKept();
}

TEST_F(RecorderInTrouble, AnOlderFileOfTheSameNameIsNeitherReplacedNorTakenForTheNewOne) {
    const std::string name = FormatLocalTime(clock.WallTime(), "Mirvale_%Y%m%d%H%M%S");
    PutFile(Documents() / (name + ".avi"), "older");
    Choose({RECORD_STREAM_AUDIO_SEND});
    Launch();
    Record(4s);
    EXPECT_THAT(Statuses(), ElementsAre(RECORD_STATUS_MUX_TIMEOUT));
    EXPECT_EQ(FileContent(Documents() / (name + ".avi")), "older");

    // 128,000 bytes of sound behind an 18-byte format.
    const std::string wave = FileContent(Documents() / "TMP" / ('S' + name + ".wav"));
    // The length is given because the text contains zero bytes, at which a plain literal would
    // end. The size behind RIFF leaves out its own first 8 bytes: 46 - 8 + 128,000 = 128,038, or
    // 0x1F426.
    constexpr std::string_view HEADER(
        "RIFF\x26\xF4\1\0WAVEfmt \x12\0\0\0\1\0\1\0\x80\x3E\0\0\0\x7D\0\0\2\0\x10\0\0\0data\0\xF4\1\0", 46);
    EXPECT_EQ(wave.substr(0, HEADER.size()), HEADER);
    EXPECT_EQ(wave.size(), HEADER.size() + 128'000);
}

TEST_F(RecorderInTrouble, AVoiceThatCannotBeWrittenIsLeftOutAndTheOtherJoinsThePictures) {
    // The file of the peer's voice cannot take the place of a folder of its name.
    const std::string name = FormatLocalTime(clock.WallTime(), "Mirvale_%Y%m%d%H%M%S");
    // The folder inside makes the obstacle non-empty, so a plain remove cannot clear it away
    // either.
    CreateDirectories(Documents() / "TMP" / ('R' + name + ".wav") / "in the way");
    Launch();
    Record(4s);
    ASSERT_THAT(Statuses(2), ElementsAre(RECORD_STATUS_WAVE_FAILED, RECORD_STATUS_SAVED));
    EXPECT_THAT(VideoBrightness(saved), Not(IsEmpty()));
    // We speak until CUE at 6 s, so our tone fills all 4 seconds.
    EXPECT_NEAR(ToneTime(VideoSound(saved), OWN_HERTZ).count(), 4000, 200);
}

}  // namespace
}  // namespace mirvale::test
