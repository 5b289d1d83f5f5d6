// Random bytes fit for keys and salts.
#pragma once

#include "platform/Bytes.h"

namespace mirvale {

Bytes RandomBytes(std::size_t count);

}  // namespace mirvale
