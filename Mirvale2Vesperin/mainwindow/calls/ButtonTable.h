// Which buttons each call state enables and disables.
#pragma once

#include "Mirvale2Vesperin/mainwindow/PhoneViews.h"
#include "Mirvale2Vesperin/mainwindow/calls/Call.h"

namespace mirvale {

// For the state that `call` has just entered.
void ApplyButtonTable(const CCall& call, const Selection& selection, CMenuView& menu, CTalkView& talk);

}  // namespace mirvale
