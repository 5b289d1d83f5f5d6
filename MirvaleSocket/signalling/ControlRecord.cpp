#include "MirvaleSocket/signalling/ControlRecord.h"

namespace mirvale {
namespace {

constexpr std::size_t RESERVED_BEFORE_PERMIT = 2;
constexpr std::size_t RESERVED_BEFORE_LENGTH = 7;

}  // namespace

std::optional<T_HEADER> ReadHeader(ByteView bytes) {
    CByteReader reader(bytes);
    T_HEADER header{.magic = reader.U16(), .kind = static_cast<Kind>(reader.U8()), .command = reader.U8()};
    reader.Skip(RESERVED_BEFORE_PERMIT);
    header.recordPermit = reader.U8();
    reader.Skip(RESERVED_BEFORE_LENGTH);
    header.length = reader.U16();
    return reader.Ok() ? std::optional(header) : std::nullopt;
}

void WriteHeader(CByteWriter& writer, const T_HEADER& header) {
    writer.U16(header.magic).U8(header.kind).U8(header.command);
    writer.Zeros(RESERVED_BEFORE_PERMIT).U8(header.recordPermit).Zeros(RESERVED_BEFORE_LENGTH).U16(header.length);
}

CRecordBuilder& CRecordBuilder::RecordPermit(int permit) {
    m_header.recordPermit = static_cast<std::uint8_t>(permit);
    return *this;
}

CRecordBuilder& CRecordBuilder::String(Text text) {
    m_body.String(text);
    return *this;
}

CRecordBuilder& CRecordBuilder::Byte(std::uint8_t value) {
    m_body.U8(value).U8(0);
    return *this;
}

CRecordBuilder& CRecordBuilder::U16(std::uint16_t value) {
    m_body.U16(value).U8(0);
    return *this;
}

CRecordBuilder& CRecordBuilder::U32(std::uint32_t value) {
    m_body.U32(value).U8(0);
    return *this;
}

CRecordBuilder& CRecordBuilder::List(TextList texts) {
    return U32(texts.size()).Items(texts);
}

CRecordBuilder& CRecordBuilder::Items(TextList texts) {
    for (const std::string& text : texts) String(text);
    return *this;
}

CRecordBuilder& CRecordBuilder::RawBytes(ByteView bytes) {
    m_body.Append(bytes).U8(0);
    return *this;
}

CRecordBuilder& CRecordBuilder::FinalBlob(ByteView bytes) {
    U32(bytes.size());
    m_body.Append(bytes);
    return *this;
}

std::optional<Bytes> CRecordBuilder::Build() const {
    if (Size() > MAX_RECORD_SIZE) return std::nullopt;
    T_HEADER header = m_header;
    header.length = m_body.Size();
    CByteWriter record;
    WriteHeader(record, header);
    return record.Append(m_body.View()).Release();
}

// The count comes from outside, so it reserves nothing: the body's end stops a false one.
std::vector<std::string> CRecordReader::List() {
    std::vector<std::string> texts;
    for (std::uint32_t count = U32(); count > 0; --count) {
        texts.push_back(String());
        if (!Ok()) return {};
    }
    return texts;
}

std::vector<std::string> CRecordReader::Items() {
    std::vector<std::string> texts;
    while (!AtEnd()) {
        texts.push_back(String());
        if (!Ok()) return {};
    }
    return texts;
}

ByteView CRecordReader::RawBytes() {
    if (AtEnd()) {
        m_reader.Fail();
        return {};
    }
    return Ended(m_reader.Take(m_reader.Remaining() - 1));
}

std::string T_CONTROL::Sender() const {
    return CByteReader(data).FixedString(data.size());
}

CRecordReader T_CONTROL::Fields() const {
    CRecordReader reader = Body();
    reader.String();
    reader.String();
    return reader;
}

void CRecordCutter::Append(ByteView bytes) {
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_nConsumed));
    m_nConsumed = 0;
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
}

CRecordCutter::Cut CRecordCutter::Next() {
    const ByteView held = ByteView(m_buffer).subspan(m_nConsumed);
    const std::optional<T_HEADER> header = ReadHeader(held);
    if (!header) return {};
    if (header->magic != m_nMagic) {
        Clear();
        return {.status = Status::BadMagic};
    }

    const std::size_t size = HEADER_SIZE + header->length;
    if (size > m_nCapacity && held.size() >= m_nCapacity) return {.status = Status::TooLong, .header = header};
    if (size > held.size()) return {.status = Status::NeedMore, .header = header};

    m_nConsumed += size;
    const ByteView record = held.first(size);
    return {.status = Status::Record, .header = header, .record = record, .body = record.subspan(HEADER_SIZE)};
}

}  // namespace mirvale
