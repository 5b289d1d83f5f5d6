// CAudioDevice: the microphone.
#include "MirvaleCommon/devices/AudioSupport.h"
#include "MirvaleCommon/devices/CaptureRing.h"

namespace mirvale {

bool CAudioDevice::RecOpen(Text name) {
    return m_pRecRing && !m_pInput && OpenInputDevice(FindDevice(SoundDirection::Input, name));
}

bool CAudioDevice::RecOpen(unsigned id) {
    return m_pRecRing && !m_pInput && OpenInputDevice(FindDevice(SoundDirection::Input, id));
}

bool CAudioDevice::OpenInputDevice(const std::optional<T_SOUND_DEVICE>& device) {
    if (!device) return false;
    m_pRecMailbox = std::make_unique<CMailbox>();
    const CCaptureStream::Listener listener{
        .onSound =
            [this](ByteView sound) {
                for (int full = m_pRecRing->Fill(sound); full > 0; --full) m_pRecMailbox->Post([this] { RecLoop(); });
            },
        .onLost =
            [this](SoundError error) {
                m_pRecMailbox->Post([error] { CheckInput("RecLoop", "waveInAddBuffer()", error); });
            },
    };
    auto stream = OpenPatiently(
        [&] { return m_pServer->OpenCapture(device->id, CALL_SOUND_FORMAT, SoundRole::Phone, listener); });
    m_pInput = std::move(stream.value);
    return CheckInput("OpenInputDevice", "waveInOpen()", stream.error);
}

void CAudioDevice::RecLoop() {
    if (m_pRecRing && m_pRecRing->Take(m_captured) && m_onAudioCaptured) m_onAudioCaptured(m_captured);
}

bool CAudioDevice::RecStart() {
    if (!m_pInput) return false;
    m_pRecRing->Start();
    if (CheckInput("RecStart", "waveInStart()", m_pInput->Resume())) return true;
    RecClose();
    return false;
}

bool CAudioDevice::RecStop() {
    if (!m_pInput) return false;
    m_pRecRing->Stop();
    if (CheckInput("RecStop", "waveInStop()", m_pInput->Pause()))
        CheckInput("RecStop", "waveInReset()", m_pInput->Discard());
    return true;
}

bool CAudioDevice::RecClose() {
    if (!RecStop()) return false;
    m_pInput.reset();
    m_pRecMailbox.reset();
    return true;
}

}  // namespace mirvale
