// Sound on its way from a microphone or to a loudspeaker. CSoundServer opens streams; one thread uses each.
// A stream with a role follows its device: when that goes away, the server takes the stream to its default device, and
// the stream goes back as soon as its own device returns. A stream without a role stays on its device; when that goes
// away, or when there is no other to go to, the stream is lost and every operation says so.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Bytes.h"
#include "platform/sound/SoundTypes.h"

struct pa_operation;
struct pa_stream;

namespace mirvale {

class CPulseLink;

class CSoundStream {
public:
    CSoundStream(const CSoundStream&) = delete;
    CSoundStream& operator=(const CSoundStream&) = delete;

    SoundError Pause() { return SetPaused(true); }
    SoundError Resume() { return SetPaused(false); }
    // Throws away what is under way.
    SoundError Discard();

protected:
    CSoundStream(std::shared_ptr<CPulseLink> link, const T_SOUND_FORMAT& format, SoundDirection direction,
                 SoundRole role);
    ~CSoundStream() = default;

    // Creates the stream, lets `attach` ask for `device` with the flags and waits for the answer. An empty device
    // stands for the server's default.
    SoundError Open(const char* name, const std::string& device, const std::function<int(int flags)>& attach);
    // No callback runs after this, so a derived class calls it before its members go.
    void Close();
    // SOUND_OK, or why the stream was lost. Needs the link's lock.
    SoundError Health() const;

    std::shared_ptr<CPulseLink> m_pLink;
    T_SOUND_FORMAT m_format;
    pa_stream* m_pStream = nullptr;
    std::function<void(SoundError)> m_onLost;

private:
    SoundError SetPaused(bool paused);
    void OnStateChange();
    void OnDeviceAdded(SoundDirection direction, std::uint32_t index);
    void ReturnTo(const char* device);

    SoundDirection m_direction;
    SoundRole m_role;
    std::string m_strDevice;
    bool m_bWasReady = false;
    SoundError m_lostBy = SOUND_OK;
    std::optional<std::uint64_t> m_deviceListener;
    std::vector<pa_operation*> m_listLookup;
};

class CCaptureStream final : public CSoundStream {
public:
    // Both run on a thread of the sound library and must not call the stream.
    struct Listener {
        std::function<void(ByteView)> onSound;
        std::function<void(SoundError)> onLost;
    };

    CCaptureStream(std::shared_ptr<CPulseLink> link, const T_SOUND_FORMAT& format, SoundRole role, Listener listener);
    ~CCaptureStream() { Close(); }

    SoundError Connect(const std::string& id);

private:
    void OnReadable();

    std::function<void(ByteView)> m_onSound;
};

class CPlaybackStream final : public CSoundStream {
public:
    // Left and right, each from 0 to SOUND_VOLUME_MAX. A mono stream takes the louder one.
    struct Volume {
        std::uint32_t left = 0;
        std::uint32_t right = 0;
    };

    CPlaybackStream(std::shared_ptr<CPulseLink> link, const T_SOUND_FORMAT& format, SoundRole role);
    ~CPlaybackStream() { Close(); }

    SoundError Connect(const std::string& id);

    // Queues whole frames behind what is queued already. Never waits.
    SoundError Write(ByteView sound);
    // Plays a clip of any length by itself, once or over and over. Takes the place of Write.
    SoundError PlayClip(Bytes clip, bool loop);
    // The bytes of the clip or of all writes that the device has not taken yet.
    SoundResult<std::size_t> Backlog();
    // Waits until what was written has been heard.
    SoundError Drain();

    // The volume of this stream alone.
    SoundResult<Volume> GetVolume();
    SoundError SetVolume(Volume volume);

private:
    SoundError Send(ByteView sound);
    SoundError FeedClip(std::size_t room);

    Bytes m_clip;
    std::size_t m_nClipPosition = 0;
    bool m_bLoop = false;
};

}  // namespace mirvale
