// The 128-bit names of classes, interfaces and type libraries.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Text.h"

namespace mirvale::com {

struct GUID {
    std::uint32_t first = 0;
    std::uint16_t second = 0;
    std::uint16_t third = 0;
    std::array<std::uint8_t, 8> rest{};

    bool operator==(const GUID&) const = default;
};

// Takes the form that ToText() gives, in either case.
constexpr std::optional<GUID> ParseGuid(Text text) {
    constexpr Text FORM = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
    if (text.size() != FORM.size()) return std::nullopt;

    std::array<std::uint64_t, 2> halves{};
    for (std::size_t i = 0, digits = 0; i < FORM.size(); ++i) {
        if (FORM[i] != 'x') {
            if (text[i] != FORM[i]) return std::nullopt;
            continue;
        }
        const std::size_t value =
            std::min(Text("0123456789ABCDEF").find(text[i]), Text("0123456789abcdef").find(text[i]));
        if (value == Text::npos) return std::nullopt;
        std::uint64_t& half = halves[digits++ / 16];
        half = half << 4 | value;
    }

    GUID guid{static_cast<std::uint32_t>(halves[0] >> 32), static_cast<std::uint16_t>(halves[0] >> 16),
              static_cast<std::uint16_t>(halves[0])};
    for (int shift = 64; std::uint8_t & byte : guid.rest) byte = static_cast<std::uint8_t>(halves[1] >> (shift -= 8));
    return guid;
}

// A malformed constant does not compile.
consteval GUID Guid(Text text) {
    return ParseGuid(text).value();
}

// Upper case, with braces.
std::string ToText(const GUID& guid);

}  // namespace mirvale::com
