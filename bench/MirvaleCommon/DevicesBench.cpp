// What the devices alone add to a call's delay and processor time.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdlib>

#include "MirvaleCommon/devices/AudioDevice.h"
#include "MirvaleCommon/devices/ImageDevice.h"
#include "tests/support/TestSoundServer.h"

namespace mirvale::test {
namespace {

void RunEventLoop(Millis duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

class CDiscardingSurface final : public CPictureSurface {
public:
    explicit CDiscardingSurface(PictureSize size) : m_size(size) {}

    PictureSize Size() const override { return m_size; }
    void Present(PreparedPicture picture) override { benchmark::DoNotOptimize(picture); }
    void Clear() override {}

private:
    PictureSize m_size;
};

// A microphone wired to a loudspeaker as a call does it: after running dry, the output waits for a second block.
struct Loopback {
    Loopback() {
        device.Create(4, 3200, [this](ByteView sound) {
            const int queued = device.PlayGetQueued();
            T_WAVE_BLOCK* block = device.PlayGetWAVEHDR();
            if (!block) return;
            block->data.assign(sound.begin(), sound.end());
            if (paused != (queued == 0)) paused ? device.PlayStart() : device.PlayPause();
            paused = queued == 0;
            device.PlaySetWAVEHDR(block);
        });
        device.PlayLimitBacklog(100ms);
        device.PlayOpen("Loudspeaker");
        device.RecOpen("Microphone");
        device.RecStart();
    }

    CTestSoundServer server;
    CTestLoudspeaker& loudspeaker = server.AddLoudspeaker("Loudspeaker");
    CTestMicrophone& microphone = server.AddMicrophone("Microphone");
    CAudioDevice device;
    bool paused = true;
};

void MicrophoneToLoudspeaker(benchmark::State& state) {
    Loopback loopback;
    const auto delay = [&] { return loopback.microphone.MeasureDelayTo(loopback.loudspeaker).value_or(-1ms).count(); };
    for ([[maybe_unused]] auto run : state) {
        state.counters["at first, ms"] = delay();
        SystemClock().Sleep(500ms);
        state.counters["after a stall, ms"] = delay();
        RunEventLoop(std::chrono::seconds(state.range(0)));
        state.counters["later, ms"] = delay();
    }
}
BENCHMARK(MicrophoneToLoudspeaker)->ArgName("seconds")->Arg(8)->Iterations(1)->Unit(benchmark::kSecond);

void OpenAndCloseCamera(benchmark::State& state) {
    CImageDevice device;
    for ([[maybe_unused]] auto run : state)
        benchmark::DoNotOptimize(device.CapOpen("Virtual Camera", 320, 240, 24) && device.CapClose());
}
BENCHMARK(OpenAndCloseCamera)->Unit(benchmark::kMillisecond)->UseRealTime();

// The processor time of one second of a call's camera work, on all threads.
void SecondOfCapture(benchmark::State& state) {
    CImageDevice device;
    device.CapOpen("Virtual Camera", 320, 240, 24, std::make_shared<CDiscardingSurface>(PictureSize{160, 120}));
    Bitmap image;
    CTimer timer(SystemClock(), [&] { device.CapGetImage(image); });
    timer.Start(200ms);
    for ([[maybe_unused]] auto run : state) RunEventLoop(1s);
}
BENCHMARK(SecondOfCapture)->Iterations(3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void ConvertAndDraw(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const Bitmap decoded = Bitmap::Blank({width, -width * 3 / 4, 24});
    CImageDevice device;
    CDiscardingSurface surface({320, 240});
    Bitmap converted;
    for ([[maybe_unused]] auto run : state) {
        device.ChangeImageBit(decoded, 32, converted);
        device.DispSetImage(&surface, converted, true, false, false);
    }
}
BENCHMARK(ConvertAndDraw)->ArgName("width")->Arg(320)->Arg(1280)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mirvale::test

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    mirvale::test::UseTestHomes();
    setenv("MIRVALE_VIRTUAL_CAMERA", "videotestsrc pattern=ball", 1);
    const QCoreApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
}
