/*
 * Builds addresses from a user and a sub part and takes them apart again.
 */
#include "shared/Address.h"

#include <algorithm>

namespace mirvale {

std::string ComposeAddress(Text user, Text sub) {
    if (user.empty() || sub.empty()) return {};
    return std::string(user).append("@").append(sub).append(SERVICE_DOMAIN_SUFFIX);
}

bool SplitAddress(Text address, std::string& user, std::string& sub) {
    if (address.find('@') == Text::npos) return false;
    // Extra leading at signs are skipped: "@@bob@home" is read as "bob@home". With nothing but at
    // signs, `min` keeps the cut within the text.
    address.remove_prefix(std::min(address.find_first_not_of('@'), address.size()));
    const std::size_t at = address.find('@');
    user = address.substr(0, at);
    if (at == Text::npos) return false;

    const Text domain = address.substr(at + 1);
    const std::size_t suffix = domain.find(SERVICE_DOMAIN_SUFFIX);
    if (suffix == Text::npos) return false;
    sub = domain.substr(0, suffix);
    return true;
}

}  // namespace mirvale
