/*
 * Keeps a partner's conversation in a text file in code page 932 and hands it back line by line.
 * Append writes an entry to the end until the file would pass its limit, and then
 * MakeRoomAndAppend rewrites it with the newest entries alone. NextEntry and ParseLine both rest
 * on one rule that Append upholds: the first line of an entry holds tabs, and a line that goes on
 * a text holds none.
 */
#include "Mirvale2Vesperin/dialogs/ChatLog.h"

#include <algorithm>
#include <filesystem>

#include "MirvaleCommon/books/LineFile.h"
#include "shared/Paths.h"
#include "shared/Settings.h"
#include "shared/Strings.h"

namespace mirvale {
namespace {

ChatLogLine ParseLine(Text line) {
    std::vector<std::string> fields = SplitQuotedString(line, '\t');
    // A line without a tab splits into one field and goes on the text of the entry above, so
    // speaker and time stay empty.
    if (fields.size() == 1) return {.text = StripCrLfTab(line)};
    return {.speaker = LeadingInt(fields[0]) == 0 ? Speaker::User : Speaker::Partner,
            .time = std::move(fields[1]),
            .text = fields.size() > 2 ? std::optional(std::move(fields[2])) : std::nullopt};
}

// Where the first entry at or after `from` begins: at a line that holds a tab, which no line that goes on a text has.
std::size_t NextEntry(Text log, std::size_t from) {
    // The search starts one before `from`, so an entry that begins exactly there is kept. In
    // "0\ta\tb\n1\tc\td\n" both 3 and 6 lead to 6. Without a further line break the result is the
    // log's end.
    std::size_t line = from == 0 ? 0 : std::min(log.find('\n', from - 1), log.size() - 1) + 1;
    while (line < log.size()) {
        const std::size_t end = std::min(log.find('\n', line), log.size());
        if (log.substr(line, end - line).find('\t') != Text::npos) return line;
        line = end + 1;
    }
    return log.size();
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
    // Encoded before it is measured, because the limit counts the file's bytes.
    const std::string encoded = ToCp932(entry.append(LINE_END));
    std::error_code error;
    // A size that can't be read, as when there is no file yet, leads to the plain append.
    if (const std::uintmax_t size = std::filesystem::file_size(m_path, error);
        !error && size + encoded.size() > MAX_CHAT_LOG_SIZE) {
        return MakeRoomAndAppend(encoded);
    }
    AppendToFile(m_path, AsBytes(encoded));
}

void CChatLog::MakeRoomAndAppend(Text entry) const {
    const std::optional<Bytes> old = ReadFile(m_path);
    if (!old) return;
    const Text log = AsChars(*old);
    // An entry of 100 bytes leaves room for 786432 - 100 = 786332 bytes of old log. An entry
    // larger than the trimmed size leaves none, and the subtraction must not wrap.
    const std::size_t room = TRIMMED_CHAT_LOG_SIZE > entry.size() ? TRIMMED_CHAT_LOG_SIZE - entry.size() : 0;
    const std::size_t kept = NextEntry(log, log.size() > room ? log.size() - room : 0);
    std::string content(log.substr(kept));
    WriteFileAtomically(m_path, AsBytes(content.append(entry)));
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
