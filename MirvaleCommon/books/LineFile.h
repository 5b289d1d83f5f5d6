// The text files of this library: lines in code page 932, each ended by CR LF. Any thread.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace mirvale {

inline constexpr Text LINE_END = "\r\n";

// Records without their line ends, in the bytes of the file: a line that nobody changes is written back as it came.
using Lines = std::vector<std::string>;

// What happens to a line that ends between double quotes.
enum class Continuation {
    None,         // it is a record like any other
    Direct,       // the next line is appended
    WithLineEnd,  // CR LF and the next line are appended
};

bool IsQuoteBalanced(Text text);

Lines SplitLines(ByteView content, Continuation continuation = Continuation::None);
std::optional<Lines> ReadLines(const Path& path, Continuation continuation = Continuation::None);

// Without those that start with "#".
Lines WithoutComments(Lines lines);

// None when `count` is 0 or less.
std::span<const std::string> LastLines(const Lines& lines, int count);

// On a failure the old file stays as it was. Where records continue, one that a damaged file left with an open quote is
// closed, or it would swallow those written behind it.
bool WriteLines(const Path& path, std::span<const std::string> lines, Continuation reader = Continuation::None);

// `text` with `replacement` for each CR LF, CR or LF, and ended at a 0 byte as every reader would end it.
std::string ReplaceLineBreaks(Text text, Text replacement);

}  // namespace mirvale
