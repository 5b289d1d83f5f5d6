// Enciphers a short text with the site's string key. Any thread.
#pragma once

#include <string>

#include "platform/Text.h"

namespace mirvale {

class CMedBlowfish {
public:
    // In code page 932 bytes.
    static constexpr std::size_t MAX_TEXT = 255;

    // The text, filled with zeros to whole blocks and enciphered, in upper-case hexadecimal digits.
    // A text that is too long is refused. `result` is empty after a failure.
    static bool EncordString(Text text, std::string& result);
};

}  // namespace mirvale
