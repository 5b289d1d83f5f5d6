/*
 * Converts a tree entry to and from its fixed record of 100 bytes, in which flags take four bytes
 * each.
 */
#include "MirvaleCommon/books/BookEntry.h"

namespace mirvale {
namespace {

constexpr std::size_t NAME_FIELD = 68;

}  // namespace

// The initializers in braces run from left to right, so their order is the order of the fields in
// the file and must match WriteBookEntry.
T_BOOK_ENTRY ReadBookEntry(CByteReader& in) {
    return {.nParentNo = in.I32(),
            .nNo = in.U32(),
            .bVisible = in.I32() != 0,
            .szName = in.FixedString(NAME_FIELD),
            .bFolder = in.I32() != 0,
            .bGroup = in.I32() != 0,
            .nRefNo = in.U32(),
            .nFolderNo = in.I32(),
            .nSpare = in.I32()};
}

void WriteBookEntry(CByteWriter& out, const T_BOOK_ENTRY& entry) {
    out.I32(entry.nParentNo).U32(entry.nNo).I32(entry.bVisible).FixedString(entry.szName, NAME_FIELD);
    out.I32(entry.bFolder).I32(entry.bGroup).U32(entry.nRefNo).I32(entry.nFolderNo).I32(entry.nSpare);
}

}  // namespace mirvale
