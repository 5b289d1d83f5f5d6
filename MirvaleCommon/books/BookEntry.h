// One entry of a phone book's tree. The own book and the extension book have the same tree.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Bytes.h"

namespace mirvale {

struct T_BOOK_ENTRY {
    std::int32_t nParentNo = 0;  // 0 at the top level, else the nFolderNo of the folder that holds the entry
    std::uint32_t nNo = 0;       // unique in the book
    bool bVisible = false;
    std::string szName;
    bool bFolder = false;
    bool bGroup = false;
    std::uint32_t nRefNo = 0;    // the number of the user or group that the entry stands for
    std::int32_t nFolderNo = 0;  // the level that a folder opens
    std::int32_t nSpare = 0;

    bool operator==(const T_BOOK_ENTRY&) const = default;
};

T_BOOK_ENTRY ReadBookEntry(CByteReader& in);
void WriteBookEntry(CByteWriter& out, const T_BOOK_ENTRY& entry);

template <class Entry>
std::optional<Entry> FindBookEntry(const std::vector<Entry>& entries, std::uint32_t parentNo, std::uint32_t no) {
    const auto found = std::ranges::find_if(entries, [&](const Entry& entry) {
        return static_cast<std::uint32_t>(entry.nParentNo) == parentNo && entry.nNo == no;
    });
    return found == entries.end() ? std::nullopt : std::optional(*found);
}

}  // namespace mirvale
