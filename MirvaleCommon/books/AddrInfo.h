// A text and a number that belong together. A plain value.
#pragma once

#include <cstdint>
#include <string>

namespace mirvale {

class CAddrInfo {
public:
    std::string m_strText;
    std::int32_t m_nNumber = 0;
};

}  // namespace mirvale
