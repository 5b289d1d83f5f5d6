#include "MirvaleCommon/devices/DeviceNames.h"

#include <algorithm>

#include "shared/Strings.h"

namespace mirvale {

std::vector<std::string> NumberRepeats(const std::vector<std::string>& names) {
    std::vector<std::string> unique;
    for (const std::string& name : names) {
        std::string candidate = name;
        for (int number = 2; IsStringInArray(candidate, unique); ++number)
            candidate = Format("%s (%d)", name.c_str(), number);
        unique.push_back(std::move(candidate));
    }
    return unique;
}

std::optional<std::size_t> FindDeviceName(const std::vector<std::string>& names, Text name) {
    const auto found = std::ranges::find(names, Trim(name), Trim);
    return found == names.end() ? std::nullopt : std::optional<std::size_t>(found - names.begin());
}

}  // namespace mirvale
