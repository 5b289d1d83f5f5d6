/*
 * Converts workers and kinds of work to CSV lines and back, for the CItemFile lists that store
 * them; each text is cut to the same limit in both directions.
 */
#include "MirvaleCommon/books/HomeHelperSettings.h"

#include "MirvaleCommon/books/Csv.h"

namespace mirvale {
namespace {

constexpr Continuation READER = Continuation::WithLineEnd;

// Both record types share these numbers; a worker's line has no TEXT column.
enum Column { ID, NAME, TEXT };
constexpr std::size_t MAX_ID = 32;
constexpr std::size_t MAX_NAME = 64;
constexpr std::size_t MAX_TEXT = 128;

}  // namespace

std::string T_HOMEHELPER_WORKER_SETTING::ToLine() const {
    return CCsvLine(READER).Bare(szWorkerId, MAX_ID).Quoted(szWorkerName, MAX_NAME).Release();
}

T_HOMEHELPER_WORKER_SETTING T_HOMEHELPER_WORKER_SETTING::FromLine(Text line) {
    const CColumns columns = SplitCsvLine(line);
    // The braces fill the members in the order of their declaration, so that order must match the
    // columns here.
    return {columns.String(ID, MAX_ID), columns.String(NAME, MAX_NAME)};
}

std::string T_HOMEHELPER_ITEM_SETTING::ToLine() const {
    CCsvLine line(READER);
    line.Bare(szSettingId, MAX_ID).Quoted(szSettingName, MAX_NAME).Quoted(szSettingText, MAX_TEXT);
    return line.Release();
}

T_HOMEHELPER_ITEM_SETTING T_HOMEHELPER_ITEM_SETTING::FromLine(Text line) {
    const CColumns columns = SplitCsvLine(line);
    return {columns.String(ID, MAX_ID), columns.String(NAME, MAX_NAME), columns.String(TEXT, MAX_TEXT)};
}

}  // namespace mirvale
