// The threads that play, show and save what a socket posts to them.
#include "MirvaleCommon/devices/ImageDevice.h"
#include "MirvaleSocket/media/AudioThread.h"
#include "MirvaleSocket/media/ImageThread.h"
#include "MirvaleSocket/recording/RecordThread.h"
#include "shared/Settings.h"
#include "tests/MirvaleCommon/devices/Pictures.h"
#include "tests/MirvaleSocket/media/MediaFixture.h"
#include "tests/support/TestSoundServer.h"

namespace mirvale::test {
namespace {

using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;

// Every byte of the picture is `grey`, so one colour byte of one pixel tells which picture a
// surface was given.
T_IMAGE Picture(std::uint8_t channel = 0, std::uint8_t grey = 0) {
    T_IMAGE record{.header = {.command = IMAGE_CMD_FRAME, .channel = channel}, .bitmap = Bitmap::Blank({4, 4, 24})};
    std::ranges::fill(record.bitmap.pixels, grey);
    return record;
}

T_AUDIO Sound(Bytes pcm, std::uint32_t receiveTime = 0) {
    return {{.command = AUDIO_CMD_DATA}, std::move(pcm), receiveTime};
}

// The threads get the addresses of these flags and of the device. A test declares its threads as
// locals, so they are gone before the members they point to.
struct MediaThreads : testing::Test {
    std::atomic<CallState> callState = CALL_STATE_TALKING;
    std::atomic<bool> on = true;
    std::atomic<bool> off = false;
    CImageDevice device;
};

TEST_F(MediaThreads, TheChannelChoosesThePaneAndAHeldCallShowsNothing) {
    const auto first = std::make_shared<CKeepingSurface>(PictureSize{4, 4});
    const auto second = std::make_shared<CKeepingSurface>(PictureSize{4, 4});
    // Each call has a display thread of its own, which is gone when the call returns. A change of
    // `callState` or of a setting thus touches only the pictures shown after it, and the log and
    // surfaces can be read without waiting.
    const auto show = [&](T_IMAGE record) {
        const CImageThread display({"you", &device, {first, second}, &callState, &on});
        display.Inlet().lock()->Post(std::move(record));
    };
    // There are two surfaces, so channel 3 has none and is refused, while channel 2 below lands on
    // the second.
    show(Picture(3));
    callState = CALL_STATE_MT_HOLD;
    show(Picture());
    callState = CALL_STATE_TALKING;
    SetImageProc(0);
    show(Picture());
    SetImageProc(1);
    show(Picture(2));

    EXPECT_THAT(first->Picture().pixels, IsEmpty());
    EXPECT_THAT(second->Picture().marks, ElementsAre(Field(&PictureMark::text, "●録画")));
    for (const Text line : {"Image Channel Error.", "waiting...", "Image process is none."}) {
        EXPECT_EQ(TimesLogged(line), 1) << line;
    }
}

TEST_F(MediaThreads, ASlowScreenGetsTheNewestPictures) {
    struct SlowSurface : CPictureSurface {
        PictureSize Size() const override { return {4, 4}; }
        void Present(PreparedPicture picture) override {
            shown.push_back(picture.pixels[0] & 0xFF);
            busy = true;
            busy.notify_all();
            done.wait(false);
        }
        void Clear() override {}

        std::vector<int> shown;
        std::atomic<bool> busy = false;
        std::atomic<bool> done = false;
    };
    const auto screen = std::make_shared<SlowSurface>();
    {
        const CImageThread display({"you", &device, {screen}, &callState});
        for (int grey = 1; grey <= 50; ++grey) {
            display.Inlet().lock()->Post(Picture(0, grey));
            // Only the first round waits, as `busy` is never reset. It makes sure that Present
            // holds picture 1 before 2 to 50 arrive. Of these, the two newest are left when the
            // screen is free again.
            screen->busy.wait(false);
        }
        screen->done = true;
        screen->done.notify_all();
    }
    EXPECT_THAT(screen->shown, ElementsAre(1, 49, 50));
}

TEST_F(MediaThreads, AfterRunningDrySoundWaitsForASecondBlock) {
    CTestSoundServer sound;
    CTestLoudspeaker& loudspeaker = sound.AddLoudspeaker("Loudspeaker");
    SetPlayDevice("Loudspeaker");
    const CAudioThread player({.callState = &callState, .cameraWatch = &off});

    player.Inlet().lock()->Post(Sound(ToBytes(MakeTone(600, 100ms))));
    // More than SAMPLE_RATE samples are over a second of output, far longer than the 100 ms block,
    // so the silence shows that the block is held back and not merely late.
    ASSERT_TRUE(Eventually([&] { return loudspeaker.Heard().size() > SAMPLE_RATE; }));
    EXPECT_EQ(Peak(loudspeaker.Heard()), 0);
    player.Inlet().lock()->Post(Sound(ToBytes(MakeTone(1000, 100ms))));
    EXPECT_TRUE(loudspeaker.Hears(600, 60ms));
    EXPECT_TRUE(loudspeaker.Hears(1000, 60ms));
}

TEST_F(MediaThreads, TheFrameRecorderAppendsIndexedRecordsForOneDay) {
    std::atomic<int> elapsed = 0;
    std::vector<std::uint64_t> index(CRecordThread::MAX_SECONDS + 1, CRecordThread::INDEX_UNSET);
    std::vector<std::string> progress;
    const ProgressText show = [&](Text text) { progress.emplace_back(text); };
    const CRecordThread::Setup setup{TestHome(), "../you", 1'700'000'000, 5000, &elapsed, &index};
    // This recorder is made only for its path. The slash of "../you" becomes "_", which keeps the
    // file inside the folder.
    const Path file = CRecordThread(setup).FilePath();
    EXPECT_EQ(file, TestHome() / (".._you_" + FormatLocalTime(setup.startTime, "%Y%m%d%H%M%S") + ".dat"));
    PutFile(file, "old");
    {
        const CRecordThread recorder(setup);
        const auto queue = recorder.Inlet().lock();
        // Times count from 5000, so 6001 is stored as 1001, or E9 03 with the low byte first. A
        // head of 14 bytes and 3 bytes of data end this record at 3 + 17 = 20.
        queue->Post({T_IMAGE{.header = {.command = IMAGE_CMD_FRAME}, .data = {0x01, 0x83, 0x11}, .receiveTime = 6001},
                     2, show});
        for (std::uint32_t i = 0; i < 11; ++i) queue->Post({Sound({7}, 6100 + 100 * i), 0, show});
        // 86,400,999 ms are 86,400 whole seconds and still recorded. One millisecond more makes
        // 86,401, and that block is left out.
        queue->Post({Sound({8}, 5000 + 86'400'999)});
        queue->Post({Sound({9}, 5000 + 86'401'000)});
    }
    const std::string content = FileContent(file);
    EXPECT_EQ(content.substr(0, 35),
              AsChars(Wire("oldKVDT<E9 03>||V<03 03>|||<01 07 88>KVDT<4C 04>||A<01 01>|||<07>")));
    EXPECT_EQ(content.size(), 20 + 12 * 15);
    // Second 1 starts at offset 3, behind "old". The sounds at 1100 to 1900 are nine records of 15
    // bytes, so second 2 starts at 20 + 135 = 155.
    EXPECT_THAT(std::span(index).first(3), ElementsAre(CRecordThread::INDEX_UNSET, 3, 20 + 9 * 15));
    EXPECT_EQ(elapsed, 86'400);
    EXPECT_THAT(progress, ElementsAre("1001", "1100", "2100"));
}

struct FrameRecording : TwoMediaPhones {};

TEST_F(FrameRecording, TakesAPeersPicturesUndecodedUntilItsThreadIsGone) {
    ConnectUDP();
    std::atomic<int> elapsed = -1;
    const auto now = static_cast<std::uint32_t>(hanako.clock.Now().count());
    // The recording starts 7000 ms before `now`, so a frame received at `now` takes `elapsed` from
    // -1 to 7, which tells the test that the frame has been handled.
    auto recorder = std::make_unique<CRecordThread>(CRecordThread::Setup{TestHome(), "taro", 0, now - 7000, &elapsed});
    const Path file = recorder->FilePath();
    ASSERT_TRUE(hanako.phone.SetImageRecordThread(taro.address, recorder.get()));
    taro.recording = true;
    taro.SendWholeFrame(Noise(64, 48), hanako.address);
    ASSERT_TRUE(Eventually([&] { return elapsed == 7; }));
    recorder.reset();
    EXPECT_EQ(FileContent(file).size(), 14 + taro.copies.at(0).data.size());
    EXPECT_THAT(hanako.pictures, IsEmpty());

    taro.SendWholeFrame(Noise(64, 48), hanako.address);
    EXPECT_TRUE(Eventually([&] { return !hanako.pictures.empty(); }));
}

}  // namespace
}  // namespace mirvale::test
