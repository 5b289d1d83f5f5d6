// Text is UTF-8 inside the system and code page 932 on the wire and in files. Any thread may call these.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mirvale {

using Text = std::string_view;

// A character that the code page lacks becomes '?'.
std::string ToCp932(Text text);

// As above, but of at most `maxBytes` bytes and cut between characters.
std::string ToCp932(Text text, std::size_t maxBytes);

// A byte that is no character becomes '?'.
std::string FromCp932(std::string_view bytes);

// The longest start of `text` that takes at most `maxBytes` bytes in code page 932; still UTF-8.
Text CutToCp932Size(Text text, std::size_t maxBytes);

std::size_t Cp932Size(Text text);

constexpr bool IsCp932LeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Without the ASCII white space at both ends.
Text Trim(Text text);

// The decimal number that `text` starts with, after white space and a sign; 0 when there is none.
int LeadingInt(Text text);

// Compares ASCII letters without their case.
bool EqualsNoCase(Text a, Text b);

// printf into a string.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);

}  // namespace mirvale
