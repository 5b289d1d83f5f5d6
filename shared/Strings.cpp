#include "shared/Strings.h"

#include <algorithm>

namespace mirvale {

std::vector<std::string> SplitQuotedString(Text text, char delimiter) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            fields.back() += ' ';
        } else if (c == delimiter && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    for (std::string& field : fields) field = std::string(Trim(field));
    return fields;
}

std::string StripCrLfTab(Text text) {
    std::string stripped(text);
    std::erase_if(stripped, [](char c) { return c == '\r' || c == '\n' || c == '\t'; });
    return stripped;
}

bool IsStringInArray(Text text, std::span<const std::string> array) {
    return std::ranges::find(array, text) != array.end();
}

}  // namespace mirvale
