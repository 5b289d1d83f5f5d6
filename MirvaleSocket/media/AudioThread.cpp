#include "MirvaleSocket/media/AudioThread.h"

#include "MirvaleCommon/devices/AudioDevice.h"
#include "MirvaleSocket/media/AudioClient.h"
#include "MirvaleSocket/media/MediaLog.h"
#include "shared/Settings.h"

namespace mirvale {
namespace {

// Of the device's ring, and of the thread's queue: more could not be played in time anyway.
constexpr int PLAY_BLOCKS = 4;
// The pause rule leaves one block waiting when the next arrives, less what the device has fetched already. What is
// steadily more than that is delay for nothing.
constexpr Millis USUAL_BACKLOG = 90ms;

}  // namespace

CAudioThread::CAudioThread(Setup setup)
    : m_setup(std::move(setup)), m_thread(std::make_shared<CMessageThread<T_AUDIO>>(PLAY_BLOCKS)) {
    m_thread->Start([this, deviceName = GetPlayDevice()] { Run(deviceName); });
}

CAudioThread::~CAudioThread() {
    m_thread->Stop();
}

void CAudioThread::Run(Text deviceName) {
    CAudioDevice device;
    device.Create(PLAY_BLOCKS, AUDIO_BLOCK_SIZE);
    device.PlayLimitBacklog(USUAL_BACKLOG);
    device.PlayOpen(deviceName);
    device.PlayStart();
    while (std::optional<T_AUDIO> record = m_thread->Take()) OnAudioReceive(device, std::move(*record));
}

void CAudioThread::OnAudioReceive(CAudioDevice& device, T_AUDIO record) {
    if (record.header.command == AUDIO_CMD_DATA) return PlayAudio(device, std::move(record));
    LogUnknownCommand("CAudioThread", "OnAudioReceive()", record.header.command);
}

void CAudioThread::PlayAudio(CAudioDevice& device, T_AUDIO record) {
    if (record.data.empty() || GetAudioProc() == 0) return;
    if (!m_setup.callState || IsCallHeld(*m_setup.callState) || !m_setup.cameraWatch || *m_setup.cameraWatch) return;
    const int queued = device.PlayGetQueued();
    T_WAVE_BLOCK* block = device.PlayGetWAVEHDR();
    if (!block) return;
    block->data = std::move(record.data);

    // After running dry, wait for a second block: 100 ms more delay, but one late record no longer clicks.
    if (queued == 0 && !m_bPaused) {
        device.PlayPause();
        m_bPaused = true;
    } else if (queued >= 1 && m_bPaused) {
        device.PlayStart();
        m_bPaused = false;
    }
    device.PlaySetWAVEHDR(block);
}

}  // namespace mirvale
