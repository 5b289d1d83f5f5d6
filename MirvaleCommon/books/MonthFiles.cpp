#include "MirvaleCommon/books/MonthFiles.h"

#include <algorithm>

#include "shared/Paths.h"

namespace mirvale {
namespace {

constexpr std::size_t MONTH_DIGITS = 6;
constexpr int YEAR = 100;

std::string MonthPart(const Path& file) {
    const std::string name = file.filename();
    const std::size_t underscore = name.rfind('_');
    return underscore == Text::npos ? std::string() : name.substr(underscore + 1, MONTH_DIGITS);
}

}  // namespace

int MonthOf(const SYSTEMTIME& time) {
    return time.nYear * YEAR + time.nMonth;
}

int CurrentMonth(const CClock& clock) {
    return MonthOf(ToSystemTime(clock.WallTime()));
}

int PreviousMonth(const CClock& clock) {
    const int month = CurrentMonth(clock);
    return month % YEAR == 1 ? month - YEAR + 11 : month - 1;
}

std::vector<Path> FindMonthFiles(const Path& folder, const std::function<bool(Text)>& wanted) {
    std::vector<Path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const Path& file = entry->path();
        if (MonthPart(file).starts_with('2') && wanted(file.filename().native()) && FileExists(file)) {
            files.push_back(file);
        }
    }
    std::ranges::sort(files, std::greater());
    return files;
}

void DeleteMonthsBefore(int month, const std::vector<Path>& files) {
    for (const Path& file : files) {
        const std::string digits = MonthPart(file);
        const bool dated = digits.size() == MONTH_DIGITS && digits.find_first_not_of("0123456789") == Text::npos;
        if (dated && LeadingInt(digits) < month) RemoveFile(file);
    }
}

std::optional<CMonthFileSet> CMonthFileSet::For(const Path& base) {
    // Only the name is searched: a "." in a folder, as in ~/.local, starts no ending.
    const std::string name = base.filename();
    const std::size_t dot = name.rfind('.');
    if (dot == Text::npos || (dot == 0 && !base.has_parent_path())) return std::nullopt;
    CMonthFileSet set;
    set.m_folder = base.parent_path();
    set.m_strStem = name.substr(0, dot);
    set.m_strEnding = name.substr(dot);
    return set;
}

Path CMonthFileSet::FileOf(int month) const {
    return m_folder / (m_strStem + Format("_%06d", month) + m_strEnding);
}

std::vector<Path> CMonthFileSet::Find(Text infix) const {
    const std::string start = m_strStem + std::string(infix);
    return FindMonthFiles(m_folder, [&](Text name) {
        return name.starts_with(start) && name.substr(start.size()).ends_with(m_strEnding);
    });
}

}  // namespace mirvale
