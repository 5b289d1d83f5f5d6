// The one reader and the one writer of binary records and files. Numbers are little-endian; texts are UTF-8 for the
// caller and code page 932 in the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Text.h"

namespace mirvale {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline ByteView AsBytes(std::string_view chars) {
    return {reinterpret_cast<const std::uint8_t*>(chars.data()), chars.size()};
}

inline std::string_view AsChars(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Never reads past its bytes. A read that does not fit gives zero or nothing, as does every read after it, so a caller
// takes all its fields and asks Ok() once.
class CByteReader {
public:
    explicit CByteReader(ByteView bytes) : m_rest(bytes) {}

    bool Ok() const { return m_bOk; }
    std::size_t Remaining() const { return m_rest.size(); }
    void Fail();

    std::uint8_t U8() { return Number(1); }
    std::uint16_t U16() { return Number(2); }
    std::uint32_t U32() { return Number(4); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

    ByteView Take(std::size_t size);
    ByteView TakeRest() { return Take(Remaining()); }
    void Skip(std::size_t size) { Take(size); }

    // A text and the 0 byte that ends it.
    std::string String();
    // A field of `size` bytes; its text runs to the first 0 byte or the field's end.
    std::string FixedString(std::size_t size);

private:
    std::uint32_t Number(std::size_t size);

    ByteView m_rest;
    bool m_bOk = true;
};

class CByteWriter {
public:
    CByteWriter& U8(std::uint8_t value) { return Number(value, 1); }
    CByteWriter& U16(std::uint16_t value) { return Number(value, 2); }
    CByteWriter& U32(std::uint32_t value) { return Number(value, 4); }
    CByteWriter& I32(std::int32_t value) { return U32(static_cast<std::uint32_t>(value)); }

    CByteWriter& Append(ByteView bytes);
    CByteWriter& Zeros(std::size_t count);

    // A text and the 0 byte that ends it. A 0 byte inside the text ends it early, so that it cannot forge a field.
    CByteWriter& String(Text text);
    // A zero-filled field of `size` bytes; the text is cut between characters to leave room for one 0 byte.
    CByteWriter& FixedString(Text text, std::size_t size);

    std::size_t Size() const { return m_bytes.size(); }
    ByteView View() const { return m_bytes; }
    Bytes Release() { return std::move(m_bytes); }

private:
    CByteWriter& Number(std::uint32_t value, std::size_t size);

    Bytes m_bytes;
};

}  // namespace mirvale
