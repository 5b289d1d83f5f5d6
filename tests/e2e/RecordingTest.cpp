/*
 * Records calls between two phones and examines the resulting video files. In the first test
 * Hanako's camera sees a lamp that is lit while she hums, so the file itself tells whether picture
 * and sound belong together. Each test changes the profiles first, then starts the phones and
 * calls, since the settings decide what is recorded and whether the partner is asked. The others
 * cover a request that is overtaken by a hold, and recordings that end because one side leaves the
 * program.
 */
#include <algorithm>

#include "platform/Clock.h"
#include "tests/e2e/harness/SiteTest.h"
#include "tests/support/VideoFile.h"

namespace mirvale::test {
namespace {

constexpr Text PICTURE_STREAM = "msmpeg4v2,320,240,5/1\n";
constexpr Text SOUND_STREAM = "pcm_s16le,16000,1,0/0\n";
// The same rate as the 5/1 in PICTURE_STREAM: five pictures a second, one every 200 ms.
constexpr Millis PICTURE_PERIOD = 200ms;
constexpr Text PARTNER_RECORDS = "通話相手録画中";

// A camera that looks at a lamp. It reads every picture anew from a file.
class CLamp {
public:
    // Lies about midway between the 30 of the dark lamp and the 220 of the lit one, so that losses
    // from coding do not change the verdict.
    static constexpr int HALF_LIT = 128;

    explicit CLamp(CPhone& phone) : m_file(phone.Profile().Home() / "lamp.yuv") {
        // Writes a first picture, so that the file exists by the time the camera opens it.
        Switch(false);
        constexpr const char* CAPS = "video/x-raw,format=I420,width=320,height=240,framerate=25/1";
        phone.SetVariable("MIRVALE_VIRTUAL_CAMERA",
                          Format("multifilesrc location=%s caps=%s ! rawvideoparse use-sink-caps=true ! %s",
                                 m_file.c_str(), CAPS, CAPS));
    }

    void Switch(bool on) const {
        constexpr std::size_t PIXELS = 320UL * 240;
        Bytes picture(PIXELS, on ? 220 : 30);
        // I420 has a full plane of brightness followed by two quarter planes of colour: 76800
        // bytes grow to 115200, and 128 is the neutral value for colour.
        picture.resize(PIXELS * 3 / 2, 128);  // no colour
        const Path next = m_file.string() + ".next";
        PutFile(next, AsChars(picture));
        // The camera may be reading at this moment. A rename within one folder replaces the file
        // in one step, so it gets the old picture or the new one, never half of each.
        std::filesystem::rename(next, m_file);
    }

private:
    Path m_file;
};

std::vector<Path> Videos(const Path& folder) {
    std::vector<Path> files;
    // With an error code, a missing folder gives an empty list instead of an exception, so a
    // caller can poll for a video with this.
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(folder, missing)) {
        if (entry.path().extension() == ".avi") files.push_back(entry.path());
    }
    return files;
}

// How far the pictures must be moved, either way, for the lamp to be lit just while the tone sounds.
Millis Skew(const std::vector<int>& brightness, const Samples& sound, int hertz) {
    constexpr Millis STEP = 20ms;
    constexpr Millis REACH = 900ms;
    constexpr std::size_t STEP_SAMPLES = SAMPLE_RATE * STEP / 1s;
    std::map<Millis, int> agreement;
    for (std::size_t step = 0; step < sound.size() / STEP_SAMPLES; ++step) {
        if (ToneTime(std::span(sound).subspan(step * STEP_SAMPLES, STEP_SAMPLES), hertz) == 0ms) continue;
        for (Millis lag = -REACH; lag <= REACH; lag += STEP) {
            const Millis time = static_cast<int>(step) * STEP + lag;
            // Negative times need a check of their own, since division rounds towards zero and
            // -100 ms would count as picture 0.
            if (time < 0ms || time / PICTURE_PERIOD >= std::ssize(brightness)) continue;
            agreement[lag] += brightness[time / PICTURE_PERIOD] > CLamp::HALF_LIT ? 1 : -1;
        }
    }
    // Where sound has been lost, a whole range fits about equally well.
    int best = 0;
    for (const auto& [lag, score] : agreement) best = std::max(best, score);
    Millis least = REACH;
    for (const auto& [lag, score] : agreement) {
        // Lags within a twentieth of the best score count as equal, and the one nearest to zero
        // wins: with a best of 200, a score of 190 is enough. If no lag scores above zero, REACH
        // is returned, which fails the test's limit.
        if (score > 0 && score >= best - best / 20) least = std::min(least, std::chrono::abs(lag));
    }
    return least;
}

class Recording : public CSiteTest {
protected:
    static void TurnOn(const CPhone& phone, std::initializer_list<Text> settings) {
        for (const Text setting : settings) phone.Profile().Set(setting, "1");
    }

