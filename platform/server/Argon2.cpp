#include "platform/server/Argon2.h"

#include <sys/mman.h>

#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace mirvale {
namespace {

// BLAKE2b ---------------------------------------------------------------------------------------------------------

constexpr std::array<std::uint64_t, 8> BLAKE2B_IV = {
    0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
    0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179,
};

constexpr std::uint8_t SIGMA[12][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
    {11, 8, 12, 0, 5, 2, 15, 13, 10, 14, 3, 6, 7, 1, 9, 4}, {7, 9, 3, 1, 13, 12, 11, 14, 2, 6, 5, 10, 4, 0, 15, 8},
    {9, 0, 5, 7, 2, 4, 10, 15, 14, 1, 11, 12, 6, 8, 3, 13}, {2, 12, 6, 10, 0, 11, 8, 3, 4, 13, 7, 5, 15, 14, 1, 9},
    {12, 5, 1, 15, 14, 13, 4, 10, 0, 7, 6, 3, 9, 2, 8, 11}, {13, 11, 7, 14, 12, 1, 3, 9, 5, 0, 15, 4, 8, 6, 2, 10},
    {6, 15, 14, 9, 11, 3, 0, 8, 12, 2, 13, 7, 1, 4, 10, 5}, {10, 2, 8, 4, 7, 6, 1, 5, 15, 11, 9, 14, 3, 12, 13, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
};

constexpr std::size_t BLAKE2B_BLOCK = 128;
constexpr std::size_t BLAKE2B_MOST = 64;

std::uint64_t Load64(const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;  // The machine is little-endian, as the hash is.
}

void Store64(std::uint8_t* bytes, std::uint64_t value) {
    std::memcpy(bytes, &value, sizeof value);
}

class CBlake2b {
public:
    explicit CBlake2b(std::size_t digestSize) : m_nDigestSize(digestSize), m_state(BLAKE2B_IV) {
        m_state[0] ^= 0x01010000 ^ digestSize;
    }

    CBlake2b& Update(ByteView bytes) {
        while (!bytes.empty()) {
            // The last block is compressed apart, so a full one waits until more comes.
            if (m_nHeld == BLAKE2B_BLOCK) {
                Compress(false);
                m_nHeld = 0;
            }
            const std::size_t taken = std::min(bytes.size(), BLAKE2B_BLOCK - m_nHeld);
            std::memcpy(m_block.data() + m_nHeld, bytes.data(), taken);
            m_nHeld += taken;
            bytes = bytes.subspan(taken);
        }
        return *this;
    }

    CBlake2b& Update32(std::uint32_t value) {
        const std::array<std::uint8_t, 4> bytes = {
            static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
        return Update(bytes);
    }

    Bytes Final() {
        std::fill(m_block.begin() + static_cast<std::ptrdiff_t>(m_nHeld), m_block.end(), 0);
        Compress(true);
        std::array<std::uint8_t, BLAKE2B_MOST> all{};
        for (std::size_t word = 0; word < 8; ++word) Store64(all.data() + 8 * word, m_state[word]);
        return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(m_nDigestSize)};
    }

private:
    void Compress(bool last) {
        m_nCounter += m_nHeld;
        std::array<std::uint64_t, 16> message{};
        for (std::size_t word = 0; word < 16; ++word) message[word] = Load64(m_block.data() + 8 * word);
        std::array<std::uint64_t, 16> v{};
        std::copy(m_state.begin(), m_state.end(), v.begin());
        std::copy(BLAKE2B_IV.begin(), BLAKE2B_IV.end(), v.begin() + 8);
        v[12] ^= m_nCounter;
        if (last) v[14] = ~v[14];
        const auto mix = [&v](int a, int b, int c, int d, std::uint64_t x, std::uint64_t y) {
            v[a] += v[b] + x;
            v[d] = std::rotr(v[d] ^ v[a], 32);
            v[c] += v[d];
            v[b] = std::rotr(v[b] ^ v[c], 24);
            v[a] += v[b] + y;
            v[d] = std::rotr(v[d] ^ v[a], 16);
            v[c] += v[d];
            v[b] = std::rotr(v[b] ^ v[c], 63);
        };
        for (const auto& s : SIGMA) {
            mix(0, 4, 8, 12, message[s[0]], message[s[1]]);
            mix(1, 5, 9, 13, message[s[2]], message[s[3]]);
            mix(2, 6, 10, 14, message[s[4]], message[s[5]]);
            mix(3, 7, 11, 15, message[s[6]], message[s[7]]);
            mix(0, 5, 10, 15, message[s[8]], message[s[9]]);
            mix(1, 6, 11, 12, message[s[10]], message[s[11]]);
            mix(2, 7, 8, 13, message[s[12]], message[s[13]]);
            mix(3, 4, 9, 14, message[s[14]], message[s[15]]);
        }
        for (std::size_t word = 0; word < 8; ++word) m_state[word] ^= v[word] ^ v[word + 8];
    }

    std::size_t m_nDigestSize;
    std::array<std::uint64_t, 8> m_state;
    std::array<std::uint8_t, BLAKE2B_BLOCK> m_block{};
    std::size_t m_nHeld = 0;
    std::uint64_t m_nCounter = 0;
};

// Argon2 ----------------------------------------------------------------------------------------------------------

constexpr std::uint32_t VERSION = 0x13;
constexpr std::uint32_t TYPE_ID = 2;
constexpr std::size_t BLOCK_WORDS = 128;
constexpr std::size_t BLOCK_SIZE = 8 * BLOCK_WORDS;
constexpr std::uint32_t SLICES = 4;

using Block = std::array<std::uint64_t, BLOCK_WORDS>;

// The hash of any length that the memory is filled from and the digest is taken with.
Bytes LongHash(ByteView input, std::size_t size) {
    const auto size32 = static_cast<std::uint32_t>(size);
    if (size <= BLAKE2B_MOST) return CBlake2b(size).Update32(size32).Update(input).Final();
    // Half of each 64-byte hash, chained, and all of the last one.
    constexpr std::size_t HALF = BLAKE2B_MOST / 2;
    const std::size_t halves = (size + HALF - 1) / HALF - 2;
    Bytes chunk = CBlake2b(BLAKE2B_MOST).Update32(size32).Update(input).Final();
    Bytes out(chunk.begin(), chunk.begin() + HALF);
    for (std::size_t step = 2; step <= halves; ++step) {
        chunk = Blake2b(chunk, BLAKE2B_MOST);
        out.insert(out.end(), chunk.begin(), chunk.begin() + HALF);
    }
    chunk = Blake2b(chunk, size - HALF * halves);
    out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

std::uint64_t Mul(std::uint64_t x, std::uint64_t y) {
    return x + y + 2 * (x & 0xFFFFFFFF) * (y & 0xFFFFFFFF);
}

void Mix(std::uint64_t& a, std::uint64_t& b, std::uint64_t& c, std::uint64_t& d) {
    a = Mul(a, b);
    d = std::rotr(d ^ a, 32);
    c = Mul(c, d);
    b = std::rotr(b ^ c, 24);
    a = Mul(a, b);
    d = std::rotr(d ^ a, 16);
    c = Mul(c, d);
    b = std::rotr(b ^ c, 63);
}

// The BLAKE2b round without a message, on 16 words of a block picked by `at`.
template <typename At>
void Round(Block& r, At at) {
    Mix(r[at(0)], r[at(4)], r[at(8)], r[at(12)]);
    Mix(r[at(1)], r[at(5)], r[at(9)], r[at(13)]);
    Mix(r[at(2)], r[at(6)], r[at(10)], r[at(14)]);
    Mix(r[at(3)], r[at(7)], r[at(11)], r[at(15)]);
    Mix(r[at(0)], r[at(5)], r[at(10)], r[at(15)]);
    Mix(r[at(1)], r[at(6)], r[at(11)], r[at(12)]);
    Mix(r[at(2)], r[at(7)], r[at(8)], r[at(13)]);
    Mix(r[at(3)], r[at(4)], r[at(9)], r[at(14)]);
}

// next := G(previous, reference), or next ^= that in the passes after the first.
void Fill(const Block& previous, const Block& reference, Block& next, bool keep) {
    Block r;
    for (std::size_t word = 0; word < BLOCK_WORDS; ++word) r[word] = previous[word] ^ reference[word];
    Block before = r;
    if (keep) {
        for (std::size_t word = 0; word < BLOCK_WORDS; ++word) before[word] ^= next[word];
    }
    for (std::size_t row = 0; row < 8; ++row) {
        Round(r, [row](std::size_t index) { return 16 * row + index; });
    }
    for (std::size_t column = 0; column < 8; ++column) {
        Round(r, [column](std::size_t index) { return 2 * column + (index / 2) * 16 + index % 2; });
    }
    for (std::size_t word = 0; word < BLOCK_WORDS; ++word) next[word] = before[word] ^ r[word];
}

Block FromBytes(const Bytes& bytes) {
    Block block;
    for (std::size_t word = 0; word < BLOCK_WORDS; ++word) block[word] = Load64(bytes.data() + 8 * word);
    return block;
}

class CArgon2 {
public:
    explicit CArgon2(Argon2Cost cost)
        : m_cost(cost),
          m_nLaneLength(cost.kibibytes / (SLICES * cost.lanes) * SLICES),
          m_nSegmentLength(m_nLaneLength / SLICES),
          m_nBlocks(std::size_t{m_nLaneLength} * cost.lanes),
          m_memory(static_cast<Block*>(mmap(nullptr, m_nBlocks * sizeof(Block), PROT_READ | PROT_WRITE,
                                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)),
                   [size = m_nBlocks * sizeof(Block)](Block* memory) { munmap(memory, size); }) {
        if (m_memory.get() == MAP_FAILED) {
            // Nothing was mapped, so there is nothing to unmap.
            static_cast<void>(m_memory.release());
            throw std::bad_alloc();
        }
    }

    Bytes Hash(ByteView password, ByteView salt, std::size_t digestSize) {
        CBlake2b start(BLAKE2B_MOST);
        for (const std::uint32_t value : {m_cost.lanes, static_cast<std::uint32_t>(digestSize), m_cost.kibibytes,
                                          m_cost.passes, VERSION, TYPE_ID}) {
            start.Update32(value);
        }
        start.Update32(static_cast<std::uint32_t>(password.size())).Update(password);
        start.Update32(static_cast<std::uint32_t>(salt.size())).Update(salt);
        start.Update32(0).Update32(0);  // no secret, no associated data
        const Bytes seed = start.Final();

        for (std::uint32_t lane = 0; lane < m_cost.lanes; ++lane) {
            for (std::uint32_t first = 0; first < 2; ++first) {
                CByteWriter input;
                input.Append(seed).U32(first).U32(lane);
                At(lane, first) = FromBytes(LongHash(input.View(), BLOCK_SIZE));
            }
        }
        for (std::uint32_t pass = 0; pass < m_cost.passes; ++pass) {
            for (std::uint32_t slice = 0; slice < SLICES; ++slice) {
                for (std::uint32_t lane = 0; lane < m_cost.lanes; ++lane) FillSegment(pass, slice, lane);
            }
        }

        Block last = At(0, m_nLaneLength - 1);
        for (std::uint32_t lane = 1; lane < m_cost.lanes; ++lane) {
            const Block& other = At(lane, m_nLaneLength - 1);
            for (std::size_t word = 0; word < BLOCK_WORDS; ++word) last[word] ^= other[word];
        }
        Bytes bytes(BLOCK_SIZE);
        for (std::size_t word = 0; word < BLOCK_WORDS; ++word) Store64(bytes.data() + 8 * word, last[word]);
        return LongHash(bytes, digestSize);
    }

private:
    Block& At(std::uint32_t lane, std::uint32_t index) {
        return m_memory.get()[std::size_t{lane} * m_nLaneLength + index];
    }

    void FillSegment(std::uint32_t pass, std::uint32_t slice, std::uint32_t lane) {
        // The first half of the first pass picks its blocks independently of the password, against side channels.
        const bool independent = pass == 0 && slice < SLICES / 2;
        Block addresses{};
        Block input{};
        const Block zero{};
        input[0] = pass;
        input[1] = lane;
        input[2] = slice;
        input[3] = m_nBlocks;
        input[4] = m_cost.passes;
        input[5] = TYPE_ID;
        const auto nextAddresses = [&] {
            ++input[6];
            Fill(zero, input, addresses, false);
            Fill(zero, addresses, addresses, false);
        };

        std::uint32_t index = 0;
        if (pass == 0 && slice == 0) {
            index = 2;
            if (independent) nextAddresses();
        }
        for (; index < m_nSegmentLength; ++index) {
            const std::uint32_t column = slice * m_nSegmentLength + index;
            const std::uint32_t previous = column == 0 ? m_nLaneLength - 1 : column - 1;
            if (independent && index % BLOCK_WORDS == 0) nextAddresses();
            const std::uint64_t random = independent ? addresses[index % BLOCK_WORDS] : At(lane, previous)[0];
            const std::uint32_t referenceLane =
                pass == 0 && slice == 0 ? lane : static_cast<std::uint32_t>((random >> 32) % m_cost.lanes);
            const std::uint32_t reference =
                ReferenceIndex(pass, slice, index, random & 0xFFFFFFFF, referenceLane == lane);
            Fill(At(lane, previous), At(referenceLane, reference), At(lane, column), pass != 0);
        }
    }

    std::uint32_t ReferenceIndex(std::uint32_t pass, std::uint32_t slice, std::uint32_t index, std::uint64_t random,
                                 bool sameLane) const {
        std::uint64_t area = 0;
        if (pass == 0) {
            area = slice == 0 ? index - 1
                   : sameLane ? std::uint64_t{slice} * m_nSegmentLength + index - 1
                              : std::uint64_t{slice} * m_nSegmentLength - (index == 0 ? 1 : 0);
        } else {
            area = sameLane ? m_nLaneLength - m_nSegmentLength + index - 1
                            : m_nLaneLength - m_nSegmentLength - (index == 0 ? 1 : 0);
        }
        const std::uint64_t squared = random * random >> 32;
        const std::uint64_t relative = area - 1 - (area * squared >> 32);
        const std::uint64_t start = pass == 0 || slice == SLICES - 1 ? 0 : std::uint64_t{slice + 1} * m_nSegmentLength;
        return static_cast<std::uint32_t>((start + relative) % m_nLaneLength);
    }

    Argon2Cost m_cost;
    std::uint32_t m_nLaneLength;
    std::uint32_t m_nSegmentLength;
    std::size_t m_nBlocks;
    // Straight from the system and back to it, so that what a hash took never stays with the process.
    std::unique_ptr<Block, std::function<void(Block*)>> m_memory;
};

}  // namespace

Bytes Argon2id(ByteView password, ByteView salt, Argon2Cost cost, std::size_t digestSize) {
    if (cost.lanes == 0 || cost.passes == 0 || cost.kibibytes < 8 * cost.lanes || digestSize < 4) {
        throw std::invalid_argument("argon2id cost out of range");
    }
    return CArgon2(cost).Hash(password, salt, digestSize);
}

Bytes Blake2b(ByteView message, std::size_t digestSize) {
    return CBlake2b(digestSize).Update(message).Final();
}

}  // namespace mirvale
