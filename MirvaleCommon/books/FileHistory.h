// The call history: one line of tab-separated columns for each call, oldest first. UI thread only.
#pragma once

#include "MirvaleCommon/books/ItemList.h"
#include "platform/SystemTime.h"

namespace mirvale {

// A file may hold any other number as well.
enum HistoryKind : std::uint16_t {
    HISTORY_KIND_OUTGOING = 1,
    HISTORY_KIND_INCOMING = 2,
    HISTORY_KIND_UNANSWERED = 3,  // outgoing
    HISTORY_KIND_MISSED = 4,      // incoming
    HISTORY_KIND_EMERGENCY = 5,
};

struct T_HISTORY_ITEM {
    // In code page 932 bytes; a longer text is cut.
    static constexpr std::size_t MAX_NAME = 64;
    static constexpr std::size_t MAX_SPARE = 39;
    static constexpr std::size_t MAX_ADDRESS = 128;

    SYSTEMTIME stStart;
    SYSTEMTIME stEnd;
    HistoryKind nKind{};
    std::string szName;
    std::string szSpare;
    std::string szAddress;
    std::int32_t nDuration = 0;  // seconds of talk

    // A tab or a line break in a text becomes a blank.
    std::string ToLine() const;
    static T_HISTORY_ITEM FromLine(Text line);

    bool operator==(const T_HISTORY_ITEM&) const = default;
};

class CFileHistory : public CItemFile<T_HISTORY_ITEM, Continuation::None> {};

}  // namespace mirvale
