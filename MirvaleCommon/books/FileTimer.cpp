/*
 * Handles two kinds of CSV line through the one inherited list: timer records, spread over month
 * files, and edit definitions in a file of their own. CMonthFileSet turns the base path into the
 * month files, and a locked file is used to read or append to them. AddItemSave() goes straight to
 * the file, whereas Update() loads a month into the list, changes one line and writes the whole
 * list back. GetItem() therefore fits only after Load() or Update(), and GetEditItem() only while
 * the list holds definitions.
 */
#include "MirvaleCommon/books/FileTimer.h"

#include "MirvaleCommon/books/BusyFile.h"
#include "MirvaleCommon/books/Csv.h"
#include "MirvaleCommon/books/MonthFiles.h"
#include "shared/Paths.h"

namespace mirvale {
namespace {

using IfMissing = CLockedFile::IfMissing;

constexpr Continuation READER = Continuation::Direct;

// TIMER_COLUMNS is the count, 8, because ID starts at 0. Load() compares it with the first record,
// so a new column belongs before it.
enum TimerColumn { ID, NAME, START, END, TARGET, TEXT, VALUE, DONE, TIMER_COLUMNS };
enum EditColumn { EDIT_ID, EDIT_NAME, EDIT_VALUE1, EDIT_TEXT1, EDIT_WEEKDAY, EDIT_TEXT2, EDIT_VALUE2, EDIT_TEXT3 };

// A file that did not open and one that could not be read give the same empty result.
std::optional<Lines> RecordsOf(std::optional<CLockedFile>& file) {
    const std::optional<Bytes> content = file ? file->Read() : std::nullopt;
    return content ? std::optional(SplitLines(*content, READER)) : std::nullopt;
}

// What a file that was edited by hand, or cut short, needs before a new record can stand by itself.
std::string EndOfLastRecord(Text content) {
    // An open quote would swallow the next record, even after a line break, so it is closed first
    // and then always gets a line end. A balanced text gets a line end only if its last line lacks
    // one; an empty file gets nothing.
    std::string end = IsQuoteBalanced(content) ? "" : "\"";
    if (!end.empty() || (!content.empty() && !content.ends_with('\n'))) end += LINE_END;
    return end;
}

// Columns beyond the end of a short line leave the item's values alone: a line of three columns
// sets the number, the name and nEditValue1, and nEditValue2 keeps its -1. A column that is
// present but empty still overrides.
void OverrideFrom(const CColumns& columns, _TIMER_EDIT_ITEM& item) {
    const auto number = [&](EditColumn column, std::int32_t& value) {
        if (column < columns.Count()) value = columns.Number(column);
    };
    const auto text = [&](EditColumn column, std::string& value) {
        if (column < columns.Count()) value = columns.String(column);
    };
    number(EDIT_ID, item.nEditId);
    text(EDIT_NAME, item.strEditName);
    number(EDIT_VALUE1, item.nEditValue1);
    text(EDIT_TEXT1, item.strEditText1);
    number(EDIT_WEEKDAY, item.nEditWeekday);
    text(EDIT_TEXT2, item.strEditText2);
    number(EDIT_VALUE2, item.nEditValue2);
    text(EDIT_TEXT3, item.strEditText3);
}

}  // namespace

std::string T_TIMER_ITEM::ToLine() const {
    CCsvLine line(READER);
    // The number is written as signed and cast back in FromLine(), so 4294967295 is stored as -1
    // and returns unchanged.
    line.Number(static_cast<std::int32_t>(nTimerId)).Quoted(szTimerName, MAX_NAME).Time(stTimerStart).Time(stTimerEnd);
    line.Bare(szTimerTarget, MAX_TARGET).Quoted(szTimerText, MAX_TEXT).Number(nTimerValue).Number(bTimerDone);
    return line.Release();
}

T_TIMER_ITEM T_TIMER_ITEM::FromLine(Text line) {
    const CColumns columns = SplitCsvLine(line);
    return {.nTimerId = static_cast<std::uint32_t>(columns.Number(ID)),
            .szTimerName = columns.String(NAME, MAX_NAME),
            .stTimerStart = columns.Time(START),
            .stTimerEnd = columns.Time(END),
            .szTimerTarget = columns.String(TARGET, MAX_TARGET),
            .szTimerText = columns.String(TEXT, MAX_TEXT),
            .nTimerValue = columns.Number(VALUE),
            .bTimerDone = columns.Number(DONE) != 0};
}

std::optional<Lines> CFileTimer::ReadRecords(const Path& path) const {
    std::optional<CLockedFile> file = OpenBusyFile(path, IfMissing::Fail, m_clock);
    return RecordsOf(file);
}

bool CFileTimer::Load(const Path& base) {
    RemoveAll();
    const std::optional<CMonthFileSet> months = CMonthFileSet::For(base);
    if (!months) return false;
    for (const Path& path : months->Find()) {
        std::optional<Lines> records = ReadRecords(path);
        if (!records) return false;
        // The first record, comment or not, shows whether this is a timer list at all.
        if (records->empty() || SplitCsvLine(records->front()).Count() < TIMER_COLUMNS) continue;
        for (std::string& record : WithoutComments(std::move(*records))) m_arrLine.push_back(std::move(record));
        // Tested only between files, so a month is never taken in part: with 999 lines in the
        // list, the next file is still added whole.
        if (GetCount() >= ENOUGH_LINES) break;
    }
    return true;
}

bool CFileTimer::AddItemSave(const T_TIMER_ITEM& item, const Path& base) const {
    const std::optional<CMonthFileSet> months = CMonthFileSet::For(base);
    if (!months) return false;
    // The start alone picks the file: an item that runs from 31 March to 1 April goes into March.
    // The lock is held from the read to the append, so the ending worked out from the content
    // still fits.
    std::optional<CLockedFile> file =
        OpenBusyFile(months->FileOf(MonthOf(item.stTimerStart)), IfMissing::Create, m_clock);
    if (!file) return false;
    const std::optional<Bytes> content = file->Read();
    // If the content cannot be read, the ending it needs is unknown and nothing is appended.
    return content &&
           file->Append(AsBytes(EndOfLastRecord(AsChars(*content)).append(ToCp932(item.ToLine())).append(LINE_END)));
}

bool CFileTimer::Update(const Path& base, const SYSTEMTIME& start, std::uint32_t timerId, Text target) {
    RemoveAll();
    const std::optional<CMonthFileSet> months = CMonthFileSet::For(base);
    if (!months) return false;
    const Path path = months->FileOf(MonthOf(start));

    // Held until the new file is in place, so that no item is appended to the old one meanwhile.
    std::optional<CLockedFile> file = OpenBusyFile(path, IfMissing::Fail, m_clock);
    // A file that cannot be opened or read leaves the list empty, so the search below finds
    // nothing and the result is false.
    m_arrLine = WithoutComments(RecordsOf(file).value_or(Lines()));
    // As its line keeps it, so that the item of a target with a quote or a line break in it is found as well.
    const std::string kept =
        T_TIMER_ITEM::FromLine(T_TIMER_ITEM{.szTimerTarget = std::string(target)}.ToLine()).szTimerTarget;
    for (int index = 0; std::optional<T_TIMER_ITEM> item = GetItem(index); ++index) {
        // All three must match, and only the first such item is marked.
        if (item->stTimerStart != start || item->nTimerId != timerId || item->szTimerTarget != kept) continue;
        item->bTimerDone = true;
        SetItem(index, *item);
        // A false from here differs from the one below: the item was found, and the list already
        // shows it as done.
        return WriteLines(path, m_arrLine);
    }
    return false;
}

bool CFileTimer::OldFileDelete(const Path& base) const {
    const std::optional<CMonthFileSet> months = CMonthFileSet::For(base);
    if (!months) return false;
    // In January 2017 the limit is 201612, so files of 201611 and earlier go. The result does not
    // tell whether anything was deleted.
    DeleteMonthsBefore(PreviousMonth(m_clock), months->Find("_"));
    return true;
}

int CFileTimer::AddEditItem(const _TIMER_EDIT_ITEM& item) {
    const bool hasWeekday = item.nEditWeekday >= 1 && item.nEditWeekday <= 7;
    CCsvLine line(READER);
    line.Number(item.nEditId).Quoted(item.strEditName).Number(item.nEditValue1).Bare(item.strEditText1);
    // A weekday outside 1 to 7 becomes an empty column rather than none, so the columns after it
    // keep their places.
    line.Bare(hasWeekday ? std::to_string(item.nEditWeekday) : "");
    line.Bare(item.strEditText2).Number(item.nEditValue2).Quoted(item.strEditText3);
    return AddLine(line.Release());
}

std::optional<_TIMER_EDIT_ITEM> CFileTimer::GetEditItem(std::int32_t editId) const {
    std::optional<_TIMER_EDIT_ITEM> item;
    for (const std::string& line : m_arrLine) {
        const CColumns columns = SplitCsvLine(FromCp932(line));
        // The first match starts from the defaults and later ones change that same item, so the
        // loop has to run to the end of the list.
        if (columns.Number(EDIT_ID) == editId) OverrideFrom(columns, item ? *item : item.emplace());
    }
    return item;
}

bool CFileTimer::LoadEdit(const Path& path) {
    // A missing file leaves the list as it was, while one that exists but cannot be read empties
    // it.
    if (!FileExists(path)) return false;
    const std::optional<Lines> records = ReadRecords(path);
    m_arrLine = WithoutComments(records.value_or(Lines()));
    return records.has_value();
}

bool CFileTimer::SaveEdit(const Path& path) const {
    return WriteBusyFile(path, m_arrLine, READER, m_clock);
}

}  // namespace mirvale
