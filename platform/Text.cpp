/*
 * Converts between UTF-8 and code page 932 through iconv, and holds small helpers to trim,
 * compare, read numbers and format. ASCII text is copied as it is; other text goes through a
 * converter that each thread keeps for each direction. Cutting to a size measures with the same
 * conversion, so its count agrees with what ToCp932 writes.
 */
#include "platform/Text.h"

#include <iconv.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace mirvale {
namespace {

constexpr Text WHITE_SPACE = " \t\n\v\f\r";

bool IsAscii(Text text) {
    return std::ranges::all_of(text, [](unsigned char byte) { return byte < 0x80; });
}

// `text` must not be empty. The result is at least 1, even for a stray continuation byte, so the
// loops that advance by it come to an end.
std::size_t FirstCharacterSize(Text text) {
    const auto isContinuation = [](unsigned char byte) { return (byte & 0xC0) == 0x80; };
    if (static_cast<unsigned char>(text.front()) < 0x80) return 1;
    return std::find_if_not(text.begin() + 1, text.end(), isContinuation) - text.begin();
}

class CConverter {
public:
    CConverter(const char* to, const char* from) : m_handle(iconv_open(to, from)) {}
    CConverter(const CConverter&) = delete;
    CConverter& operator=(const CConverter&) = delete;
    ~CConverter() { iconv_close(m_handle); }

    // `badSize` tells how many bytes at the start of the rest one '?' stands for.
    std::string Convert(Text input, std::size_t (*badSize)(Text)) {
        constexpr std::size_t MOST_GROWTH = 3;  // A half-width kana: one byte there, three in UTF-8.
        std::string output(input.size() * MOST_GROWTH, '\0');
        char* out = output.data();
        std::size_t outLeft = output.size();
        while (!input.empty()) {
            char* in = const_cast<char*>(input.data());
            std::size_t inLeft = input.size();
            // iconv stops at the first bytes it cannot convert and moves the pointers and counts
            // past what is done, so its result is not needed. A four-byte emoji between two
            // letters becomes one '?' on the way to CP932, and the loop goes on with the second
            // letter.
            iconv(m_handle, &in, &inLeft, &out, &outLeft);
            input.remove_prefix(input.size() - inLeft);
            if (input.empty()) break;
            *out++ = '?';
            --outLeft;
            input.remove_prefix(badSize(input));
        }
        output.resize(output.size() - outLeft);
        return output;
    }

private:
    iconv_t m_handle;
};

}  // namespace

std::string ToCp932(Text text) {
    if (IsAscii(text)) return std::string(text);
    // Two threads must not use one iconv handle at the same time.
    thread_local CConverter converter("CP932", "UTF-8");
    return converter.Convert(text, FirstCharacterSize);
}

std::string ToCp932(Text text, std::size_t maxBytes) {
    return ToCp932(CutToCp932Size(text, maxBytes));
}

std::string FromCp932(std::string_view bytes) {
    if (IsAscii(bytes)) return std::string(bytes);
    thread_local CConverter converter("UTF-8", "CP932");
    return converter.Convert(bytes, [](Text) { return std::size_t{1}; });
}

Text CutToCp932Size(Text text, std::size_t maxBytes) {
    // No character is longer in code page 932 than in UTF-8.
    if (text.size() <= maxBytes) return text;
    std::size_t end = 0;
    // With 4 bytes allowed, "a" and two kana use 1, 3, then 5: `end` stays at 4, the UTF-8 size of
    // "a" and the first kana.
    for (std::size_t used = 0; end < text.size();) {
        const Text character = text.substr(end, FirstCharacterSize(text.substr(end)));
        used += Cp932Size(character);
        if (used > maxBytes) break;
        end += character.size();
    }
    return text.substr(0, end);
}

std::size_t Cp932Size(Text text) {
    return ToCp932(text).size();
}

Text Trim(Text text) {
    const std::size_t first = text.find_first_not_of(WHITE_SPACE);
    if (first == Text::npos) return {};
    return text.substr(first, text.find_last_not_of(WHITE_SPACE) - first + 1);
}

int LeadingInt(Text text) {
    const long long value = std::strtoll(std::string(text).c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

bool EqualsNoCase(Text a, Text b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    return std::ranges::equal(a, b, {}, lower, lower);
}

std::string Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // This pass only measures. It uses up the argument list, so the second pass has to start it
    // again. A negative size, an error, gives an empty string.
    const int size = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);

    std::string text(std::max(size, 0), '\0');
    va_start(arguments, format);
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return text;
}

}  // namespace mirvale
