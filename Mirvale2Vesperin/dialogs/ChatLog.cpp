#include "Mirvale2Vesperin/dialogs/ChatLog.h"

#include <algorithm>

#include "MirvaleCommon/books/LineFile.h"
#include "shared/Paths.h"
#include "shared/Settings.h"
#include "shared/Strings.h"

namespace mirvale {
namespace {

ChatLogLine ParseLine(Text line) {
    std::vector<std::string> fields = SplitQuotedString(line, '\t');
    if (fields.size() == 1) return {.text = StripCrLfTab(line)};
    return {.speaker = LeadingInt(fields[0]) == 0 ? Speaker::User : Speaker::Partner,
            .time = std::move(fields[1]),
            .text = fields.size() > 2 ? std::optional(std::move(fields[2])) : std::nullopt};
}

}  // namespace

CChatLog::CChatLog(Text partnerAddress) {
    std::string name(partnerAddress);
    std::ranges::replace(name, '@', '_');
    m_path = GetChatLogPath(GetDataFolderPath(), name);
}

void CChatLog::Append(Speaker speaker, Text time, Text text) const {
    std::string entry = Format("%d\t", static_cast<int>(speaker)).append(time).append("\t");
    for (const char c : text) {
        if (c == '\n') {
            entry += LINE_END;
        } else {
            // With a line break and tabs a partner could write an entry in the user's name.
            entry += c == '\t' ? ' ' : c;
        }
    }
    AppendToFile(m_path, AsBytes(ToCp932(entry.append(LINE_END))));
}

std::vector<ChatLogLine> CChatLog::Read() const {
    std::vector<ChatLogLine> lines;
    for (const std::string& line : ReadLines(m_path).value_or(Lines())) lines.push_back(ParseLine(FromCp932(line)));
    return lines;
}

void CChatLog::Delete() const {
    RemoveFile(m_path);
}

}  // namespace mirvale
