// Prepares one peer's pictures for its pane. The UI thread makes and destroys it; the rest runs on the thread.
#pragma once

#include <atomic>
#include <vector>

#include "MirvaleSocket/media/MediaThreads.h"
#include "MirvaleSocket/signalling/CallState.h"

namespace mirvale {

class CImageDevice;
class CPictureSurface;

class CImageThread {
public:
    // What the plain pointers point to outlives the thread.
    struct Setup {
        std::string partner;
        CImageDevice* imageDevice = nullptr;
        // The peer's pane, then those behind it that a frame's channel byte may name. Empty for a peer without one.
        std::vector<std::shared_ptr<CPictureSurface>> panes;
        const std::atomic<CallState>* callState = nullptr;  // without it nothing is shown
        const std::atomic<bool>* recording = nullptr;       // puts the recording mark on the pictures
    };

    // Starts the thread.
    explicit CImageThread(Setup setup);
    // Waits for the thread's end; nothing is drawn after it.
    ~CImageThread();

    const std::string& Partner() const { return m_setup.partner; }
    ThreadInlet<T_IMAGE> Inlet() const { return m_thread; }

private:
    void OnImageReceive(const T_IMAGE& record) const;
    void PlayImage(const T_IMAGE& record) const;

    const Setup m_setup;
    const std::shared_ptr<CMessageThread<T_IMAGE>> m_thread;
};

}  // namespace mirvale
