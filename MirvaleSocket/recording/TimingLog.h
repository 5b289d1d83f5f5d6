// The log of when each stage of a recording began, for finding out where the time goes. Used by the recorder thread.
#pragma once

#include "platform/Clock.h"
#include "platform/Text.h"

namespace mirvale {

// Adds the local time, `stage` and the millisecond clock. The file is never trimmed.
void LogOutput(const CClock& clock, Text stage);

}  // namespace mirvale
