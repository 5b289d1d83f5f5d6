/*
 * Runs CAudioDevice and CBeepSound against a test sound server and judges them by what its
 * loudspeakers heard and what its microphones fed in. Recorded blocks reach the fixture's handler
 * on the test's own thread, as posted messages that run inside waits such as Eventually. Sound for
 * playing goes through Queue into a ring of four blocks and is heard once PlayStart has run.
 * Failures are judged by the return value and by the log, which several tests require to stay
 * empty after a plain refusal. Chained conditions run from left to right and stop at the first
 * that settles the result, so their order matters.
 */
#include <gmock/gmock.h>

#include <csignal>
#include <numeric>
#include <set>
#include <thread>

#include "MirvaleCommon/devices/AudioDevice.h"
#include "MirvaleCommon/devices/BeepSound.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestSoundServer.h"
#include "tests/support/Wait.h"

namespace mirvale::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// In bytes: 1600 samples of 16 bits, or 100 ms at 16000 samples a second.
constexpr std::size_t BLOCK = 3200;
constexpr auto PLAY = CAudioDevice::MIXER_TYPE_PLAY;
constexpr auto REC = CAudioDevice::MIXER_TYPE_REC;

// No two samples are alike, so any that is lost, repeated or moved shows.
Samples Ramp(std::size_t count) {
    // Starting at 1000 keeps zero out, so WithoutSilence drops none of these. The longest ramp
    // here, 6400 samples, ends at 7399 and still fits 16 bits.
    Samples ramp(count);
    std::iota(ramp.begin(), ramp.end(), 1000);
    return ramp;
}

// A loaded machine may leave gaps.
Samples WithoutSilence(Samples sound) {
    std::erase(sound, 0);
    return sound;
}

class AudioDevice : public testing::Test {
protected:
    AudioDevice() {
        // The handler reaches captured, closeInHandler and device through this. As device is
        // declared last it is destroyed first, while the other two still exist.
        device.Create(4, BLOCK, [this](ByteView block) {
            EXPECT_EQ(block.size(), BLOCK);
            // captured has no lock and relies on the handler running on the thread that built the
            // fixture.
            EXPECT_EQ(std::this_thread::get_id(), owner);
            captured.insert(captured.end(), block.begin(), block.end());
            // Closes the recorder from inside its own callback, after the block has been stored,
            // so that this block still counts.
            if (closeInHandler) device.RecClose();
        });
    }

    bool Queue(Bytes sound) {
        // Gives null while the whole ring is in use; Queue then returns false and queues nothing.
        T_WAVE_BLOCK* block = device.PlayGetWAVEHDR();
        if (block) block->data = std::move(sound);
        return block && device.PlaySetWAVEHDR(block);
    }

    static Path WaveFile(const Samples& sound) {
        // Each call writes the same path, so a second effect replaces the first on disk.
        Path path = TestHome() / "effect.wav";
        PutFile(path, MakeWaveFile(sound));
        return path;
    }

    static bool Logs(const std::string& text) {
        return Eventually([&] { return LogText().find(text) != std::string::npos; });
    }

    CTestSoundServer server;
    CTestLoudspeaker& loudspeaker = server.AddLoudspeaker("スピーカー");
    CTestMicrophone& microphone = server.AddMicrophone("Taro's microphone");
    const std::thread::id owner = std::this_thread::get_id();
    Bytes captured;
    bool closeInHandler = false;
    CAudioDevice device;
};

TEST_F(AudioDevice, ListsWholeNamesAndOpensTheSecondOfTwoAlike) {
    // At 38 characters this is longer than the 31 that the name field of WAVEOUTCAPS holds, so a
    // name cut to that field would show.
    const std::string longName = "Built-in Audio Digital Stereo (HDMI 2)";
    server.AddLoudspeaker(longName);
    CTestLoudspeaker& twin = server.AddLoudspeaker("スピーカー");
    EXPECT_THAT(device.RecGetDeviceList(), ElementsAre("Taro's microphone"));
    // The second output of the same name gets " (2)". A test microphone also brings an output, its
    // feed, which takes number 1 here.
    EXPECT_THAT(device.PlayGetDeviceList(),
                ElementsAre("スピーカー", "Feed of Taro's microphone", longName, "スピーカー (2)"));

    // The blank in front and the tab behind are trimmed before the name is looked up.
    ASSERT_TRUE(device.PlayOpen(" スピーカー (2)\t") && device.PlayStart() && Queue(ToBytes(MakeTone(600, 500ms))));
    EXPECT_TRUE(twin.Hears(600));
    EXPECT_EQ(Peak(loudspeaker.Heard()), 0);
}

