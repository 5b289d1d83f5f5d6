// A loudspeaker, a microphone and a camera that only keep what the phone's logic does with them.
#pragma once

#include "Mirvale2Vesperin/mainwindow/PhoneDevices.h"
#include "MirvaleCommon/devices/ImageDevice.h"

namespace mirvale::test {

struct CDevices final : CPhoneDevices {
    std::vector<std::string> ListDevices(DeviceKind) override { return {}; }

    bool WaveFilePlay(const Path& file, Text, Playback playback) override {
        played.push_back(file.stem().string().substr(Text("effect_").size()));
        if (playback == Playback::Repeat) tone = played.back();
        return true;
    }
    void WaveFileStop() override { tone.clear(); }

    void OpenMicrophone(std::function<void(ByteView)> onCaptured) override {
        microphone = std::move(onCaptured);
        ++captures;
    }
    void CloseMicrophone() override { microphone = nullptr; }

    bool OpenCamera(CaptureSize, std::shared_ptr<CPictureSurface>) override {
        ++captures;
        return cameraOpen = true;
    }
    void CloseCamera() override { cameraOpen = false; }
    bool CapGetImage(Bitmap& picture) override {
        if (cameraOpen) picture = scene;
        return cameraOpen;
    }
    CImageDevice* GetDisplay() override { return &display; }

    bool IsCapturing() const { return microphone || cameraOpen; }

    // One block of sound, if the microphone is open.
    void Speak() const {
        if (microphone) microphone(Bytes(3200, 1));
    }

    Bitmap scene = Bitmap::Blank({64, 48, 24});

    // The effects are named "call", "wait", "busy" and "close".
    std::vector<std::string> played;
    std::string tone;  // the one that is being repeated
    std::function<void(ByteView)> microphone;
    bool cameraOpen = false;
    int captures = 0;  // how often either was opened
    CImageDevice display;
};

}  // namespace mirvale::test
