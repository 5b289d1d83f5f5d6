// The ini files of the home-helper service. They are in code page 932, like its lists. Any thread.
#pragma once

#include "platform/Files.h"

namespace mirvale {

// In code page 932 bytes: as much of a value as the terminals read.
inline constexpr std::size_t MAX_INI_VALUE = 255;

// Empty when the file or the value is missing.
std::string ReadHomeHelperIni(const Path& ini, Text section, Text key, std::size_t maxBytes = MAX_INI_VALUE);

// Keeps the rest of the file. A line break in the value becomes a blank.
bool WriteHomeHelperIni(const Path& ini, Text section, Text key, Text value);

// The group that a terminal belongs to.
class CFileHomeHelperGroup {
public:
    explicit CFileHomeHelperGroup(Path ini) : m_path(std::move(ini)) {}

    std::string GetGroup() const;
    bool SetGroup(Text group) const;

private:
    Path m_path;
};

}  // namespace mirvale
