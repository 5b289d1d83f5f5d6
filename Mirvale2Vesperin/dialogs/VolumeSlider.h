// The in-call window's slider for the volume of the loudspeaker that the settings name. UI thread only.
#pragma once

#include "MirvaleCommon/controls/CustomSliderCtrl.h"
#include "MirvaleCommon/devices/AudioDevice.h"

namespace mirvale {

class CVolumeSlider final : public CCustomSliderCtrl {
public:
    // The device is used only while the slider is on the screen.
    CVolumeSlider(QWidget* parent, CAudioDevice& audioDevice);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CAudioDevice& m_audioDevice;
    std::optional<CAudioDevice::T_MIXER> m_mixer;  // without one the slider moves to no effect
};

}  // namespace mirvale
