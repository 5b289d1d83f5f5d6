// How much of the far end's voice, played by a loudspeaker that the microphone hears, goes back to the far end.
#include <cmath>
#include <thread>

#include "MirvaleCommon/devices/AudioDevice.h"
#include "bench/system/Scenes.h"
#include "platform/sound/SoundServer.h"
#include "tests/support/TestSoundServer.h"
#include "tests/support/Wait.h"

namespace mirvale::bench {
namespace {

using test::Samples;

constexpr std::size_t BLOCK = 3200;
constexpr int FAR_HERTZ = 1000;
// The canceller needs a few seconds to learn the room; what it lets through after that is measured.
constexpr Millis LEARNING = 6s;
constexpr Millis MEASURED = 4s;
constexpr double ECHO_GOAL_DB = -20;

constexpr const char* LOUDSPEAKER = "Room loudspeaker";
constexpr const char* MICROPHONE = "Room microphone";

double Rms(std::span<const std::int16_t> sound) {
    double sum = 0;
    for (const std::int16_t sample : sound) sum += static_cast<double>(sample) * sample;
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(sound.size(), 1)));
}

// The far end's voice and what the microphone sent back, both over the last MEASURED.
double EchoDecibels(const Samples& played, const Samples& sent) {
    const auto count = static_cast<std::size_t>(MEASURED.count()) * test::SAMPLE_RATE / 1000;
    if (sent.size() < count) throw std::runtime_error("the microphone delivered too little");
    const double echo = std::max(Rms(std::span(sent).last(count)), 1.0);
    return 20 * std::log10(echo / Rms(played));
}

// The phone's own device, which gives its streams their role.
double EchoThroughThePhone(test::CTestSoundServer& sound, const Samples& voice, double& microphoneVolume) {
    Bytes sent;
    CAudioDevice device;
    device.Create(4, BLOCK, [&](ByteView block) { sent.insert(sent.end(), block.begin(), block.end()); });
    if (!device.RecOpen(MICROPHONE) || !device.RecStart() || !device.PlayOpen(LOUDSPEAKER) || !device.PlayStart())
        throw std::runtime_error("the phone's devices do not open");
    sound.CancelEchoOfPhones(LOUDSPEAKER, MICROPHONE);
    for (std::size_t at = 0; at < voice.size(); at += BLOCK / 2) {
        T_WAVE_BLOCK* block = nullptr;
        if (!test::Eventually([&] { return (block = device.PlayGetWAVEHDR()) != nullptr; }))
            throw std::runtime_error("the loudspeaker does not play");
        const std::span<const std::int16_t> part = std::span(voice).subspan(at, BLOCK / 2);
        block->data = test::ToBytes({part.begin(), part.end()});
        device.PlaySetWAVEHDR(block);
    }
    if (!test::Eventually([&] { return device.PlayGetQueued() == 0; }))
        throw std::runtime_error("the loudspeaker does not finish");
    // The canceller also turns the microphone down while the far end speaks; it ought to keep most of its volume.
    const auto mixer = device.MixerOpen(MICROPHONE, CAudioDevice::MIXER_TYPE_REC);
    microphoneVolume = mixer ? device.MixerGetVolume(*mixer).value_or(0) * 100.0 / SOUND_VOLUME_MAX : 0;
    return EchoDecibels(voice, test::ToSamples(sent));
}

// Streams as the phone opened them before they had a role: the same buffers, on the same devices.
double EchoWithoutRole(CSoundServer& server, const Samples& voice) {
    std::mutex mutex;
    Bytes sent;
    const auto keep = [&](ByteView heard) {
        const std::scoped_lock lock(mutex);
        sent.insert(sent.end(), heard.begin(), heard.end());
    };
    const auto find = [&](SoundDirection direction, const char* name) {
        for (const T_SOUND_DEVICE& device : server.ListDevices(direction).value)
            if (device.name == name) return device.id;
        throw std::runtime_error(std::string("no device ") + name);
    };
    auto microphone =
        server.OpenCapture(find(SoundDirection::Input, MICROPHONE), CALL_SOUND_FORMAT, SoundRole::None, {keep, {}});
    auto loudspeaker =
        server.OpenPlayback(find(SoundDirection::Output, LOUDSPEAKER), CALL_SOUND_FORMAT, SoundRole::None);
    if (!microphone.value || !loudspeaker.value) throw std::runtime_error("the streams do not open");
    microphone.value->Resume();
    loudspeaker.value->Resume();
    loudspeaker.value->PlayClip(test::ToBytes(voice), false);
    if (!test::Eventually([&] { return loudspeaker.value->Backlog().value == 0; }, LEARNING + MEASURED + 10s))
        throw std::runtime_error("the loudspeaker does not play");
    const std::scoped_lock lock(mutex);
    return EchoDecibels(voice, test::ToSamples(sent));
}

}  // namespace

Rows MeasureEcho() {
    test::CTestSoundServer sound;
    sound.AddLoudspeaker(LOUDSPEAKER);
    sound.AddMicrophone(MICROPHONE);
    sound.Couple(LOUDSPEAKER, MICROPHONE);
    const Samples voice = test::MakeTone(FAR_HERTZ, LEARNING + MEASURED);

    // Without the role the server has no reason to load its canceller, so that comes first.
    CSoundServer server;
    const double without = EchoWithoutRole(server, voice);
    double microphoneVolume = 0;
    const double with = EchoThroughThePhone(sound, voice, microphoneVolume);
    return {{"echo of the far end through a loudspeaker", ECHO_GOAL_DB, with, "dB", 1,
             Format("%.1f dB without the role; microphone volume %.0f %% after", without, microphoneVolume)}};
}

}  // namespace mirvale::bench
