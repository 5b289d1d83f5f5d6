// An ini file, read once. Sections and keys match without case; a value is the rest of its line.
#pragma once

#include <string>
#include <vector>

#include "platform/Files.h"

namespace mirvale {

class CIniFile {
public:
    // A missing file has no values.
    explicit CIniFile(const Path& path);

    // For a file whose encoding the caller knows.
    static CIniFile FromText(Text content);

    std::string Get(Text section, Text key, Text fallback = {}) const;

private:
    CIniFile() = default;
    void Parse(Text content);

    struct Entry {
        std::string section, key, value;
    };
    std::vector<Entry> m_listEntry;
};

// Changes or adds one value in the lines of an ini file and leaves the other lines alone. `value` is a single line.
void SetIniValue(std::vector<std::string>& lines, Text section, Text key, Text value);

}  // namespace mirvale
