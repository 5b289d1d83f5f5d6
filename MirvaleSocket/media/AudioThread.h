// Plays one peer's sound on an output of its own. The UI thread makes and destroys it; the rest runs on the thread.
#pragma once

#include <atomic>

#include "MirvaleSocket/media/MediaThreads.h"
#include "MirvaleSocket/signalling/CallState.h"

namespace mirvale {

class CAudioDevice;

class CAudioThread {
public:
    // What the pointers point to outlives the thread. Without either of them nothing is played.
    struct Setup {
        std::string partner;
        std::uint16_t partnerType = 0;
        unsigned deviceId = 0;  // names the peer's sound slot
        const std::atomic<CallState>* callState = nullptr;
        const std::atomic<bool>* cameraWatch = nullptr;  // an unattended camera plays nothing
    };

    // Starts the thread, which opens the device of the PLAY_DEVICE setting.
    explicit CAudioThread(Setup setup);
    // Waits for the thread's end.
    ~CAudioThread();

    const std::string& Partner() const { return m_setup.partner; }
    ThreadInlet<T_AUDIO> Inlet() const { return m_thread; }

private:
    void Run(Text deviceName);
    void OnAudioReceive(CAudioDevice& device, T_AUDIO record);
    void PlayAudio(CAudioDevice& device, T_AUDIO record);

    const Setup m_setup;
    bool m_bPaused = false;
    const std::shared_ptr<CMessageThread<T_AUDIO>> m_thread;
};

}  // namespace mirvale
