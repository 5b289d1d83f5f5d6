#include "MirvaleCommon/books/ShorteningBook.h"

#include "MirvaleCommon/books/BinaryLists.h"

namespace mirvale {
namespace {

constexpr Text MAGIC = "MirvaleShorteningBook";
constexpr std::size_t MAGIC_FIELD = 32;
constexpr std::int32_t VERSION = 1;
constexpr std::size_t SHORT_FIELD = 32;
constexpr std::size_t LONG_FIELD = 64;

Bytes Header() {
    return CByteWriter().FixedString(MAGIC, MAGIC_FIELD).I32(VERSION).Release();
}

void WriteRecord(CByteWriter& out, const T_SHORTENING_DATA& data) {
    // In this file a text may fill its field.
    out.I32(data.nShortNo);
    WriteFullField(out, data.szShortText1, SHORT_FIELD);
    WriteFullField(out, data.szShortText2, SHORT_FIELD);
    WriteFullField(out, data.szShortText3, LONG_FIELD);
}

T_SHORTENING_DATA ReadRecord(CByteReader& in) {
    return {.nShortNo = in.I32(),
            .szShortText1 = in.FixedString(SHORT_FIELD),
            .szShortText2 = in.FixedString(SHORT_FIELD),
            .szShortText3 = in.FixedString(LONG_FIELD)};
}

}  // namespace

bool CShorteningBook::Save(const Path& path) const {
    CByteWriter out;
    WriteList(out.Append(Header()), m_arrData, WriteRecord);
    return WriteFileAtomically(path, out.View());
}

bool CShorteningBook::Load(const Path& path) {
    Init();
    const Bytes content = ReadFile(path).value_or(Bytes());
    const Bytes header = Header();
    CByteReader in(content);
    return std::ranges::equal(in.Take(header.size()), header) && ReadList(in, m_arrData, ReadRecord) && in.Ok();
}

}  // namespace mirvale
