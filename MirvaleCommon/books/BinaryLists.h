// What the binary data files are made of: a signed 32-bit count and that many records.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "platform/Bytes.h"

namespace mirvale {

// Appends the records that are there in full, whatever the count claims; a negative count stands for none.
// False when the count itself is missing. A list that is cut short leaves `in` failed.
template <class Record, class Read>
bool ReadList(CByteReader& in, std::vector<Record>& records, Read read) {
    const std::int32_t count = in.I32();
    if (!in.Ok()) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        Record record = read(in);
        if (!in.Ok()) break;
        records.push_back(std::move(record));
    }
    return true;
}

template <class Records, class Write>
void WriteList(CByteWriter& out, const Records& records, Write write) {
    out.U32(static_cast<std::uint32_t>(std::ranges::size(records)));
    for (const auto& record : records) write(out, record);
}

// A field that a text may fill to its last byte, with no 0 byte after it, as CByteReader::FixedString() reads it.
inline void WriteFullField(CByteWriter& out, Text text, std::size_t size) {
    const std::string bytes = ToCp932(text, size);
    out.Append(AsBytes(bytes)).Zeros(size - bytes.size());
}

template <std::size_t Size>
std::array<std::uint8_t, Size> ReadRawBytes(CByteReader& in) {
    std::array<std::uint8_t, Size> bytes{};
    std::ranges::copy(in.Take(Size), bytes.begin());
    return bytes;
}

}  // namespace mirvale
