#include "platform/Bytes.h"

namespace mirvale {
namespace {

std::string_view UpToZero(std::string_view chars) {
    return chars.substr(0, chars.find('\0'));
}

}  // namespace

void CByteReader::Fail() {
    m_bOk = false;
    m_rest = {};
}

ByteView CByteReader::Take(std::size_t size) {
    if (size > m_rest.size()) {
        Fail();
        return {};
    }
    const ByteView taken = m_rest.first(size);
    m_rest = m_rest.subspan(size);
    return taken;
}

std::string CByteReader::String() {
    return FixedString(UpToZero(AsChars(m_rest)).size() + 1);
}

std::string CByteReader::FixedString(std::size_t size) {
    return FromCp932(UpToZero(AsChars(Take(size))));
}

std::uint32_t CByteReader::Number(std::size_t size) {
    std::uint32_t value = 0;
    int shift = 0;
    for (const std::uint32_t byte : Take(size)) {
        value |= byte << shift;
        shift += 8;
    }
    return value;
}

CByteWriter& CByteWriter::Append(ByteView bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

CByteWriter& CByteWriter::Zeros(std::size_t count) {
    m_bytes.resize(m_bytes.size() + count);
    return *this;
}

CByteWriter& CByteWriter::String(Text text) {
    return Append(AsBytes(ToCp932(UpToZero(text)))).U8(0);
}

CByteWriter& CByteWriter::FixedString(Text text, std::size_t size) {
    const std::string bytes = ToCp932(UpToZero(text), size - 1);
    return Append(AsBytes(bytes)).Zeros(size - bytes.size());
}

CByteWriter& CByteWriter::Number(std::uint32_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return *this;
}

}  // namespace mirvale