TEST_F(AudioDevice, RefusesQuietlyWhatIsNotThereOrOutOfTurn) {
    // Names match by case, and an output's name must not open for recording.
    for (const Text name : {"", "taro's microphone", "スピーカー"}) EXPECT_FALSE(device.RecOpen(name)) << name;
    // With one microphone and two outputs, 1 and 2 are the first numbers out of range. ~0U equals
    // WAVE_MAPPER, which is refused like any other number without a device.
    EXPECT_FALSE(device.PlayOpen("") || device.RecOpen(1U) || device.PlayOpen(2U) || device.PlayOpen(~0U));
    EXPECT_FALSE(device.RecStart() || device.RecStop() || device.PlayStart() || device.PlayGetVolume());

    CAudioDevice notCreated;
    EXPECT_FALSE(notCreated.RecOpen(0U) || notCreated.PlayOpen(0U) || notCreated.PlayGetWAVEHDR());

    ASSERT_TRUE(device.RecOpen(0U) && device.PlayOpen(0U));
    // A second open is refused but must leave the first one usable, as the two starts below show.
    EXPECT_FALSE(device.RecOpen(0U) || device.PlayOpen(0U));
    EXPECT_TRUE(device.RecStart() && device.PlayStart());
    EXPECT_EQ(LogText(), "");
}

TEST_F(AudioDevice, HandsOverWhatTheMicrophoneHearsUntilItIsClosed) {
    microphone.Hum(700);
    ASSERT_TRUE(device.RecOpen("Taro's microphone") && device.RecStart());
    ASSERT_TRUE(Eventually([&] { return ToneTime(ToSamples(captured), 700) >= 600ms; }));
    EXPECT_TRUE(microphone.IsInUse());

    // The loudspeaker serves as a clock: full buffers pile up while no message runs.
    const auto letBuffersFill = [&] {
        const CMessageHold hold;
        loudspeaker.Forget();
        return loudspeaker.FallsSilent(300ms);
    };
    // In 300 ms up to three blocks of 100 ms fill up. RecStop comes before their messages can run,
    // so stopping must also discard blocks that are already full.
    ASSERT_TRUE(letBuffersFill() && device.RecStop());
    captured.clear();
    RunPostedMessages();
    EXPECT_THAT(captured, IsEmpty());

    closeInHandler = true;
    // Several full blocks wait again. The handler closes on the first, and the rest must not
    // arrive: exactly 3200 bytes are captured.
    ASSERT_TRUE(device.RecStart() && letBuffersFill());
    ASSERT_TRUE(Eventually([&] { return !device.RecIsOpen() && !microphone.IsInUse(); }));
    EXPECT_EQ(captured.size(), BLOCK);
    EXPECT_EQ(LogText(), "");
}

