// The attestation data of a care terminal, kept as a plain binary file of nested lists. One thread at a time.
#pragma once

#include <array>
#include <vector>

#include "platform/Files.h"

namespace mirvale {

// Save() leaves out what goes beyond the limits of these two records, and Load() refuses a file that does.
struct T_ATTEST_ENTRY {
    static constexpr std::size_t MAX_DATA = 64;

    std::array<std::uint16_t, 4> wAttest{};
    Bytes byAttestData;

    bool operator==(const T_ATTEST_ENTRY&) const = default;
};

struct T_ATTEST_DATA {
    static constexpr std::size_t MAX_VALUES = 4;
    static constexpr std::size_t MAX_ENTRIES = 255;

    std::int32_t nAttestNo = 0;  // Save() writes the record's position instead, counting from 1
    std::int32_t nAttestValueA = 0;
    std::int32_t nAttestValueB = 0;
    std::vector<std::int32_t> nAttestValue;
    std::vector<T_ATTEST_ENTRY> stAttestEntry;

    bool operator==(const T_ATTEST_DATA&) const = default;
};

class CFileAttest {
public:
    void Init() { m_arrData.clear(); }

    // On a failure the old file stays as it was.
    bool Save(const Path& path) const;
    // Fails for a file that is cut short or damaged, but keeps the whole records before that place.
    bool Load(const Path& path);

    std::vector<T_ATTEST_DATA> m_arrData;
};

}  // namespace mirvale
