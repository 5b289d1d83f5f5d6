#include "Mirvale2Vesperin/mainwindow/DeviceCheck.h"

#include "Mirvale2Vesperin/mainwindow/PhoneLog.h"
#include "shared/Strings.h"

namespace mirvale {

bool CheckDevices(CPhoneDevices& devices, CDialogViews& dialogs) {
    const struct {
        std::string name;
        DeviceKind kind;
        Text whenMissing;
    } configured[] = {
        {GetPlayDevice(), DeviceKind::Loudspeaker, "音声出力の設定デバイスが見つかりませんでした。"},
        {GetRecDevice(), DeviceKind::Microphone, "音声入力の設定デバイスが見つかりませんでした。"},
        {GetCapDevice(), DeviceKind::Camera, "画像入力の設定デバイスが見つかりませんでした。"},
        {GetOutsideDevice(), DeviceKind::Loudspeaker, "外部出力の設定デバイスが見つかりませんでした。"},
    };
    for (const auto& [name, kind, whenMissing] : configured) {
        if (name.empty() || IsStringInArray(name, devices.ListDevices(kind))) continue;
        dialogs.ShowNotice(whenMissing);
        return false;
    }
    return true;
}

bool ProbeCamera(CPhoneDevices& devices) {
    constexpr CaptureSize PROBE_SIZE{320, 240};
    if (!devices.OpenCamera(PROBE_SIZE, nullptr)) {
        LogFailure("InitImageDeviceOpen", "対応していないカメラです。");
        return false;
    }
    devices.CloseCamera();
    return true;
}

}  // namespace mirvale