TEST_F(AudioDevice, OpensPausedThenPlaysEverySampleOfAFullRingInOrder) {
    const Bytes sound = ToBytes(Ramp(2 * BLOCK));
    ASSERT_TRUE(device.PlayOpen("スピーカー"));
    // Null and an empty sound both succeed without taking a place in the ring; otherwise the four
    // blocks below would not fit.
    EXPECT_TRUE(device.PlaySetWAVEHDR(nullptr) && Queue({}));
    // 6400 samples of two bytes make 12800 bytes, exactly the four blocks of the ring.
    for (auto from = sound.begin(); from != sound.end(); from += BLOCK) ASSERT_TRUE(Queue({from, from + BLOCK}));

    loudspeaker.Forget();
    // The ring is full and yet nothing sounds, since PlayOpen leaves the output paused.
    ASSERT_TRUE(loudspeaker.FallsSilent());
    EXPECT_EQ(device.PlayGetQueued(), 4);
    EXPECT_EQ(device.PlayGetWAVEHDR(), nullptr);

    ASSERT_TRUE(device.PlayStart());
    ASSERT_TRUE(Eventually([&] { return device.PlayGetWAVEHDR() != nullptr; }));
    ASSERT_TRUE(Eventually([&] { return device.PlayGetQueued() == 0; }));
    // An empty ring does not prove that the loudspeaker has recorded the last samples, hence a
    // wait of its own for them.
    ASSERT_TRUE(Eventually([&] { return WithoutSilence(loudspeaker.Heard()).size() >= 2 * BLOCK; }));
    EXPECT_EQ(WithoutSilence(loudspeaker.Heard()), ToSamples(sound));
}

TEST_F(AudioDevice, ResumesAfterRunningDryAndForgetsWhatWasStopped) {
    // The output is still paused, so the 400 Hz tone cannot sound before PlayStop empties the
    // ring.
    ASSERT_TRUE(device.PlayOpen(0U) && Queue(ToBytes(MakeTone(400, 2s))) && device.PlayStop());
    EXPECT_EQ(device.PlayGetQueued(), 0);

    Bytes odd = ToBytes(MakeTone(800, 100ms));
    // Half a sample at the end. If it were carried over, later samples would be joined from the
    // wrong bytes and the 1200 Hz tone would be lost.
    odd.push_back(0x7F);
    ASSERT_TRUE(device.PlayStart() && Queue(odd));
    ASSERT_TRUE(Eventually([&] { return device.PlayGetQueued() == 0; }));

    // The ring has run dry here. A block queued during the pause has to stay in it until
    // PlayStart.
    ASSERT_TRUE(device.PlayPause() && Queue(ToBytes(MakeTone(1200, 20ms))));
    EXPECT_EQ(device.PlayGetQueued(), 1);
    ASSERT_TRUE(device.PlayStart() && Queue(ToBytes(MakeTone(1200, 500ms))));
    EXPECT_TRUE(loudspeaker.Hears(1200));
    EXPECT_LE(ToneTime(loudspeaker.Heard(), 400), 20ms);

    // The tone of 2 s accepted above is 64000 bytes, or 20 blocks; one sample more is refused.
    EXPECT_FALSE(Queue(Bytes(20 * BLOCK + 2)));
    EXPECT_THAT(LogText(), HasSubstr("ERR\tCAudioDevice::PlaySetWAVEHDR()\twaveOutPrepareHeader()\t"));
}

TEST_F(AudioDevice, OutputVolumeIsItsOwnAndTheMixersIsTheDevices) {
    int changes = 0;
    auto mixer = device.MixerOpen("スピーカー", PLAY, [&] { ++changes; });
    ASSERT_TRUE(mixer);
    EXPECT_EQ(device.MixerGetVolume(*mixer), mixer->dwMaximum);

    CAudioDevice other;
    // The change comes from another CAudioDevice, yet it must reach the callback that device
    // registered.
    ASSERT_TRUE(other.MixerSetVolume(other.MixerOpen(0U, PLAY).value(), 0x8000));
    EXPECT_TRUE(Eventually([&] { return changes > 0; }));
    EXPECT_EQ(device.MixerGetVolume(*mixer), 0x8000U);

    ASSERT_TRUE(device.PlayOpen(0U));
    // The low word is the left channel and the high word the right, each full at 0xFFFF. Setting
    // both to 0x4000 must leave the mixer's 0x8000 as it is.
    EXPECT_EQ(device.PlayGetVolume(), 0xFFFFFFFF);
    ASSERT_TRUE(device.PlaySetVolume(0x40004000));
    EXPECT_EQ(device.PlayGetVolume(), 0x40004000U);
    EXPECT_EQ(device.MixerGetVolume(*mixer), 0x8000U);

    EXPECT_THAT(device.MixerGetDeviceNames(REC), ElementsAre("Taro's microphone"));
    const auto input = device.MixerOpen("Taro's microphone", REC);
    ASSERT_TRUE(input && device.MixerSetVolume(*input, 1234));
    EXPECT_EQ(device.MixerGetVolume(*input), 1234U);
    // Here a trailing blank is enough for a refusal, whereas PlayOpen trims the name.
    EXPECT_FALSE(device.MixerOpen("taro's microphone", REC) || device.MixerOpen("スピーカー ", PLAY) ||
                 device.MixerOpen(1U, REC));
    // Checked before the closed handle is used, because that call does write a line.
    EXPECT_EQ(LogText(), "");

    EXPECT_TRUE(device.MixerClose(*mixer));
    EXPECT_FALSE(device.MixerSetVolume(*mixer, 1));
    EXPECT_THAT(LogText(), HasSubstr("CAudioDevice::MixerSetVolume()\tmixerSetControlDetails()\thmxobj "
                                     "パラメータで指定したハンドルは無効です。"));
}

