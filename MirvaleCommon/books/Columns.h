// The columns of one line of a data file. A column that the line lacks reads as empty, or as zero.
#pragma once

#include <string>
#include <vector>

#include "platform/SystemTime.h"

namespace mirvale {

class CColumns {
public:
    explicit CColumns(std::vector<std::string> columns) : m_arrColumn(std::move(columns)) {}

    std::size_t Count() const { return m_arrColumn.size(); }

    std::string String(std::size_t index) const { return std::string(At(index)); }
    // Cut to `maxBytes` bytes of code page 932.
    std::string String(std::size_t index, std::size_t maxBytes) const {
        return std::string(CutToCp932Size(At(index), maxBytes));
    }
    int Number(std::size_t index) const { return LeadingInt(At(index)); }
    // All zero when the column is no time.
    SYSTEMTIME Time(std::size_t index) const { return ParseSystemTime(At(index)).value_or(SYSTEMTIME()); }

private:
    Text At(std::size_t index) const { return index < Count() ? m_arrColumn[index] : Text(); }

    std::vector<std::string> m_arrColumn;
};

}  // namespace mirvale
