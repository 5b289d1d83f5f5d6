// File contents put together by hand, without the writers under test.
#pragma once

#include <gmock/gmock.h>

#include <string>

#include "platform/SystemTime.h"
#include "tests/support/TestHome.h"

namespace mirvale::test {

// The second byte of both characters is that of a backslash.
inline const std::string AWKWARD = "表ソ";
inline const std::string AWKWARD_932 = "\x95\x5C\x83\x5C";

// A Tuesday.
constexpr SYSTEMTIME SOME_TIME{
    .nYear = 2017, .nMonth = 3, .nWeekday = 2, .nDay = 21, .nHour = 9, .nMinute = 5, .nSecond = 7};

inline Path DataFile() {
    return TestHome() / "data";
}

inline std::string Int(std::int64_t value, int size = 4) {
    std::string bytes;
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i));
    return bytes;
}

inline std::string Field(std::string bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

inline std::string Repeat(const std::string& text, int count) {
    std::string repeated;
    while (count-- > 0) repeated += text;
    return repeated;
}

}  // namespace mirvale::test
