#include "MirvaleCommon/books/TerminalLogs.h"

#include "MirvaleCommon/books/BusyFile.h"
#include "MirvaleCommon/books/Csv.h"

namespace mirvale {
namespace {

// It names the columns of the power-off log, but the going-out log starts with it too.
constexpr Text HEADER = "#切断日時,名前,アドレス,備考";
constexpr Continuation READER = Continuation::None;

enum OffColumn { OFF_TIME, OFF_NAME, OFF_ADDRESS, OFF_REMARK, OFF_COLUMNS };
constexpr std::size_t GOING_OUT_COLUMNS = 7;

}  // namespace

std::string _T_STB_OFF_LOG::ToLine() const {
    return CCsvLine(READER, ", ").Time(stOffTime).Bare(strOffName).Bare(strOffAddress).Bare(strOffRemark).Release();
}

std::optional<_T_STB_OFF_LOG> _T_STB_OFF_LOG::FromLine(Text line) {
    const CColumns columns = SplitCsvLine(line);
    if (columns.Count() < OFF_COLUMNS) return std::nullopt;
    return _T_STB_OFF_LOG{.strOffAddress = columns.String(OFF_ADDRESS),
                          .strOffName = columns.String(OFF_NAME),
                          .stOffTime = ScanSystemTime(columns.String(OFF_TIME)),
                          .strOffRemark = columns.String(OFF_REMARK)};
}

std::string _T_GOING_OUT_ITEM::ToLine() const {
    CCsvLine line(READER);
    line.Time(stOutTime).Bare(strOut1).Bare(strOut2).Bare(strOut3).Bare(strOut4).Bare(strOut5).Bare(strOut6);
    return line.Release();
}

std::optional<_T_GOING_OUT_ITEM> _T_GOING_OUT_ITEM::FromLine(Text line) {
    const CColumns columns = SplitCsvLine(line);
    if (columns.Count() < GOING_OUT_COLUMNS) return std::nullopt;
    return _T_GOING_OUT_ITEM{.stOutTime = ScanSystemTime(columns.String(0)),
                             .strOut1 = columns.String(1),
                             .strOut5 = columns.String(5),
                             .strOut2 = columns.String(2),
                             .strOut3 = columns.String(3),
                             .strOut4 = columns.String(4),
                             .strOut6 = columns.String(6)};
}

template <class Record>
bool CTerminalLog<Record>::RemoveAt(int index) {
    if (!HasIndex(index)) return false;
    m_arrRecord.erase(m_arrRecord.begin() + index);
    return true;
}

template <class Record>
std::optional<Record> CTerminalLog<Record>::GetItem(int index) const {
    return HasIndex(index) ? std::optional(m_arrRecord[index]) : std::nullopt;
}

template <class Record>
bool CTerminalLog<Record>::Save(const Path& path) const {
    Lines lines{ToCp932(HEADER)};
    for (const Record& record : m_arrRecord) lines.push_back(ToCp932(record.ToLine()));
    return WriteBusyFile(path, lines, READER, m_clock);
}

template <class Record>
bool CTerminalLog<Record>::Load(const Path& path) {
    RemoveAll();
    std::optional<Lines> lines;
    for (int attempt = 0; attempt < FILE_ATTEMPTS && !lines; ++attempt) lines = ReadLines(path, READER);
    if (!lines) return false;
    for (const std::string& line : WithoutComments(std::move(*lines))) {
        if (std::optional<Record> record = Record::FromLine(FromCp932(line))) Add(std::move(*record));
    }
    return true;
}

template class CTerminalLog<_T_STB_OFF_LOG>;
template class CTerminalLog<_T_GOING_OUT_ITEM>;

}  // namespace mirvale
