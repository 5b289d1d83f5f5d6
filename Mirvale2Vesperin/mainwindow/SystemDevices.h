// The phone's devices on the real sound server and camera. The windows borrow the two objects for the volume slider and
// the settings. UI thread only.
#pragma once

#include "Mirvale2Vesperin/mainwindow/PhoneDevices.h"
#include "MirvaleCommon/devices/AudioDevice.h"
#include "MirvaleCommon/devices/ImageDevice.h"

namespace mirvale {

// Tries 24, 16 and 12 bits a pixel, in that order.
bool OpenCameraAtAnyDepth(CImageDevice& device, Text name, CaptureSize size,
                          const std::shared_ptr<CPictureSurface>& preview);

class CSystemDevices final : public CPhoneDevices {
public:
    explicit CSystemDevices(CClock& clock);
    ~CSystemDevices() override;

    std::vector<std::string> ListDevices(DeviceKind kind) override;
    bool WaveFilePlay(const Path& file, Text device, Playback playback) override;
    void WaveFileStop() override { m_audioDevice.WaveFileStop(); }
    void OpenMicrophone(std::function<void(ByteView)> onCaptured) override;
    void CloseMicrophone() override { m_audioDevice.RecClose(); }
    bool OpenCamera(CaptureSize size, std::shared_ptr<CPictureSurface> preview) override;
    void CloseCamera() override { m_imageDevice.CapClose(); }
    bool CapGetImage(Bitmap& picture) override;
    CImageDevice* GetDisplay() override { return &m_imageDevice; }

    CAudioDevice m_audioDevice;
    CImageDevice m_imageDevice;

private:
    std::function<void(ByteView)> m_onCaptured;
};

}  // namespace mirvale