TEST_F(AudioDevice, LoopsAWaveFileUntilTheNextOneOrAStop) {
    ASSERT_TRUE(device.WaveFilePlay(WaveFile(MakeTone(500, 60ms)), "スピーカー  ", false, true));
    // The file lasts 60 ms, so 500 ms of its tone takes more than eight rounds.
    EXPECT_TRUE(loudspeaker.Hears(500, 500ms));

    ASSERT_TRUE(device.WaveFilePlay(WaveFile(MakeTone(900, 60ms)), "スピーカー", false, true, 0xC000C000));
    ASSERT_TRUE(loudspeaker.Hears(900));
    // Drops the record of the first effect, so that the peak below belongs to the second one and
    // its volume alone.
    loudspeaker.Forget();
    ASSERT_TRUE(loudspeaker.Hears(900));
    EXPECT_THAT(Peak(loudspeaker.Heard()), testing::AllOf(testing::Gt(2000), testing::Lt(4000)));

    EXPECT_TRUE(device.WaveFileStop());
    EXPECT_TRUE(loudspeaker.FallsSilent());
    EXPECT_FALSE(device.WaveFilePlay(WaveFile(MakeTone(500, 60ms)), "No such output", false, true) ||
                 device.WaveFileIsOpen());
    EXPECT_EQ(LogText(), "");
}

TEST_F(AudioDevice, SynchronousWaveFileLastsItsPlayTimeAndIsHeardToItsEnd) {
    const Samples sound = Ramp(2400);
    CManualClock clock;
    const Millis start = clock.Now();
    // Wave files play without Create. The clock is declared first because the player uses it.
    CAudioDevice player(clock);
    ASSERT_TRUE(player.WaveFilePlay(WaveFile(sound), "スピーカー", true, false));
    // 2400 samples at 16000 a second last 150 ms, and the synchronous call waits for them on the
    // clock it was given.
    EXPECT_EQ(clock.Now() - start, 150ms);
    EXPECT_FALSE(player.WaveFileIsOpen());
    // The manual clock need not keep pace with the loudspeaker, so the file may be closed before
    // its sound is out. Closing must still let the rest play.
    EXPECT_TRUE(Eventually([&] { return WithoutSilence(loudspeaker.Heard()) == sound; }));
}

TEST_F(AudioDevice, SaysWhyAWaveFileDoesNotPlay) {
    EXPECT_FALSE(device.WaveFilePlay(TestHome() / "missing.wav", "スピーカー", false, false));
    EXPECT_THAT(LogText(), HasSubstr("CAudioDevice::WaveLoad()\tCreateFile()\tNo such file"));
    EXPECT_FALSE(device.WaveFilePlay(WaveFile({}), "スピーカー", false, false));
    EXPECT_THAT(LogText(), HasSubstr("CAudioDevice::WaveLoad()\t識別エラー\t再生データがありません"));

    std::string twelveBits = MakeWaveFile(Ramp(100));
    // Byte 34 of a plain WAV header is the low byte of the bits per sample. WaveLoad lets 12 pass,
    // and the failure comes on opening the output.
    twelveBits[34] = 12;
    PutFile(TestHome() / "odd.wav", twelveBits);
    EXPECT_FALSE(device.WaveFilePlay(TestHome() / "odd.wav", "スピーカー", false, false));
    EXPECT_THAT(LogText(), HasSubstr("CAudioDevice::WaveOpen()\twaveOutOpen()\t"));
}

