#include "platform/com/Guid.h"

namespace mirvale::com {

std::string ToText(const GUID& guid) {
    const auto& rest = guid.rest;
    return Format("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.first, guid.second, guid.third, rest[0],
                  rest[1], rest[2], rest[3], rest[4], rest[5], rest[6], rest[7]);
}

}  // namespace mirvale::com