    static CWindow Popup(const CPhone& phone) { return phone.Window("録画確認"); }

    CPhone& taro = site.AddPhone(TARO);
    CPhone& hanako = site.AddPhone(HANAKO);
};

TEST_F(Recording, WithThePartnersConsentTenSecondsBecomeAVideoWithBothVoicesInStep) {
    // Blanks, both kinds of quotes, a dollar sign and Japanese letters: a path that went through a
    // shell unquoted would end up somewhere else.
    const Path folder = taro.Profile().Home() / "録画 \"it's\" $HOME";
    create_directory(folder);
    taro.Profile().Set("PUBLIC_NAME", folder.native());
    TurnOn(taro, {"RECORD_IMAGE_RECV", "RECORD_AUDIO_RECV", "RECORD_AUDIO_SEND"});
    const CLamp lamp(hanako);
    // She has to be silent from the start, or her tone would be recorded without the lamp.
    hanako.Microphone().Silence();
    site.StartPhones();
    taro.Call(hanako);
    ASSERT_TRUE(hanako.Hears(taro));

    taro.Talk().Click("録画");
    ASSERT_TRUE(Popup(hanako).Shows(std::string(TARO.name) + "から録画要求です。"));
    ASSERT_TRUE(Popup(taro).Shows("録画許可を求めています。"));
    // A refusal comes first, to show that it starts nothing and that the request can be made
    // again.
    Popup(hanako).Click("拒否");
    taro.Dismiss("録画要求は取消されました。");
    EXPECT_FALSE(hanako.Talk().IsShowing(PARTNER_RECORDS));

    taro.Talk().Click("録画");
    ASSERT_TRUE(Popup(hanako).Appears());
    // The recording begins at some moment between beforeStart and afterStart. The stop is enclosed
    // in the same way below.
    const Millis beforeStart = SystemClock().Now();
    Popup(hanako).Click("録画");
    ASSERT_TRUE(hanako.Talk().Shows(PARTNER_RECORDS) && taro.Talk().Offers("録画停止"));
    const Millis afterStart = SystemClock().Now();

    // Hanako speaks while the lamp is lit.
    while (SystemClock().Now() < afterStart + 10s) {
        // Without this, the tone of the previous round would satisfy Hears at once.
        taro.Loudspeaker().Forget();
        hanako.Microphone().Hum(HANAKO.hertz);
        lamp.Switch(true);
        ASSERT_TRUE(taro.Loudspeaker().Hears(HANAKO.hertz, 700ms));
        hanako.Microphone().Silence();
        lamp.Switch(false);
        ASSERT_TRUE(taro.Loudspeaker().FallsSilent(900ms));
    }

    const Millis beforeStop = SystemClock().Now();
    taro.Talk().Click("録画停止");
    ASSERT_TRUE(taro.Talk().Shows("録画ファイルを保存しました。"));
    const Millis afterStop = SystemClock().Now();
    EXPECT_TRUE(Await([&] { return !hanako.Talk().IsShowing(PARTNER_RECORDS); }));

    const std::vector<Path> videos = Videos(folder);
    ASSERT_THAT(videos, testing::SizeIs(1));
    ASSERT_EQ(VideoStreams(videos.front()), std::string(PICTURE_STREAM).append(SOUND_STREAM));
    const std::vector<int> brightness = VideoBrightness(videos.front());
    const Samples sound = VideoSound(videos.front());
    for (const Millis length :
         {std::ssize(brightness) * PICTURE_PERIOD, Millis(std::ssize(sound) * 1000 / SAMPLE_RATE)}) {
        // The shortest possible recording runs from afterStart to beforeStop, the longest from
        // beforeStart to afterStop. A second is allowed beyond either. Pictures and sound are
        // measured separately: 50 pictures or 160000 samples both make ten seconds.
        EXPECT_GT(length, beforeStop - afterStart - 1s);
        EXPECT_LT(length, afterStop - beforeStart + 1s);
    }
    EXPECT_GT(ToneTime(sound, TARO.hertz), 3s);
    ASSERT_GT(ToneTime(sound, HANAKO.hertz), 1s);
    // One and a half picture periods. A picture stands for 200 ms, so the comparison cannot be
    // much finer.
    EXPECT_LE(Skew(brightness, sound, HANAKO.hertz).count(), 300);
    EXPECT_TRUE(is_empty(taro.Profile().Documents() / "TMP"));
}

// Its buttons count only while the two talk, so it goes with the hold on either side.
TEST_F(Recording, RequestGoesWhenTheTalkIsHeld) {
    TurnOn(taro, {"RECORD_AUDIO_SEND"});
    site.StartPhones();
    taro.Call(hanako);
    taro.Talk().Click("録画");
    ASSERT_TRUE(Popup(hanako).Shows(std::string(TARO.name) + "から録画要求です。"));
    taro.Talk().Click("保留");
    EXPECT_TRUE(Popup(hanako).Vanishes());
    EXPECT_TRUE(Popup(taro).Vanishes());
    // The same button ends the hold. The talk must come back without the old request and without a
    // recording.
    taro.Talk().Click("保留");
    EXPECT_TRUE(taro.Talk().Offers("録画") && hanako.Talk().Shows("通話中です。"));
    EXPECT_FALSE(hanako.Talk().IsShowing(PARTNER_RECORDS));
}

TEST_F(Recording, SoundAloneAndPicturesAloneAreSavedWhenOneSideLeavesTheProgram) {
    // Each side records only one thing that it receives, Taro the pictures and Hanako the sound,
    // so each file must have a single stream.
    TurnOn(taro, {"RECORD_PERMIT", "RECORD_IMAGE_RECV"});
    TurnOn(hanako, {"RECORD_PERMIT", "RECORD_AUDIO_RECV"});
    site.StartPhones();
    taro.Call(hanako);

    // Both have allowed it beforehand, so nobody is asked.
    for (const CPhone* phone : {&taro, &hanako}) phone->Talk().Click("録画");
    ASSERT_TRUE(taro.Talk().Shows(PARTNER_RECORDS) && hanako.Talk().Shows(PARTNER_RECORDS));

    // Less than three seconds would be thrown away. The video is begun once there are enough pictures.
    hanako.Loudspeaker().Forget();
    ASSERT_TRUE(hanako.Loudspeaker().Hears(TARO.hertz, 4s));
    const Path parts = taro.Profile().Documents() / "TMP";
    // exists has to come first, because is_empty throws for a missing path.
    ASSERT_TRUE(Await([&] { return exists(parts) && !is_empty(parts); }));

    taro.ChooseFromTrayMenu('x');
    ASSERT_EQ(taro.Process().ExitCode(), 0);
    // Taro's process has ended, so his file must be complete by now. Hanako's phone runs on, and
    // its file is waited for below.
    const std::vector<Path> pictures = Videos(taro.Profile().Documents());
    ASSERT_THAT(pictures, testing::SizeIs(1));
    EXPECT_EQ(VideoStreams(pictures.front()), PICTURE_STREAM);
    EXPECT_GE(VideoBrightness(pictures.front()).size(), 5U);

    std::vector<Path> sound;
    // The assignment inside the condition keeps the files found by the last look for the checks
    // that follow.
    ASSERT_TRUE(hanako.ReturnsToIdle() &&
                Await([&] { return !(sound = Videos(hanako.Profile().Documents())).empty(); }));
    EXPECT_EQ(VideoStreams(sound.front()), SOUND_STREAM);
    EXPECT_GT(ToneTime(VideoSound(sound.front()), TARO.hertz), 500ms);
    // She recorded only what she received, so her own voice must not be in it.
    EXPECT_EQ(ToneTime(VideoSound(sound.front()), HANAKO.hertz), 0ms);
}

}  // namespace
}  // namespace mirvale::test
