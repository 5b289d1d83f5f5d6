// What the phone finds out about its devices when it starts.
#pragma once

#include "Mirvale2Vesperin/mainwindow/PhoneDevices.h"
#include "Mirvale2Vesperin/mainwindow/PhoneViews.h"

namespace mirvale {

// Tells the user of the first configured device that is not there.
bool CheckDevices(CPhoneDevices& devices, CDialogViews& dialogs);

// Opens the camera once, so that one which the phone cannot use is in the log before the first call.
bool ProbeCamera(CPhoneDevices& devices);

}  // namespace mirvale
