// One microphone and one loudspeaker in the call's sound format, the devices' volumes, and a player of WAVE files.
// One thread at a time uses an object. Recording, mixer notices and a synchronous WAVE file need that thread to have an
// event loop; playback does not. Failures are logged and never shown.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/sound/SoundTypes.h"

namespace mirvale {

class CBacklogLimit;
class CCaptureRing;
class CCaptureStream;
class CPlaybackStream;
class CSoundServer;

constexpr T_SOUND_FORMAT CALL_SOUND_FORMAT{.nChannels = 1, .nSamplesPerSec = 16000, .wBitsPerSample = 16};

// A block of the playback ring. It is free while it holds no sound.
struct T_WAVE_BLOCK {
    Bytes data;
};

class CAudioDevice {
public:
    // WM_AUDIO_CAPTURED: one full record buffer, lent for the call. The handler may close the device.
    using CapturedHandler = std::function<void(ByteView sound)>;

    enum EN_MIXER_TYPE { MIXER_TYPE_PLAY = 1, MIXER_TYPE_REC = 2 };

    struct T_MIXER_DEVICE {
        unsigned nIndex = 0;
        std::string strName;
        std::string strControlId;
    };

    // An open mixer. A default one stands for none: reading or setting it fails.
    struct T_MIXER {
        EN_MIXER_TYPE eType = MIXER_TYPE_PLAY;
        std::string strControlId;
        std::uint32_t dwMinimum = 0;
        std::uint32_t dwMaximum = 0;
        std::shared_ptr<void> pNotices;
    };

    // A playback block takes this many record buffers' worth of sound at most.
    static constexpr std::size_t PLAY_BLOCK_BUFFERS = 20;

    explicit CAudioDevice(CClock& clock = SystemClock());
    ~CAudioDevice();

    // Makes both rings, of `nBuffers` each. Recording and playback fail before this and after Destroy.
    bool Create(int nBuffers, std::size_t dwBufferSize, CapturedHandler onAudioCaptured = {});
    void Destroy();

    // A device's id is its position. Opening by name ignores blanks at either end, and never falls back to another
    // device.
    std::vector<std::string> RecGetDeviceList();
    std::vector<std::string> PlayGetDeviceList();

    bool RecOpen(Text name);
    bool RecOpen(unsigned id);
    bool RecStart();
    // Nothing is handed over after this, not even what was recorded before it.
    bool RecStop();
    bool RecClose();
    bool RecIsOpen() const { return m_pInput != nullptr; }
    static std::string RecError(SoundError error);

    // The output opens paused.
    bool PlayOpen(Text name);
    bool PlayOpen(unsigned id);
    bool PlayStart();
    bool PlayPause();
    bool PlayStop();
    bool PlayClose();
    // The first free block, to be filled and given to PlaySetWAVEHDR; null when all are in use.
    T_WAVE_BLOCK* PlayGetWAVEHDR();
    bool PlaySetWAVEHDR(T_WAVE_BLOCK* block);
    // The blocks that are written and not yet played to their end.
    int PlayGetQueued();
    // For live sound. When block after block finds more than `backlog` still waiting, because of a burst or a sender
    // whose clock runs fast, the next ones are shortened a little until the delay is gone.
    void PlayLimitBacklog(Millis backlog);
    // Left in the low word, right in the high word. It is the volume of this output alone, not of the whole device.
    bool PlaySetVolume(std::uint32_t volume);
    std::optional<std::uint32_t> PlayGetVolume();
    static std::string PlayError(SoundError error);

    // The volumes of whole devices. These need no Create.
    std::vector<T_MIXER_DEVICE> MixerGetDeviceList(EN_MIXER_TYPE type);
    std::vector<std::string> MixerGetDeviceNames(EN_MIXER_TYPE type);
    // The name must match exactly. `onChange` runs on this thread when anyone has changed the device.
    std::optional<T_MIXER> MixerOpen(Text name, EN_MIXER_TYPE type, Task onChange = {});
    std::optional<T_MIXER> MixerOpen(unsigned index, EN_MIXER_TYPE type, Task onChange = {});
    std::optional<std::uint32_t> MixerGetVolume(const T_MIXER& mixer);
    bool MixerSetVolume(const T_MIXER& mixer, std::uint32_t value);
    bool MixerClose(T_MIXER& mixer);

    // Plays on an output of its own and needs no Create. A synchronous play is one of the clock's blocking waits and
    // lasts as long as the file. Volume 0 leaves the volume as it is.
    bool WaveFilePlay(const Path& file, Text deviceName, bool synchronous, bool loop, std::uint32_t volume = 0);
    bool WaveFileStop();
    bool WaveFileIsOpen() const { return m_pFileOutput != nullptr; }

private:
    std::vector<T_SOUND_DEVICE> ListDevices(SoundDirection direction);
    std::optional<T_SOUND_DEVICE> FindDevice(SoundDirection direction, Text name);
    std::optional<T_SOUND_DEVICE> FindDevice(SoundDirection direction, unsigned id);

    bool OpenInputDevice(const std::optional<T_SOUND_DEVICE>& device);
    void RecLoop();

    bool OpenOutputDevice(const std::optional<T_SOUND_DEVICE>& device);
    std::size_t PlayLoop();

    std::optional<T_MIXER> MixerOpen(const T_MIXER_DEVICE& device, EN_MIXER_TYPE type, Task onChange);

    bool WaveOpen(Text deviceName, const T_SOUND_FORMAT& format);
    bool WaveStart(Bytes sound, bool loop);
    void WaveAwaitEnd(Millis duration, const T_SOUND_FORMAT& format);

    CClock& m_clock;
    std::unique_ptr<CSoundServer> m_pServer;
    std::size_t m_dwBufferSize = 0;

    CapturedHandler m_onAudioCaptured;
    std::unique_ptr<CCaptureRing> m_pRecRing;
    Bytes m_captured;
    std::unique_ptr<CMailbox> m_pRecMailbox;
    std::unique_ptr<CCaptureStream> m_pInput;

    std::vector<T_WAVE_BLOCK> m_playRing;
    std::deque<T_WAVE_BLOCK*> m_listOutQueued;
    std::unique_ptr<CBacklogLimit> m_pBacklogLimit;
    std::unique_ptr<CPlaybackStream> m_pOutput;
    std::optional<std::uint32_t> m_dwOutVolume;

    std::unique_ptr<CPlaybackStream> m_pFileOutput;
    std::optional<std::uint32_t> m_dwFileVolume;
};

}  // namespace mirvale
