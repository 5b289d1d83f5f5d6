// How devices are named to the user and found again by a stored name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Text.h"

namespace mirvale {

// A name that has occurred before gets the first free number from 2 on: "Camera", "Camera (2)".
std::vector<std::string> NumberRepeats(const std::vector<std::string>& names);

// The position of the first name that is equal but for blanks at either end.
std::optional<std::size_t> FindDeviceName(const std::vector<std::string>& names, Text name);

}  // namespace mirvale
