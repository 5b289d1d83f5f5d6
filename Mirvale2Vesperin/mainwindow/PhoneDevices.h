// The loudspeaker for effect sounds, the microphone and the camera, as the phone's logic uses them. The settings say
// which microphone and which camera. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shared/Settings.h"

namespace mirvale {

class CImageDevice;
class CPictureSurface;
struct Bitmap;

enum class Playback { Repeat, OnceAndWait };

enum class DeviceKind { Loudspeaker, Microphone, Camera };

class CPhoneDevices {
public:
    virtual ~CPhoneDevices() = default;

    virtual std::vector<std::string> ListDevices(DeviceKind kind) = 0;

    virtual bool WaveFilePlay(const Path& file, Text device, Playback playback) = 0;
    virtual void WaveFileStop() = 0;

    // `onCaptured` is lent each 100 ms of sound until the microphone is closed.
    virtual void OpenMicrophone(std::function<void(ByteView)> onCaptured) = 0;
    virtual void CloseMicrophone() = 0;

    // False when the camera delivers none of the depths that the phone can use.
    virtual bool OpenCamera(CaptureSize size, std::shared_ptr<CPictureSurface> preview) = 0;
    virtual void CloseCamera() = 0;
    // The newest picture, at 24 bits.
    virtual bool CapGetImage(Bitmap& picture) = 0;

    // What the image threads draw with.
    virtual CImageDevice* GetDisplay() = 0;
};

}  // namespace mirvale
