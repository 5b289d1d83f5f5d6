// Mirvale addresses: a user part, an at sign, a sub part (the user's domain) and the service's own suffix.
#pragma once

#include <string>

#include "platform/Text.h"

namespace mirvale {

inline constexpr Text SERVICE_DOMAIN_SUFFIX = MIRVALE_SERVICE_DOMAIN_SUFFIX;

// Empty when either part is.
std::string ComposeAddress(Text user, Text sub);

// True when both parts were found. An address with an at sign but no suffix still gives its user part; an output that
// is not found stays as it was.
bool SplitAddress(Text address, std::string& user, std::string& sub);

}  // namespace mirvale
