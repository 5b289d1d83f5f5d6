// The user's settings for the running program, kept in a file that only that user can read. Any thread may call these,
// and every read sees the last write.
#pragma once

#include <optional>
#include <string>

#include "platform/Text.h"

namespace mirvale {

std::optional<std::string> ReadSetting(Text section, Text key);

// A write that fails leaves the old value.
bool WriteSetting(Text section, Text key, Text value);

}  // namespace mirvale
