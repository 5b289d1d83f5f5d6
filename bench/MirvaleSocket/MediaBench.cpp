// What the media channels cost between two engines on this host: delay, lost sound and processor time.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "MirvaleCommon/devices/AudioDevice.h"
#include "MirvaleSocket/media/AudioThread.h"
#include "shared/Settings.h"
#include "tests/MirvaleSocket/media/MediaFixture.h"
#include "tests/support/TestSoundServer.h"

namespace mirvale::test {
namespace {

struct ConnectedPhones : TwoMediaPhones {
    ConnectedPhones() {
        SetUp();
        ConnectUDP();
    }
    void TestBody() override {}
};

void MouthToEar(benchmark::State& state) {
    ConnectedPhones call;
    CTestSoundServer sound;
    CTestLoudspeaker& loudspeaker = sound.AddLoudspeaker("Loudspeaker");
    CTestMicrophone& microphone = sound.AddMicrophone("Microphone");
    SetPlayDevice("Loudspeaker");
    const std::atomic<CallState> talking = CALL_STATE_TALKING;
    const std::atomic<bool> unattended = false;
    const CAudioThread player({.callState = &talking, .cameraWatch = &unattended});
    call.hanako.phone.SetAudioThread(call.taro.address, &player);
    CAudioDevice capture;
    capture.Create(4, AUDIO_BLOCK_SIZE, [&](ByteView pcm) { call.taro.phone.SendAudio(call.hanako.address, pcm); });
    capture.RecOpen("Microphone");
    capture.RecStart();

    const auto delay = [&] { return microphone.MeasureDelayTo(loudspeaker).value_or(-1ms).count(); };
    for ([[maybe_unused]] auto run : state) {
        state.counters["at first, ms"] = delay();
        microphone.Hum(600);
        std::ignore = loudspeaker.Hears(600);
        loudspeaker.Forget();
        std::ignore = Eventually([] { return false; }, 15s);
        const Samples heard = loudspeaker.Heard();
        state.counters["missing, ms"] =
            static_cast<double>(heard.size()) * 1000 / SAMPLE_RATE - static_cast<double>(ToneTime(heard, 600).count());
        state.counters["later, ms"] = delay();
    }
}
BENCHMARK(MouthToEar)->Iterations(1)->Unit(benchmark::kSecond);

// Coding, fragmenting, both sockets, joining and decoding. Noise is the worst that a camera can see.
void FrameFromEngineToEngine(benchmark::State& state) {
    ConnectedPhones call;
    const int width = static_cast<int>(state.range(0));
    const Bitmap bitmap = Noise(width, width * 3 / 4);
    for ([[maybe_unused]] auto run : state) {
        COutgoingFrame frame(bitmap, 50);
        call.taro.phone.SendImage(frame, call.hanako.address, ImageSendMode::Paced);
        while (call.hanako.pictures.empty()) {
            QCoreApplication::processEvents();
            call.taro.phone.ContinueImage(call.hanako.address);
        }
        call.hanako.pictures.clear();
    }
}
BENCHMARK(FrameFromEngineToEngine)->ArgName("width")->Arg(320)->Arg(1280)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mirvale::test

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    mirvale::test::UseTestHomes();
    const QCoreApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
}
