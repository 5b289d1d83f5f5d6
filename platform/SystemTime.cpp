/*
 * Turns a time_t into local calendar fields and those fields into text and back. Reading takes two
 * steps: ScanSystemTime collects the numbers it finds, then ParseSystemTime refuses impossible
 * ones and adds the weekday.
 */
#include "platform/SystemTime.h"

#include <chrono>
#include <cstdio>

#include "platform/Clock.h"

namespace mirvale {
namespace {

std::uint16_t Part(long value) {
    return static_cast<std::uint16_t>(value);
}

}  // namespace

SYSTEMTIME ToSystemTime(std::time_t time) {
    const std::tm local = LocalTime(time);
    return {.nYear = Part(local.tm_year + 1900),
            .nMonth = Part(local.tm_mon + 1),
            .nWeekday = Part(local.tm_wday),
            .nDay = Part(local.tm_mday),
            .nHour = Part(local.tm_hour),
            .nMinute = Part(local.tm_min),
            .nSecond = Part(local.tm_sec)};
}

std::string FormatSystemTime(const SYSTEMTIME& time) {
    return Format("%04d/%02d/%02d %02d:%02d:%02d", time.nYear, time.nMonth, time.nDay, time.nHour, time.nMinute,
                  time.nSecond);
}

std::optional<SYSTEMTIME> ParseSystemTime(Text text) {
    namespace chrono = std::chrono;
    SYSTEMTIME time = ScanSystemTime(text);
    // The calendar check below covers only the date, so the time of day has to be checked here. A
    // month or day of 0 passes this line and fails there.
    if (time.nMonth > 12 || time.nDay > 31 || time.nHour > 23 || time.nMinute > 59 || time.nSecond > 59) {
        return std::nullopt;
    }
    const chrono::year_month_day date = chrono::year(time.nYear) / time.nMonth / time.nDay;
    if (!date.ok()) return std::nullopt;
    time.nWeekday = Part(chrono::weekday(date).c_encoding());
    return time;
}

SYSTEMTIME ScanSystemTime(Text text) {
    SYSTEMTIME time;
    // Fields that sscanf does not reach keep their 0: "2017/3/21 7:05" leaves nSecond at 0.
    std::sscanf(std::string(text).c_str(), "%4hu/%2hu/%2hu %2hu:%2hu:%2hu", &time.nYear, &time.nMonth, &time.nDay,
                &time.nHour, &time.nMinute, &time.nSecond);
    return time;
}

}  // namespace mirvale
