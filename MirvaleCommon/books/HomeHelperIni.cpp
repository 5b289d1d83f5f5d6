/*
 * Reads or changes one ini value at a time by going through the whole file on each call, so
 * nothing is cached between calls. CFileHomeHelperGroup is the same pair of functions with a fixed
 * section and key.
 */
#include "MirvaleCommon/books/HomeHelperIni.h"

#include "MirvaleCommon/books/LineFile.h"
#include "platform/IniFile.h"
#include "shared/Paths.h"

namespace mirvale {
namespace {

constexpr Text GROUP_SECTION = "HOMEHELPER";
constexpr Text GROUP_KEY = "GROUP";

}  // namespace

std::string ReadHomeHelperIni(const Path& ini, Text section, Text key, std::size_t maxBytes) {
    const std::string content = FromCp932(AsChars(ReadFile(ini).value_or(Bytes())));
    return std::string(CutToCp932Size(CIniFile::FromText(content).Get(section, key), maxBytes));
}

bool WriteHomeHelperIni(const Path& ini, Text section, Text key, Text value) {
    // A file that cannot be read would lose its other values.
    std::optional<Lines> lines = PathIsMissing(ini) ? Lines() : ReadLines(ini);
    if (!lines) return false;
    // A line break left in the value would start a new line of the ini file, and the rest would no
    // longer belong to this key.
    SetIniValue(*lines, section, key, ToCp932(ReplaceLineBreaks(value, " ")));
    return WriteLines(ini, *lines);
}

std::string CFileHomeHelperGroup::GetGroup() const {
    return ReadHomeHelperIni(m_path, GROUP_SECTION, GROUP_KEY);
}

bool CFileHomeHelperGroup::SetGroup(Text group) const {
    return WriteHomeHelperIni(m_path, GROUP_SECTION, GROUP_KEY, group);
}

}  // namespace mirvale
