// The lines of the comma-separated files. They know quoted fields but no way to write a quote itself. Any thread.
#pragma once

#include "MirvaleCommon/books/Columns.h"
#include "MirvaleCommon/books/LineFile.h"

namespace mirvale {

CColumns SplitCsvLine(Text line);

// Builds a line in which no text can spill into another field or record: a double quote becomes a blank, and so does a
// line break unless the file's reader puts it back.
class CCsvLine {
public:
    static constexpr std::size_t ANY_SIZE = Text::npos;

    explicit CCsvLine(Continuation reader, Text separator = ",") : m_reader(reader), m_separator(separator) {}

    CCsvLine& Number(int value) { return Field(std::to_string(value)); }
    CCsvLine& Time(const SYSTEMTIME& time) { return Field(FormatSystemTime(time)); }

    // Both cut the text to `maxBytes` bytes of code page 932. A bare text is quoted too when it would split otherwise.
    CCsvLine& Quoted(Text text, std::size_t maxBytes = ANY_SIZE);
    CCsvLine& Bare(Text text, std::size_t maxBytes = ANY_SIZE);

    std::string Release() { return std::move(m_strLine); }

private:
    std::string Harmless(Text text, std::size_t maxBytes) const;
    CCsvLine& Field(Text field);

    Continuation m_reader;
    Text m_separator;
    bool m_bStarted = false;
    std::string m_strLine;
};

}  // namespace mirvale