TEST_F(AudioDevice, CallStreamsAreAPhoneAndEffectsAndBeepsEvents) {
    ASSERT_TRUE(device.RecOpen("Taro's microphone") && device.RecStart() && device.PlayOpen("スピーカー"));
    ASSERT_TRUE(device.WaveFilePlay(WaveFile(MakeTone(500, 60ms)), "スピーカー", false, true));
    CBeepSound beep;
    beep.PlayAlart(0ms);
    // Waits until the beep is heard, so that its stream exists when the streams are counted.
    ASSERT_TRUE(loudspeaker.Hears(1000, 100ms));

    const auto rolesOf = [&](SoundDirection direction) {
        // A multiset keeps equal roles and sorts them, so the server's order does not matter.
        std::multiset<std::string> roles;
        for (auto stream : server.Streams(direction)) {
            EXPECT_EQ(stream["application.name"], "Mirvale");
            EXPECT_EQ(stream["application.icon_name"], "mirvale");
            if (stream.contains("media.role")) roles.insert(stream["media.role"]);
        }
        return roles;
    };
    EXPECT_THAT(rolesOf(SoundDirection::Input), ElementsAre("phone"));
    // The two events are the effect and the beep. The call's output is listed although PlayStart
    // has not run.
    EXPECT_THAT(rolesOf(SoundDirection::Output), ElementsAre("event", "event", "phone"));
    EXPECT_TRUE(beep.Stop());
}

TEST_F(AudioDevice, UnpluggedDevicesGiveWayToTheDefaultOnesUntilTheyReturn) {
    CTestLoudspeaker& headset = server.AddLoudspeaker("Headset");
    CTestMicrophone& headsetMicrophone = server.AddMicrophone("Headset microphone");
    headsetMicrophone.Hum(700);
    microphone.Hum(500);
    const auto mixer = device.MixerOpen("Headset", PLAY);
    ASSERT_TRUE(mixer && device.RecOpen("Headset microphone") && device.RecStart());
    ASSERT_TRUE(device.PlayOpen("Headset") && device.PlayStart());
    const auto speaksAndHears = [&](CTestLoudspeaker& speaker, int microphoneHertz) {
        // Each try starts with empty records, so sound from an earlier try cannot satisfy it.
        captured.clear();
        speaker.Forget();
        return Queue(ToBytes(MakeTone(600, 500ms))) && speaker.Hears(600) &&
               Eventually([&] { return ToneTime(ToSamples(captured), microphoneHertz) >= 300ms; });
    };
    ASSERT_TRUE(speaksAndHears(headset, 700));

    server.Unplug("Headset");
    server.Unplug("Headset microphone");
    EXPECT_TRUE(speaksAndHears(loudspeaker, 500));
    // The open streams move to the default devices, but the mixer stays tied to the headset and
    // fails while that is gone.
    EXPECT_FALSE(device.MixerGetVolume(*mixer));

    server.Replug("Headset");
    server.Replug("Headset microphone");
    // A new pitch: 800 Hz cannot be mistaken for the 700 Hz recorded before the unplugging.
    headsetMicrophone.Hum(800);
    EXPECT_TRUE(Eventually([&] { return speaksAndHears(headset, 800); }));
    loudspeaker.Forget();
    EXPECT_TRUE(Queue(ToBytes(MakeTone(600, 300ms))) && headset.Hears(600, 200ms));
    EXPECT_EQ(Peak(loudspeaker.Heard()), 0);
    // The move must pass without stream errors. A line from the failed mixer call above does not
    // count, as it would name neither prefix.
    EXPECT_THAT(LogText(), Not(HasSubstr("waveIn")));
    EXPECT_THAT(LogText(), Not(HasSubstr("waveOut")));
}

