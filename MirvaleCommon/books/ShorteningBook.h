// The short-dial book of a care terminal, kept as a plain binary file. One thread at a time.
#pragma once

#include <vector>

#include "platform/Files.h"

namespace mirvale {

struct T_SHORTENING_DATA {
    std::int32_t nShortNo = 0;
    std::uint8_t byShortFlag = 0;  // not stored
    std::string szShortText1;      // stored up to 32 bytes of code page 932
    std::string szShortText2;      // up to 32
    std::string szShortText3;      // up to 64

    bool operator==(const T_SHORTENING_DATA&) const = default;
};

class CShorteningBook {
public:
    void Init() { m_arrData.clear(); }

    // On a failure the old file stays as it was.
    bool Save(const Path& path) const;
    // Fails for a file that is cut short, but keeps its whole records.
    bool Load(const Path& path);

    std::vector<T_SHORTENING_DATA> m_arrData;
};

}  // namespace mirvale
