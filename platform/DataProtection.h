// Keeps a secret so that only the same user on the same machine can read it again. Any thread may call these.
#pragma once

#include <optional>
#include <string>

#include "platform/Text.h"

namespace mirvale {

// The secret as Base64 text; nothing when the user's key can neither be read nor made.
std::optional<std::string> ProtectText(Text secret);

// Nothing when `stored` is not what ProtectText gave this user on this machine.
std::optional<std::string> UnprotectText(Text stored);

}  // namespace mirvale