TEST_F(AudioDevice, OutlivesAServerThatHangsAndThenCrashes) {
    ASSERT_TRUE(device.RecOpen(0U) && device.RecStart() && device.PlayOpen(0U));
    ASSERT_TRUE(device.WaveFilePlay(WaveFile(MakeTone(500, 60ms)), "スピーカー", false, true));
    server.Signal(SIGSTOP);
    ASSERT_TRUE(Eventually([&] { return !device.PlayStart(); }));
    EXPECT_THAT(LogText(), HasSubstr("ERR\tCAudioDevice::PlayStart()\twaveOutRestart()\tTimeout"));
    // The server is still frozen, so closing must succeed without its answer.
    EXPECT_TRUE(device.RecClose() && device.PlayClose() && device.WaveFileStop());

    // SIGKILL ends even a stopped process.
    server.Signal(SIGKILL);
    EXPECT_THAT(device.RecGetDeviceList(), IsEmpty());
    EXPECT_THAT(LogText(), HasSubstr("ERR\tCAudioDevice::RecGetDeviceList()\twaveInGetDevCaps()\t"));

    server.Restart();
    server.AddMicrophone("New").Hum(700);
    // The same CAudioDevice, closed but not created anew, has to work with the restarted server.
    ASSERT_TRUE(device.RecOpen("New") && device.RecStart());
    EXPECT_TRUE(Eventually([&] { return ToneTime(ToSamples(captured), 700) >= 100ms; }));
}

TEST_F(AudioDevice, BeepsRingUntilTheLimitAndAlertUntilStopped) {
    CBeepSound beep;
    EXPECT_TRUE(beep.Stop());
    beep.PlayCall(1700ms);
    ASSERT_TRUE(Eventually([&] { return !beep.IsPlaying(); }) && loudspeaker.FallsSilent(100ms));
    const Samples ring = loudspeaker.Heard();
    // Of the 1700 ms about 1.35 s carries sound: 21600 samples, give or take 1600.
    EXPECT_NEAR(static_cast<double>(WithoutSilence(ring).size()), 1.5 * SAMPLE_RATE * 0.9, 0.1 * SAMPLE_RATE);
    EXPECT_GE(std::min(ToneTime(ring, 1000), ToneTime(ring, 500)), 500ms);

    beep.PlayCall(0ms);
    beep.PlayAlart(0ms);
    // 0 ms sets no limit. 1000 Hz would not tell the two apart, as it sounds in both the call and
    // the alert.
    EXPECT_TRUE(loudspeaker.Hears(800, 400ms));
    EXPECT_TRUE(beep.Stop());
    EXPECT_TRUE(loudspeaker.FallsSilent());
    EXPECT_EQ(LogText(), "");
}

TEST(WithoutSoundServer, EverythingFailsWithAnErrorLine) {
    CAudioDevice device;
    // Create succeeds without a server; the opens are what fail.
    ASSERT_TRUE(device.Create(4, BLOCK));
    EXPECT_FALSE(device.RecOpen("Microphone") || device.PlayOpen(0U) || device.MixerOpen("Loudspeaker", PLAY));
    CBeepSound beep;
    beep.PlayAlart(0ms);
    // The alert has no limit, yet it must end by itself once its thread cannot play.
    EXPECT_TRUE(Eventually([&] { return !beep.IsPlaying(); }));
    // The opens look the device up in its list first, so the lines carry the names of the list
    // functions, even for PlayOpen by number.
    for (const char* place : {"RecGetDeviceList()\twaveInGetDevCaps()", "PlayGetDeviceList()\twaveOutGetDevCaps()",
                              "MixerGetDeviceList()\tmixerGetDevCaps()", "BeepRecvThread()\tBeep()"}) {
        EXPECT_THAT(LogText(), HasSubstr(place));
    }
}

}  // namespace
}  // namespace mirvale::test
