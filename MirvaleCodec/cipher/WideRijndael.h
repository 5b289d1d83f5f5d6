// Rijndael with a block and a key of 24 or 32 bytes each: the sizes that AES left out, and so the libraries did too.
// It looks bytes up in tables, so its timing is not independent of the key.
#pragma once

#include <array>

#include "platform/Bytes.h"

namespace mirvale {

class CWideRijndael {
public:
    explicit CWideRijndael(ByteView key);

    // Each changes one block in place.
    void Encrypt(std::span<std::uint8_t> block) const;
    void Decrypt(std::span<std::uint8_t> block) const;

private:
    static constexpr std::size_t MAX_BLOCK_SIZE = 32;
    static constexpr std::size_t MAX_ROUNDS = 14;

    void AddRoundKey(std::span<std::uint8_t> block, std::size_t round) const;

    std::size_t m_rounds;
    std::array<std::uint8_t, (MAX_ROUNDS + 1) * MAX_BLOCK_SIZE> m_roundKeys{};
};

}  // namespace mirvale
