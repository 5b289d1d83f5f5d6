// Files that carry their month in the name, as in MirvaleTimer_201703.csv. A month is the number year * 100 + month.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/SystemTime.h"

namespace mirvale {

int MonthOf(const SYSTEMTIME& time);
int CurrentMonth(const CClock& clock);
int PreviousMonth(const CClock& clock);

// The files of `folder` whose name `wanted` accepts and has a "2" after its last underscore, the newest month first.
std::vector<Path> FindMonthFiles(const Path& folder, const std::function<bool(Text name)>& wanted);

// A name without all six digits, such as Report_2nd.csv, has no month, and its file stays.
void DeleteMonthsBefore(int month, const std::vector<Path>& files);

// The month files that are named after one base path.
class CMonthFileSet {
public:
    // Nothing for a path that has no "." to put the month in front of.
    static std::optional<CMonthFileSet> For(const Path& base);

    Path FileOf(int month) const;

    // Those whose names go on with `infix` after the base name, the newest month first.
    std::vector<Path> Find(Text infix = {}) const;

private:
    CMonthFileSet() = default;

    Path m_folder;
    std::string m_strStem;
    std::string m_strEnding;
};

}  // namespace mirvale
