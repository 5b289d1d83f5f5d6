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

}  // namespace

CIniFile::CIniFile(const Path& path) {
    const std::optional<Bytes> content = ReadFile(path);
    if (!content) return;

    std::istringstream lines(Decode(AsChars(*content)));
    std::string section;
    for (std::string rawLine; std::getline(lines, rawLine);) {
        const Text line = Trim(rawLine);
        if (line.starts_with(';')) continue;
        if (line.starts_with('[')) {
            section = Trim(line.substr(1, line.find(']') - 1));
        } else if (const std::size_t equals = line.find('='); equals != Text::npos) {
            m_listEntry.push_back({section, std::string(Trim(line.substr(0, equals))),
                                   std::string(Unquote(Trim(line.substr(equals + 1))))});
        }
    }
}

std::string CIniFile::Get(Text section, Text key, Text fallback) const {
    for (const Entry& entry : m_listEntry) {
        if (EqualsNoCase(entry.section, section) && EqualsNoCase(entry.key, key)) return entry.value;
    }
    return std::string(fallback);
}

}  // namespace mirvale
