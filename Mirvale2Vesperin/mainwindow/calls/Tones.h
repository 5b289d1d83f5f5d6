// The phone's effect sounds; one plays at a time. UI thread only.
#pragma once

#include "Mirvale2Vesperin/mainwindow/PhoneDevices.h"
#include "Mirvale2Vesperin/mainwindow/PhoneViews.h"
#include "platform/Clock.h"

namespace mirvale {

enum SoundEffect { SOUND_STOP = 0, SOUND_CALL = 1, SOUND_WAIT = 3, SOUND_BUSY = 4, SOUND_CLOSE = 5 };

// The ring may have a loudspeaker of its own, for a user who talks through a headset.
enum class SoundOutput { Talk, Ring };

class CTones {
public:
    CTones(CClock& clock, CPhoneDevices& devices, CDialogViews& dialogs)
        : m_clock(clock), m_devices(devices), m_dialogs(dialogs) {}

    // SOUND_CLOSE is a blocking wait; the others repeat until they are stopped.
    void PlaySoundEffect(SoundEffect kind, SoundOutput output = SoundOutput::Talk);
    void StopEffectSound() { m_devices.WaveFileStop(); }
    // A blocking wait of three seconds.
    void PlayBusyTone();

private:
    CClock& m_clock;
    CPhoneDevices& m_devices;
    CDialogViews& m_dialogs;
};

}  // namespace mirvale
