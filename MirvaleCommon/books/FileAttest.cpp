/*
 * Stores attestation records as lists within lists: a record holds values and entries, and an
 * entry holds bytes. Writing clips the inner lists to their limits, and reading treats a larger
 * count as damage, so whatever Save() writes stays within what Load() accepts.
 */
#include "MirvaleCommon/books/FileAttest.h"

#include <functional>

#include "MirvaleCommon/books/BinaryLists.h"

namespace mirvale {
namespace {

constexpr Text MAGIC = "MirvaleAttest";
constexpr std::size_t MAGIC_FIELD = 32;
constexpr std::int32_t VERSION = 1;

template <class Element>
std::span<const Element> AtMost(std::size_t limit, const std::vector<Element>& elements) {
    // A view of the vector, not a copy. Of six values with a limit of four, WriteList sees just
    // the first four.
    return std::span(elements).first(std::min(limit, elements.size()));
}

void WriteEntry(CByteWriter& out, const T_ATTEST_ENTRY& entry) {
    for (const std::uint16_t word : entry.wAttest) out.U16(word);
    WriteList(out, AtMost(T_ATTEST_ENTRY::MAX_DATA, entry.byAttestData), std::mem_fn(&CByteWriter::U8));
}

void WriteRecord(CByteWriter& out, std::int32_t number, const T_ATTEST_DATA& data) {
    out.I32(number).I32(data.nAttestValueA).I32(data.nAttestValueB);
    WriteList(out, AtMost(T_ATTEST_DATA::MAX_VALUES, data.nAttestValue), std::mem_fn(&CByteWriter::I32));
    WriteList(out, AtMost(T_ATTEST_DATA::MAX_ENTRIES, data.stAttestEntry), WriteEntry);
}

// A count beyond `limit` fails the reader.
template <class Read>
auto ReadAtMost(std::size_t limit, CByteReader& in, Read read) {
    const std::size_t count = in.U32();
    // Failing the reader also keeps the loop below from running, so a damaged count cannot make
    // the list grow.
    if (count > limit) in.Fail();
    std::vector<decltype(read(in))> elements;
    while (in.Ok() && elements.size() < count) elements.push_back(read(in));
    return elements;
}

T_ATTEST_ENTRY ReadEntry(CByteReader& in) {
    // Braced initializers are evaluated in order, so the four words are read one after another,
    // before the data.
    return {.wAttest = {in.U16(), in.U16(), in.U16(), in.U16()},
            .byAttestData = ReadAtMost(T_ATTEST_ENTRY::MAX_DATA, in, std::mem_fn(&CByteReader::U8))};
}

T_ATTEST_DATA ReadRecord(CByteReader& in) {
    return {.nAttestNo = in.I32(),
            .nAttestValueA = in.I32(),
            .nAttestValueB = in.I32(),
            .nAttestValue = ReadAtMost(T_ATTEST_DATA::MAX_VALUES, in, std::mem_fn(&CByteReader::I32)),
            .stAttestEntry = ReadAtMost(T_ATTEST_DATA::MAX_ENTRIES, in, ReadEntry)};
}

}  // namespace

bool CFileAttest::Save(const Path& path) const {
    CByteWriter out;
    out.FixedString(MAGIC, MAGIC_FIELD).I32(VERSION).U32(m_arrData.size());
    std::int32_t number = 0;
    // The number is raised before its use, so the first record gets 1 and nAttestNo is not
    // consulted.
    for (const T_ATTEST_DATA& data : m_arrData) WriteRecord(out, ++number, data);
    return WriteFileAtomically(path, out.View());
}

bool CFileAttest::Load(const Path& path) {
    Init();
    // A file that cannot be read becomes empty content, which then fails at the comparison with
    // MAGIC.
    const Bytes content = ReadFile(path).value_or(Bytes());
    CByteReader in(content);
    return in.FixedString(MAGIC_FIELD) == MAGIC && in.I32() == VERSION && ReadList(in, m_arrData, ReadRecord) &&
           in.Ok();
}

}  // namespace mirvale
