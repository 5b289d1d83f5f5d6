// The two logs of a care terminal: set-top boxes that were switched off, and people who went out.
// For one thread, which has an event loop.
#pragma once

#include <optional>
#include <vector>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/SystemTime.h"

namespace mirvale {

struct _T_STB_OFF_LOG {  // NOLINT(bugprone-reserved-identifier)
    std::string strOffAddress;
    std::string strOffName;
    SYSTEMTIME stOffTime;
    std::string strOffRemark;

    std::string ToLine() const;
    // Nothing for a line with too few fields.
    static std::optional<_T_STB_OFF_LOG> FromLine(Text line);

    bool operator==(const _T_STB_OFF_LOG&) const = default;
};

// Each text is named after its column in the file.
struct _T_GOING_OUT_ITEM {  // NOLINT(bugprone-reserved-identifier)
    SYSTEMTIME stOutTime;
    std::string strOut1;
    std::string strOut5;
    std::string strOut2;
    std::string strOut3;
    std::string strOut4;
    std::string strOut6;

    std::string ToLine() const;
    // Nothing for a line with too few fields.
    static std::optional<_T_GOING_OUT_ITEM> FromLine(Text line);

    bool operator==(const _T_GOING_OUT_ITEM&) const = default;
};

template <class Record>
class CTerminalLog {
public:
    explicit CTerminalLog(CClock& clock = SystemClock()) : m_clock(clock) {}

    void RemoveAll() { m_arrRecord.clear(); }
    int GetCount() const { return static_cast<int>(m_arrRecord.size()); }
    void Add(Record record) { m_arrRecord.push_back(std::move(record)); }

    // Both refuse an index that is out of range.
    bool RemoveAt(int index);
    std::optional<Record> GetItem(int index) const;

    // On a failure the old file stays as it was.
    bool Save(const Path& path) const;
    // On a failure the log is empty.
    bool Load(const Path& path);

private:
    bool HasIndex(int index) const { return index >= 0 && index < GetCount(); }

    CClock& m_clock;
    std::vector<Record> m_arrRecord;  // oldest first
};

extern template class CTerminalLog<_T_STB_OFF_LOG>;
extern template class CTerminalLog<_T_GOING_OUT_ITEM>;

using CFileStbOffLog = CTerminalLog<_T_STB_OFF_LOG>;
using CFileGoingOut = CTerminalLog<_T_GOING_OUT_ITEM>;

}  // namespace mirvale
