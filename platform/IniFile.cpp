#include "platform/IniFile.h"

#include <QStringDecoder>

#include <sstream>

namespace mirvale {
namespace {

// Editors here save UTF-8, but a site may hand out one file in code page 932 to all its terminals.
std::string Decode(std::string_view bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(QByteArrayView(bytes.data(), std::ssize(bytes)));
    return utf8.hasError() ? FromCp932(bytes) : text.toStdString();
}

Text Unquote(Text value) {
    const bool quoted = value.size() >= 2 && value.starts_with('"') && value.ends_with('"');
    return quoted ? value.substr(1, value.size() - 2) : value;
}

// These two take a trimmed line.
std::optional<Text> SectionOf(Text line) {
    if (!line.starts_with('[')) return std::nullopt;
    return Trim(line.substr(1, line.find(']') - 1));
}

std::optional<Text> KeyOf(Text line) {
    const std::size_t equals = line.find('=');
    if (line.starts_with(';') || equals == Text::npos) return std::nullopt;
    return Trim(line.substr(0, equals));
}

}  // namespace

CIniFile::CIniFile(const Path& path) {
    if (const std::optional<Bytes> content = ReadFile(path)) Parse(Decode(AsChars(*content)));
}

CIniFile CIniFile::FromText(Text content) {
    CIniFile file;
    file.Parse(content);
    return file;
}

void CIniFile::Parse(Text content) {
    std::istringstream lines{std::string(content)};
    std::string section;
    for (std::string rawLine; std::getline(lines, rawLine);) {
        const Text line = Trim(rawLine);
        if (const std::optional<Text> name = SectionOf(line)) {
            section = *name;
        } else if (const std::optional<Text> key = KeyOf(line)) {
            const Text value = Unquote(Trim(line.substr(line.find('=') + 1)));
            m_listEntry.push_back({section, std::string(*key), std::string(value)});
        }
    }
}

std::string CIniFile::Get(Text section, Text key, Text fallback) const {
    for (const Entry& entry : m_listEntry) {
        if (EqualsNoCase(entry.section, section) && EqualsNoCase(entry.key, key)) return entry.value;
    }
    return std::string(fallback);
}

void SetIniValue(std::vector<std::string>& lines, Text section, Text key, Text value) {
    const std::string entry = std::string(key).append("=").append(value);
    bool inSection = false;
    std::optional<std::size_t> sectionEnd;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Text line = Trim(lines[i]);
        if (const std::optional<Text> name = SectionOf(line)) {
            inSection = EqualsNoCase(*name, section);
        } else if (inSection && EqualsNoCase(KeyOf(line).value_or(""), key)) {
            lines[i] = entry;
            return;
        }
        if (inSection && !line.empty()) sectionEnd = i + 1;
    }
    if (!sectionEnd) lines.push_back(std::string("[").append(section).append("]"));
    lines.insert(lines.begin() + sectionEnd.value_or(lines.size()), entry);
}

}  // namespace mirvale
