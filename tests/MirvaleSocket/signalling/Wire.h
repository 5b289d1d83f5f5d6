// Records spelled out byte by byte, so that no test has to trust the builder.
#pragma once

#include <vector>

#include "platform/Bytes.h"

namespace mirvale::test {

// Characters stand for themselves, '|' for a 0 byte, and <01 FF> for bytes in hexadecimal.
inline Bytes Wire(Text text) {
    Bytes bytes;
    bool hex = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<' || text[i] == '>') {
            hex = text[i] == '<';
        } else if (!hex) {
            bytes.push_back(text[i] == '|' ? 0 : text[i]);
        } else if (text[i] != ' ') {
            bytes.push_back(std::stoi(std::string(text.substr(i++, 2)), nullptr, 16));
        }
    }
    return bytes;
}

inline Bytes Joined(const std::vector<Bytes>& pieces) {
    CByteWriter all;
    for (const Bytes& piece : pieces) all.Append(piece);
    return all.Release();
}

// A control record. `head` is the header from its kind on, as far as it is not zero.
inline Bytes Record(Text head, Text body) {
    Bytes header = Joined({{0x02, 0xC5}, Wire(head)});
    const Bytes fields = Wire(body);
    header.resize(14);
    header.push_back(fields.size() % 256);
    header.push_back(fields.size() / 256);
    return Joined({header, fields});
}

}  // namespace mirvale::test
