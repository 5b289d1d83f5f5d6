// A local date and time taken apart, as the data files hold it. Any thread.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "platform/Text.h"

namespace mirvale {

// All zero stands for "no time".
struct SYSTEMTIME {
    std::uint16_t nYear = 0;
    std::uint16_t nMonth = 0;    // 1 to 12
    std::uint16_t nWeekday = 0;  // 0 is Sunday
    std::uint16_t nDay = 0;
    std::uint16_t nHour = 0;
    std::uint16_t nMinute = 0;
    std::uint16_t nSecond = 0;
    std::uint16_t nMillisecond = 0;

    bool operator==(const SYSTEMTIME&) const = default;
};

SYSTEMTIME ToSystemTime(std::time_t time);

// "2017/03/21 23:57:36".
std::string FormatSystemTime(const SYSTEMTIME& time);

// Reads that form back and works out the weekday; nothing for a time that the calendar does not have. Leading zeros,
// the seconds or the whole time of day may be left out, as they are once a spreadsheet has saved the file.
std::optional<SYSTEMTIME> ParseSystemTime(Text text);

// As many parts of that form as `text` starts with, unchecked; all else, the weekday included, is 0.
SYSTEMTIME ScanSystemTime(Text text);

}  // namespace mirvale
