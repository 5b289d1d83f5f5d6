/*
 * Splits lines into columns and builds them field by field, cleaning each text before it is joined
 * on.
 */
#include "MirvaleCommon/books/Csv.h"

#include <algorithm>

#include "shared/Strings.h"

namespace mirvale {

CColumns SplitCsvLine(Text line) {
    return CColumns(SplitQuotedString(line, ','));
}

CCsvLine& CCsvLine::Quoted(Text text, std::size_t maxBytes) {
    return Field('"' + Harmless(text, maxBytes) + '"');
}

CCsvLine& CCsvLine::Bare(Text text, std::size_t maxBytes) {
    const std::string field = Harmless(text, maxBytes);
    return field.find_first_of(",\n") == Text::npos ? Field(field) : Quoted(field);
}

std::string CCsvLine::Harmless(Text text, std::size_t maxBytes) const {
    const Text lineBreak = m_reader == Continuation::WithLineEnd ? LINE_END : " ";
    // Cut last, because a line break may grow to two bytes.
    std::string field(CutToCp932Size(ReplaceLineBreaks(text, lineBreak), maxBytes));
    // The cut can fall between the two bytes of a line end, and the lone first half must go.
    if (field.ends_with('\r')) field.pop_back();
    std::ranges::replace(field, '"', ' ');
    return field;
}

CCsvLine& CCsvLine::Field(Text field) {
    // The exchange yields the old flag, so the first field gets no separator, even when it was
    // empty.
    if (std::exchange(m_bStarted, true)) m_strLine += m_separator;
    m_strLine += field;
    return *this;
}

}  // namespace mirvale
