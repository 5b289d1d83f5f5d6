#include "MirvaleCommon/books/LineFile.h"

#include <algorithm>

namespace mirvale {
namespace {

// Neither a line end nor a double quote can be the second byte of a character, so the bytes are searched as they are.
Text TakeLine(Text& rest) {
    Text line = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(std::min(line.size() + 1, rest.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

}  // namespace

bool IsQuoteBalanced(Text text) {
    return std::ranges::count(text, '"') % 2 == 0;
}

Lines SplitLines(ByteView content, Continuation continuation) {
    Lines lines;
    bool inQuotes = false;
    for (Text rest = AsChars(content); !rest.empty();) {
        const Text line = TakeLine(rest);
        if (!inQuotes) {
            lines.emplace_back();
        } else if (continuation == Continuation::WithLineEnd) {
            lines.back() += LINE_END;
        }
        lines.back() += line;
        if (continuation != Continuation::None && !IsQuoteBalanced(line)) inQuotes = !inQuotes;
    }
    return lines;
}

std::optional<Lines> ReadLines(const Path& path, Continuation continuation) {
    const std::optional<Bytes> content = ReadFile(path);
    return content ? std::optional(SplitLines(*content, continuation)) : std::nullopt;
}

Lines WithoutComments(Lines lines) {
    std::erase_if(lines, [](Text line) { return line.starts_with('#'); });
    return lines;
}

std::span<const std::string> LastLines(const Lines& lines, int count) {
    return std::span(lines).last(std::min<std::size_t>(lines.size(), std::max(count, 0)));
}

bool WriteLines(const Path& path, std::span<const std::string> lines, Continuation reader) {
    std::string content;
    for (const std::string& line : lines) {
        const bool swallows = reader != Continuation::None && &line != &lines.back() && !IsQuoteBalanced(line);
        content.append(line).append(swallows ? "\"" : "").append(LINE_END);
    }
    return WriteFileAtomically(path, AsBytes(content));
}

std::string ReplaceLineBreaks(Text text, Text replacement) {
    std::string result;
    for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
        if (text.substr(i).starts_with(LINE_END)) continue;
        result += text[i] == '\r' || text[i] == '\n' ? replacement : text.substr(i, 1);
    }
    return result;
}

}  // namespace mirvale
