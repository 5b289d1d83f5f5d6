// Speaks to the recorder process byte by byte, as a phone does.
#include <gmock/gmock.h>

#include "MirvaleCodec/picture/ImageCodec.h"
#include "platform/LocalPipe.h"
#include "shared/Paths.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/VideoFile.h"
#include "tests/support/Wait.h"

namespace mirvale::test {
namespace {

enum Command : std::uint8_t { RESET, TERMINATE, OPEN, APPEND, CLOSE };

std::string Picture(int width, int height, int grey) {
    Bitmap bitmap = Bitmap::Blank({width, height, 24});
    std::ranges::fill(bitmap.pixels, grey);
    return std::string(AsChars(CImageCodec::EncodeProc(bitmap, 50, bitmap.pixels.size()).value_or(Bytes())));
}

std::string OpenRequest(const std::string& format, const std::string& codec, const Path& output) {
    return "mf://*.jpg -mf " + format + ":type=jpeg -ovc lavc -lavcopts vcodec=" + codec + " -o \"" + output.string() +
           '"' + '\0';
}

class RecorderProcess : public testing::Test {
protected:
    // The pipe's folder lies deeper than the address of a socket can say.
    void SetUp() override {
        const Environment profile = HomeEnvironment(TestHome() / std::string(120, 'x'));
        setenv("XDG_RUNTIME_DIR", profile.at("XDG_RUNTIME_DIR").c_str(), 1);
        process.emplace(ProgramFolder() / "KVRecordingProc", std::vector<std::string>());
        ASSERT_TRUE(Eventually([this] { return pipe || (pipe = CLocalPipe::Connect("KelvorRecordPipe")); }));
    }

    // The reply's job; nothing for a refusal.
    std::optional<std::uint32_t> Ask(Command command, std::uint32_t job = 0, std::string_view payload = {}) {
        CByteWriter request;
        request.Append(AsBytes("ENCO\x07\xC5\x05")).U8(command).U32(job).U32(payload.size()).Append(AsBytes(payload));
        EXPECT_TRUE(pipe->Write(request.View(), {}));
        const Bytes answer = pipe->Read(16, {}).value_or(Bytes());
        CByteReader reply(answer);
        EXPECT_EQ(AsChars(reply.Take(6)), "ENCO\x07\xC5");
        const bool granted = reply.U8() == 0x06;
        EXPECT_EQ(reply.U8(), command);
        return granted ? std::optional(reply.U32()) : std::nullopt;
    }

    std::uint32_t Open() { return Ask(OPEN, 0, OpenRequest("w=320:h=240:fps=5", "msmpeg4v2", video)).value_or(0); }

    const Path video = TestHome() / "video.avi";
    std::optional<CChildProcess> process;
    std::optional<CLocalPipe> pipe;
};

TEST_F(RecorderProcess, MakesTheVideoThatWasOrderedAndShowsItOnlyWhenComplete) {
    const std::uint32_t job = Ask(OPEN, 0, OpenRequest("w=176:h=144:fps=10", "mpeg4", video)).value_or(0);
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(Ask(APPEND, job, Picture(320, 240, 100)));
    EXPECT_FALSE(FileExists(video));
    EXPECT_FALSE(CLocalPipe::Connect("KelvorRecordPipe"));

    ASSERT_TRUE(Ask(CLOSE, job));
    EXPECT_EQ(VideoStreams(video), "mpeg4,176,144,10/1\n");
    EXPECT_EQ(VideoBrightness(video).size(), 12);
    EXPECT_TRUE(Ask(TERMINATE));
    EXPECT_EQ(process->ExitCode(), 0);
}

TEST_F(RecorderProcess, DamagedPicturesAndChangesOfSizeKeepTheirPlaceInTime) {
    const std::string dark = Picture(320, 240, 20);
    const std::string bright = Picture(640, 480, 230);
    const std::string junk = "no picture";
    const std::uint32_t job = Open();
    for (const std::string& picture : {junk, dark, dark.substr(0, 100), std::string(), junk, junk, dark, dark,
                                       Picture(160, 120, 20), junk, dark, bright, bright}) {
        ASSERT_TRUE(Ask(APPEND, job, picture));
    }
    ASSERT_TRUE(Ask(CLOSE, job));
    std::string seen;
    for (const int grey : VideoBrightness(video)) seen += grey < 128 ? '.' : '#';
    EXPECT_EQ(seen, "...........##");
}

TEST_F(RecorderProcess, RefusesWhatItCannotDoAndGoesOn) {
    const std::string format = "w=320:h=240:fps=5";
    for (const std::string& request : {
             std::string(),
             OpenRequest("w=0:h=240:fps=5", "msmpeg4v2", video),
             OpenRequest(format, "msmpeg4v2;true", video),
             OpenRequest(format, "msmpeg4v2", "http://127.0.0.1/video.avi"),
             OpenRequest(format, "msmpeg4v2", TestHome() / "missing/video.avi"),
         }) {
        EXPECT_FALSE(Ask(OPEN, 0, request)) << request;
    }
    EXPECT_FALSE(Ask(Command{5}));

    const std::uint32_t job = Open();
    EXPECT_TRUE(Ask(APPEND, job, Picture(320, 240, 100)));
    EXPECT_FALSE(Ask(APPEND, job + 1, Picture(320, 240, 100)));
    EXPECT_TRUE(Ask(RESET));
    EXPECT_FALSE(Ask(CLOSE, job));
    EXPECT_FALSE(FileExists(video));
}

TEST_F(RecorderProcess, EndsWithAPhoneThatCrashesAndRescuesItsPictures) {
    const std::uint32_t job = Open();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Ask(APPEND, job, Picture(320, 240, 100)));
    pipe.reset();
    EXPECT_EQ(process->ExitCode(), 0);
    EXPECT_EQ(VideoBrightness(video).size(), 5);
}

}  // namespace
}  // namespace mirvale::test
