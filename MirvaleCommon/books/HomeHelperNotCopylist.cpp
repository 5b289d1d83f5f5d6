/*
 * Holds the pending copies in memory and mirrors them in a CSV file. Load() sets the path of that
 * file; until then Save() does nothing and the list lives in memory only. Months are numbers such
 * as 201703, so a plain comparison orders them, and GetYukoMonth() sets the age limit for both the
 * entries and the old files.
 */
#include "MirvaleCommon/books/HomeHelperNotCopylist.h"

#include <algorithm>

#include "MirvaleCommon/books/Csv.h"
#include "MirvaleCommon/books/MonthFiles.h"
#include "shared/Paths.h"

namespace mirvale {
namespace {

constexpr Continuation READER = Continuation::None;

enum Column { MONTH, SOURCE, DESTINATION, COLUMNS };

bool IsCsvName(Text name) {
    constexpr Text ENDING = ".csv";
    return name.size() >= ENDING.size() && EqualsNoCase(name.substr(name.size() - ENDING.size()), ENDING);
}

}  // namespace

bool CFileHomeHelperNotCopylist::Load(const Path& path) {
    m_path = path;
    const std::optional<Lines> lines = ReadLines(path, READER);
    if (!lines) return false;

    const int oldestMonth = GetYukoMonth();
    bool dropped = false;
    for (const std::string& line : *lines) {
        const CColumns columns = SplitCsvLine(FromCp932(line));
        // A line with another number of columns is skipped and disappears from the file at the
        // next Save().
        if (columns.Count() != COLUMNS) continue;
        // In January 2017 the limit is 201612: an entry of 201611 is dropped, one of 201612 stays.
        if (columns.Number(MONTH) < oldestMonth) {
            dropped = true;
        } else {
            m_arrInfo.push_back({columns.String(MONTH), columns.String(SOURCE), columns.String(DESTINATION)});
        }
    }
    if (dropped) Save();
    return true;
}

int CFileHomeHelperNotCopylist::Add(const Path& source, const Path& destination) {
    // Only the source is compared, so the same source with another destination is not added and
    // the first entry stands.
    if (std::ranges::find(m_arrInfo, source, &T_HOMEHELPER_NOT_COPY_INFO::source) == m_arrInfo.end()) {
        m_arrInfo.push_back({std::to_string(CurrentMonth(m_clock)), source, destination});
        Save();
    }
    return static_cast<int>(m_arrInfo.size());
}

int CFileHomeHelperNotCopylist::Copy() {
    // Runs backwards because erase() gives the entry after the erased one, and the next step back
    // then reaches the one before it. Erasing the second of three entries leads on to the first,
    // and none is skipped.
    for (auto info = m_arrInfo.end(); info != m_arrInfo.begin();) {
        --info;
        if (!FileExists(info->source) || CopyOver(info->source, info->destination)) info = m_arrInfo.erase(info);
    }
    Save();
    return static_cast<int>(m_arrInfo.size());
}

bool CFileHomeHelperNotCopylist::CopyOver(const Path& source, const Path& destination) {
    // Read before the destination is touched, so a failed read leaves that file and its
    // permissions alone.
    const std::optional<Bytes> content = ReadFile(source);
    if (!content) return false;
    if (FileExists(destination)) SetReadOnly(destination, false);
    return WriteFileAtomically(destination, *content);
}

void CFileHomeHelperNotCopylist::OldFileDelete(const Path& path) const {
    // A bare file name has no parent folder, and then nothing is deleted.
    const Path folder = IsCsvName(path.native()) ? path.parent_path() : path;
    if (!folder.empty()) DeleteMonthsBefore(GetYukoMonth(), FindMonthFiles(folder, IsCsvName));
}

int CFileHomeHelperNotCopylist::GetYukoMonth() const {
    return PreviousMonth(m_clock);
}

bool CFileHomeHelperNotCopylist::Save() const {
    if (m_path.empty()) return false;
    Lines lines;
    for (const T_HOMEHELPER_NOT_COPY_INFO& info : m_arrInfo) {
        CCsvLine line(READER);
        line.Bare(info.strMonth).Bare(info.source.native()).Bare(info.destination.native());
        lines.push_back(ToCp932(line.Release()));
    }
    return WriteLines(m_path, lines);
}

bool CFileHomeHelperNotCopylist::SetReadOnly(const Path& path, bool readOnly) {
    using std::filesystem::perm_options;
    using std::filesystem::perms;
    std::error_code error;
    if (readOnly) {
        permissions(path, perms::owner_write | perms::group_write | perms::others_write, perm_options::remove, error);
    } else {
        // Gives the write permission back to the owner only, although setting read-only takes it
        // from group and others too.
        permissions(path, perms::owner_write, perm_options::add, error);
    }
    return !error;
}

}  // namespace mirvale
