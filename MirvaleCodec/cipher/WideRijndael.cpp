// A block is a matrix of 4 rows, stored column by column; its bytes are elements of GF(256).
#include "MirvaleCodec/cipher/WideRijndael.h"

#include <algorithm>
#include <bit>

namespace mirvale {
namespace {

constexpr std::size_t ROWS = 4;
constexpr std::size_t MAX_COLUMNS = 8;

using Column = std::array<std::uint8_t, ROWS>;
using Substitution = std::array<std::uint8_t, 256>;

constexpr std::uint8_t Double(std::uint8_t x) {
    // Doubles in GF(256): a top bit that falls out is folded back in as 0x1B. So 0x40 becomes
    // 0x80, and 0x80 becomes 0x1B.
    return static_cast<std::uint8_t>(x << 1 ^ (x >> 7) * 0x1B);
}

constexpr std::uint8_t Multiply(std::uint8_t x, std::uint8_t factor) {
    std::uint8_t product = 0;
    // Adds up the doublings of x that the bits of the factor select; for factor 3 that is x ^
    // Double(x).
    for (; factor != 0; factor >>= 1, x = Double(x)) {
        if ((factor & 1) != 0) {
            product ^= x;
        }
    }
    return product;
}

// Each byte's reciprocal, through an affine map. The powers of 3 visit every byte but 0, and 0xF6 is 3's reciprocal.
constexpr Substitution SBOX = [] {
    constexpr std::uint8_t AFFINE_CONSTANT = 0x63;
    // Sets entry 0, which the loop never reaches because 0 has no reciprocal.
    Substitution box{AFFINE_CONSTANT};
    std::uint8_t x = 1;
    std::uint8_t reciprocal = 1;
    do {
        box[x] = AFFINE_CONSTANT;
        // For x = 1 the five rotations combine to 0x1F, and 0x63 ^ 0x1F gives 0x7C.
        for (int turn = 0; turn <= 4; ++turn) {
            box[x] ^= std::rotl(reciprocal, turn);
        }
        x = Multiply(x, 3);
        reciprocal = Multiply(reciprocal, 0xF6);
    } while (x != 1);
    return box;
}();

constexpr Substitution INVERSE_SBOX = [] {
    Substitution box{};
    for (std::size_t x = 0; x < box.size(); ++x) {
        box[SBOX[x]] = static_cast<std::uint8_t>(x);
    }
    return box;
}();

constexpr Column MIX = {2, 3, 1, 1};
constexpr Column INVERSE_MIX = {14, 11, 13, 9};

enum class Direction { LEFT, RIGHT };

void SubBytes(std::span<std::uint8_t> bytes, const Substitution& box) {
    for (auto& byte : bytes) {
        byte = box[byte];
    }
}

void ShiftRows(std::span<std::uint8_t> block, Direction direction) {
    const std::size_t columns = block.size() / ROWS;
    // Offsets per row, in columns. Blocks of 8 columns move their last two rows one column further
    // than blocks of 6.
    const Column shifts = columns == MAX_COLUMNS ? Column{0, 1, 3, 4} : Column{0, 1, 2, 3};
    std::array<std::uint8_t, ROWS * MAX_COLUMNS> before{};
    std::ranges::copy(block, before.begin());
    for (std::size_t i = 0; i < block.size(); ++i) {
        // A right shift is a left shift by the remaining columns. With 6 columns, row 1 moves left
        // by 1 or by 5, and the two cancel out.
        const std::size_t shift = direction == Direction::LEFT ? shifts[i % ROWS] : columns - shifts[i % ROWS];
        block[i] = before[(i + shift * ROWS) % block.size()];
    }
}

void MixColumns(std::span<std::uint8_t> block, const Column& factors) {
    for (; !block.empty(); block = block.subspan(ROWS)) {
        // Collected apart, because each result needs all four old bytes of the column.
        Column mixed{};
        for (std::size_t row = 0; row < ROWS; ++row) {
            for (std::size_t i = 0; i < ROWS; ++i) {
                mixed[row] ^= Multiply(block[(row + i) % ROWS], factors[i]);
            }
        }
        std::ranges::copy(mixed, block.begin());
    }
}

}  // namespace

// The key must have 24 or 32 bytes, which give 12 or 14 rounds; nothing here checks it.
CWideRijndael::CWideRijndael(ByteView key) : m_rounds(key.size() / ROWS + 6) {
    std::ranges::copy(key, m_roundKeys.begin());
    std::uint8_t roundConstant = 1;
    // Extends the key column by column until there is one block of key for the start and one for
    // each round.
    for (std::size_t at = key.size(); at < (m_rounds + 1) * key.size(); at += ROWS) {
        Column column;
        std::copy_n(&m_roundKeys[at - ROWS], ROWS, column.begin());
        if (at % key.size() == 0) {
            column = {column[1], column[2], column[3], column[0]};
            SubBytes(column, SBOX);
            column[0] ^= roundConstant;
            roundConstant = Double(roundConstant);
        } else if (key.size() == MAX_BLOCK_SIZE && at % key.size() == MAX_BLOCK_SIZE / 2) {
            // A 32-byte key gets an extra substitution halfway through each key length, without
            // rotation or constant.
            SubBytes(column, SBOX);
        }
        for (std::size_t row = 0; row < ROWS; ++row) {
            m_roundKeys[at + row] = m_roundKeys[at + row - key.size()] ^ column[row];
        }
    }
}

void CWideRijndael::Encrypt(std::span<std::uint8_t> block) const {
    AddRoundKey(block, 0);
    for (std::size_t round = 1; round <= m_rounds; ++round) {
        SubBytes(block, SBOX);
        ShiftRows(block, Direction::LEFT);
        // The last round leaves out the mixing, and Decrypt skips it in the same round.
        if (round < m_rounds) {
            MixColumns(block, MIX);
        }
        AddRoundKey(block, round);
    }
}

void CWideRijndael::Decrypt(std::span<std::uint8_t> block) const {
    // Undoes Encrypt's steps in reverse order. Round 0 stays outside the loop, so the unsigned
    // counter stops at 0 and does not wrap.
    for (std::size_t round = m_rounds; round >= 1; --round) {
        AddRoundKey(block, round);
        if (round < m_rounds) {
            MixColumns(block, INVERSE_MIX);
        }
        ShiftRows(block, Direction::RIGHT);
        SubBytes(block, INVERSE_SBOX);
    }
    AddRoundKey(block, 0);
}

void CWideRijndael::AddRoundKey(std::span<std::uint8_t> block, std::size_t round) const {
    for (std::size_t i = 0; i < block.size(); ++i) {
        // Round keys are as long as the block: round 2 of a 24-byte block starts at byte 48. The
        // block must therefore be as long as the key.
        block[i] ^= m_roundKeys[round * block.size() + i];
    }
}

}  // namespace mirvale
