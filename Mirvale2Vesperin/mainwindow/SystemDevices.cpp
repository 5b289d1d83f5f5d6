/*
 * Puts the sound and camera engines behind the phone's device interface. Opening a device reads
 * the chosen name from the settings at that moment. Captured sound travels from the audio engine
 * through one callback, set up at construction, to whatever function OpenMicrophone stored last.
 */
#include "Mirvale2Vesperin/mainwindow/SystemDevices.h"

#include <algorithm>

namespace mirvale {
namespace {

constexpr int CAPTURE_BUFFERS = 4;
constexpr std::size_t CAPTURE_BUFFER_SIZE = 3200;  // 100 ms
constexpr int SEND_DEPTH = 24;
constexpr int CAMERA_DEPTHS[] = {24, 16, 12};

}  // namespace

bool OpenCameraAtAnyDepth(CImageDevice& device, Text name, CaptureSize size,
                          const std::shared_ptr<CPictureSurface>& preview) {
    // any_of stops at the first depth that opens: when 24 fails and 16 succeeds, 12 is not tried.
    return std::ranges::any_of(
        CAMERA_DEPTHS, [&](int depth) { return device.CapOpen(name, size.width, size.height, depth, preview); });
}

CSystemDevices::CSystemDevices(CClock& clock) : m_audioDevice(clock), m_imageDevice(clock) {
    CImageDevice::ComInit();
    // Reads m_onCaptured anew for each buffer, so a later OpenMicrophone needs no second Create.
    m_audioDevice.Create(CAPTURE_BUFFERS, CAPTURE_BUFFER_SIZE, [this](ByteView sound) { m_onCaptured(sound); });
}

CSystemDevices::~CSystemDevices() {
    m_imageDevice.CapClose();
    CImageDevice::ComExit();
}

std::vector<std::string> CSystemDevices::ListDevices(DeviceKind kind) {
    switch (kind) {
    case DeviceKind::Loudspeaker: return m_audioDevice.PlayGetDeviceList();
    case DeviceKind::Microphone: return m_audioDevice.RecGetDeviceList();
    case DeviceKind::Camera: return m_imageDevice.CapGetDeviceList();
    }
    return {};
}

bool CSystemDevices::WaveFilePlay(const Path& file, Text device, Playback playback) {
    return m_audioDevice.WaveFilePlay(file, device, playback == Playback::OnceAndWait, playback == Playback::Repeat);
}

void CSystemDevices::OpenMicrophone(std::function<void(ByteView)> onCaptured) {
    // Must be stored before RecStart, since calling an empty std::function throws.
    m_onCaptured = std::move(onCaptured);
    if (m_audioDevice.RecOpen(GetRecDevice())) m_audioDevice.RecStart();
}

bool CSystemDevices::OpenCamera(CaptureSize size, std::shared_ptr<CPictureSurface> preview) {
    return OpenCameraAtAnyDepth(m_imageDevice, GetCapDevice(), size, preview);
}

bool CSystemDevices::CapGetImage(Bitmap& picture) {
    if (!m_imageDevice.IsCapOpen() || !m_imageDevice.CapGetImage(picture)) return false;
    // A 24-bit picture passes unchanged; a 16-bit one is converted in place, and a failed
    // conversion returns false.
    return picture.header.bitCount == SEND_DEPTH || m_imageDevice.ChangeImageBit(picture, SEND_DEPTH, picture);
}

}  // namespace mirvale
