// CAudioDevice: the player of WAVE files.
#include <system_error>

#include "MirvaleCommon/devices/AudioSupport.h"
#include "MirvaleCommon/devices/WaveFile.h"

namespace mirvale {
namespace {

constexpr int OPEN_TRIES = 11;
constexpr Millis OPEN_PAUSE = 100ms;

// The device starts a little late, so this much of a file may still be under way when its play time is over.
constexpr std::size_t LONGEST_TAIL_MS = 200;

// Why ReadFile has failed, in the system's words.
void LogUnreadable(const Path& file) {
    std::error_code error;
    const bool found = std::filesystem::file_size(file, error) != static_cast<std::uintmax_t>(-1);
    if (found) error = std::make_error_code(std::errc::permission_denied);
    LogAudioError("WaveLoad", found ? "ReadFile()" : "CreateFile()", error.message());
}

// `content` keeps the bytes that the result points into.
std::optional<T_WAVE_FILE> WaveLoad(const Path& file, std::optional<Bytes>& content) {
    content = ReadFile(file);
    if (!content) {
        LogUnreadable(file);
        return std::nullopt;
    }
    const auto parsed = ParseWaveFile(*content);
    if (const auto* wave = std::get_if<T_WAVE_FILE>(&parsed)) return *wave;
    LogAudioError("WaveLoad", "識別エラー", std::get<Text>(parsed));
    return std::nullopt;
}

}  // namespace

bool CAudioDevice::WaveFilePlay(const Path& file, Text deviceName, bool synchronous, bool loop, std::uint32_t volume) {
    WaveFileStop();
    std::optional<Bytes> content;
    const auto wave = WaveLoad(file, content);
    if (!wave || !WaveOpen(deviceName, wave->format)) return false;

    if (volume != 0) {
        m_dwFileVolume = GetStreamVolume("WaveGetVolume", *m_pFileOutput);
        SetStreamVolume("WaveSetVolume", *m_pFileOutput, volume);
    }
    const bool started = WaveStart({wave->sound.begin(), wave->sound.end()}, loop && !synchronous);
    if (started && synchronous) WaveAwaitEnd(wave->Duration(), wave->format);
    if (!started || synchronous) WaveFileStop();
    return started;
}

bool CAudioDevice::WaveOpen(Text deviceName, const T_SOUND_FORMAT& format) {
    const auto device = FindDevice(SoundDirection::Output, deviceName);
    if (!device) return false;
    for (int tries = 1;; ++tries) {
        auto stream = m_pServer->OpenPlayback(device->id, format, SoundRole::Event);
        m_pFileOutput = std::move(stream.value);
        if (CheckOutput("WaveOpen", "waveOutOpen()", stream.error)) return true;
        if (tries == OPEN_TRIES || !IsPassingSoundError(stream.error)) return false;
        std::this_thread::sleep_for(OPEN_PAUSE);
    }
}

bool CAudioDevice::WaveStart(Bytes sound, bool loop) {
    return CheckOutput("WaveStart", "waveOutWrite()", m_pFileOutput->PlayClip(std::move(sound), loop)) &&
           CheckOutput("WaveStart", "waveOutRestart()", m_pFileOutput->Resume());
}

void CAudioDevice::WaveAwaitEnd(Millis duration, const T_SOUND_FORMAT& format) {
    m_clock.Sleep(duration);
    if (!m_pFileOutput) return;
    const auto [error, backlog] = m_pFileOutput->Backlog();
    if (error == SOUND_OK && backlog <= format.BytesIn(LONGEST_TAIL_MS)) m_pFileOutput->Drain();
}

bool CAudioDevice::WaveFileStop() {
    if (!m_pFileOutput) return true;
    CheckOutput("WaveStop", "waveOutPause()", m_pFileOutput->Pause());
    if (m_dwFileVolume) SetStreamVolume("WaveSetVolume", *m_pFileOutput, *m_dwFileVolume);
    m_dwFileVolume.reset();
    m_pFileOutput.reset();
    return true;
}

}  // namespace mirvale
