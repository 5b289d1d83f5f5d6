// The desktop's sound server: its devices, their volumes and streams to and from them.
// One thread uses an object. It connects when first asked, and again after the server has gone away.
#pragma once

#include <vector>

#include "platform/sound/SoundStream.h"

namespace mirvale {

// Reports changes to one device for as long as it lives.
class CSoundWatch {
public:
    virtual ~CSoundWatch() = default;
};

class CSoundServer {
public:
    // In the server's order. The inputs that only repeat an output are left out.
    SoundResult<std::vector<T_SOUND_DEVICE>> ListDevices(SoundDirection direction);

    // The volume of the device's loudest channel.
    SoundResult<std::uint32_t> GetVolume(SoundDirection direction, const std::string& id);
    // Sets every channel of the device.
    SoundError SetVolume(SoundDirection direction, const std::string& id, std::uint32_t volume);
    // `onChange` runs on a thread of the sound library, whoever made the change.
    static SoundResult<std::unique_ptr<CSoundWatch>> Watch(SoundDirection direction, const std::string& id,
                                                           std::function<void()> onChange);

    // The stream opens paused.
    SoundResult<std::unique_ptr<CCaptureStream>> OpenCapture(const std::string& id, const T_SOUND_FORMAT& format,
                                                             SoundRole role, CCaptureStream::Listener listener);
    // The stream opens paused. An empty id stands for the default output.
    SoundResult<std::unique_ptr<CPlaybackStream>> OpenPlayback(const std::string& id, const T_SOUND_FORMAT& format,
                                                               SoundRole role);

private:
    SoundError Connect();

    std::shared_ptr<CPulseLink> m_pLink;
};

}  // namespace mirvale
