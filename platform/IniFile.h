// A hand-written ini file, read once. Sections and keys match without case; a value is the rest of its line.
#pragma once

#include <string>
#include <vector>

#include "platform/Files.h"

namespace mirvale {

class CIniFile {
public:
    // A missing file has no values.
    explicit CIniFile(const Path& path);

    std::string Get(Text section, Text key, Text fallback = {}) const;

private:
    struct Entry {
        std::string section, key, value;
    };
    std::vector<Entry> m_listEntry;
};

}  // namespace mirvale
