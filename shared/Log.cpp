/*
 * Appends timed, tab-separated lines to the log and drops the oldest beyond a limit. WriteLogOPE
 * and WriteLogERR join their fields and pass them to WriteLogLine, which puts the text on one
 * line, converts it to code page 932 and trims the file before appending.
 */
#include "shared/Log.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Folders.h"
#include "shared/SiteConfig.h"

namespace mirvale {
namespace {

// A smaller limit is raised to this, so a maxLines of 3 keeps 10.
constexpr int FEWEST_LINES = 10;

// Counts line feeds from the end: with a count of 2, "a\nb\nc\n" gives "b\nc\n", cut after the
// third.
std::string_view LastLines(std::string_view content, int count) {
    int lineFeeds = 0;
    for (std::size_t end = content.size(); end > 0; --end) {
        if (content[end - 1] == '\n' && ++lineFeeds > count) return content.substr(end);
    }
    return content;
}

// Peers' names and addresses are logged; a line break in one must not start a line of their making.
std::string OnOneLine(Text text) {
    std::string line(text);
    std::ranges::replace_if(
        line, [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

// An absent field leaves no tab, while an empty one keeps its column.
std::string JoinFields(std::initializer_list<std::optional<Text>> fields) {
    std::string text;
    for (const std::optional<Text>& field : fields) {
        if (field) text.append(text.empty() ? "" : "\t").append(*field);
    }
    return text;
}

}  // namespace

bool WriteLogLine(Text text, const LogTarget& target) {
    if (GetEnableLogFile() == 0) return false;
    const int maxLines = std::max(target.maxLines > 0 ? target.maxLines : GetLogFileMaxCount(), FEWEST_LINES);
    const std::string time = FormatLocalTime(SystemClock().WallTime(), "%Y/%m/%d %H:%M:%S");
    const std::string line = ToCp932(time + '\t' + OnOneLine(text) + "\r\n");

    CLockedFile file(GetLogFilePath(target.fileName));
    if (const std::optional<Bytes> content = file.Read()) {
        // One line fewer than the limit, to make room for the new one. `kept` points into
        // `content`.
        const std::string_view kept = LastLines(AsChars(*content), maxLines - 1);
        if (kept.size() < content->size()) file.Rewrite(AsBytes(kept));
    }
    file.Append(AsBytes(line));
    return true;
}

void WriteLogOPE(Text screen, Text operation, int number, const LogTarget& target) {
    // Named because the field only views it.
    const std::string digits = std::to_string(number);
    WriteLogLine(JoinFields({"OPE", screen, operation, number == -1 ? std::nullopt : std::optional<Text>(digits)}),
                 target);
}

void WriteLogERR(Text where, Text step, Text message, std::optional<Text> detail, const LogTarget& target) {
    WriteLogLine(JoinFields({"ERR", where, step, message, detail}), target);
}

Path GetLogFilePath(Text fileName) {
    std::string name = fileName.empty() ? GetLogFileName() : std::string(fileName);
    if (name.empty()) name = ExecutablePath().stem().string() + ".log";
    return DocumentsFolder() / name;
}

}  // namespace mirvale
