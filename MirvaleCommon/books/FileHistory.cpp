#include "MirvaleCommon/books/FileHistory.h"

#include <algorithm>

#include "MirvaleCommon/books/Columns.h"

namespace mirvale {
namespace {

enum Column { START, KIND, NAME, SPARE, ADDRESS, DURATION, END };

// A peer chooses its own name, and must not be able to add a column or a call with it.
std::string TextColumn(Text text, std::size_t maxBytes) {
    std::string column = ReplaceLineBreaks(CutToCp932Size(text, maxBytes), " ");
    std::ranges::replace(column, '\t', ' ');
    return column;
}

// Quotes mean nothing in this file, and nothing is trimmed.
CColumns SplitAtTabs(Text line) {
    std::vector<std::string> columns(1);
    for (const char c : line) {
        if (c == '\t') {
            columns.emplace_back();
        } else {
            columns.back() += c;
        }
    }
    return CColumns(std::move(columns));
}

}  // namespace

std::string T_HISTORY_ITEM::ToLine() const {
    return Format("%s\t%d\t%s\t%s\t%s\t%d\t%s", FormatSystemTime(stStart).c_str(), nKind,
                  TextColumn(szName, MAX_NAME).c_str(), TextColumn(szSpare, MAX_SPARE).c_str(),
                  TextColumn(szAddress, MAX_ADDRESS).c_str(), nDuration, FormatSystemTime(stEnd).c_str());
}

T_HISTORY_ITEM T_HISTORY_ITEM::FromLine(Text line) {
    const CColumns columns = SplitAtTabs(line);
    return {.stStart = columns.Time(START),
            .stEnd = columns.Time(columns.Count() > END ? END : START),
            .nKind = static_cast<HistoryKind>(columns.Number(KIND)),
            .szName = columns.String(NAME, MAX_NAME),
            .szSpare = columns.String(SPARE, MAX_SPARE),
            .szAddress = columns.String(ADDRESS, MAX_ADDRESS),
            .nDuration = columns.Number(DURATION)};
}

}  // namespace mirvale
