#include "platform/server/Argon2.h"

#include <sys/mman.h>

#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/server/Argon2Compression.h"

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
constexpr std::size_t BLOCK_WORDS = ARGON2_BLOCK_WORDS;
constexpr std::size_t BLOCK_SIZE = 8 * BLOCK_WORDS;
constexpr std::uint32_t SLICES = 4;

// On 64 bytes, as the compression wants them.
struct alignas(64) Block {
    std::array<std::uint64_t, BLOCK_WORDS> words;

    std::uint64_t& operator[](std::size_t index) { return words[index]; }
    const std::uint64_t& operator[](std::size_t index) const { return words[index]; }
};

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

Block FromBytes(const Bytes& bytes) {
    Block block;
    for (std::size_t word = 0; word < BLOCK_WORDS; ++word) block[word] = Load64(bytes.data() + 8 * word);
    return block;
}

}  // namespace

// A hash's memory, straight from the system and back to it once the hash, or the thread that keeps it, is done, so that
// what hashes took never stays with the process. It lies on huge pages where the system gives them, which halves a
// hash's time: the blocks that a hash looks up lie all over its memory, and each would otherwise cost a fault to fill
// and a miss of the address cache to find.
class CHashMemory {
public:
    static constexpr std::size_t HUGE_PAGE = 2 << 20;

    static std::size_t Rounded(std::size_t size) { return (size + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE; }

    explicit CHashMemory(std::size_t size) : m_nSize(Rounded(size)) {
        // Enough to start on a huge page, and what lies before and after that given back.
        void* mapped = mmap(nullptr, m_nSize + HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        auto* const first = static_cast<std::uint8_t*>(mapped);
        const std::size_t before = (HUGE_PAGE - reinterpret_cast<std::uintptr_t>(mapped) % HUGE_PAGE) % HUGE_PAGE;
        m_pStart = first + before;
        if (before != 0) munmap(first, before);
        munmap(m_pStart + m_nSize, HUGE_PAGE - before);
        // Where the system has none to give, the memory is the same, only slower.
        madvise(m_pStart, m_nSize, MADV_HUGEPAGE);
    }
    CHashMemory(const CHashMemory&) = delete;
    CHashMemory& operator=(const CHashMemory&) = delete;
    ~CHashMemory() { munmap(m_pStart, m_nSize); }

    void* Start() const { return m_pStart; }
    std::size_t Size() const { return m_nSize; }

private:
    std::size_t m_nSize;
    std::uint8_t* m_pStart = nullptr;
};

namespace {

thread_local CArgon2KeptMemory* t_pKept = nullptr;

class CArgon2 {
public:
    CArgon2(Argon2Cost cost, Argon2Fill fill)
        : m_cost(cost),
          m_fill(fill),
          m_nLaneLength(cost.kibibytes / (SLICES * cost.lanes) * SLICES),
          m_nSegmentLength(m_nLaneLength / SLICES),
          m_nBlocks(std::size_t{m_nLaneLength} * cost.lanes),
          m_pBlocks(static_cast<Block*>(Memory(m_nBlocks * sizeof(Block)).Start())) {}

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
    CHashMemory& Memory(std::size_t size) {
        if (t_pKept != nullptr) return t_pKept->For(size);
        m_pOwnMemory = std::make_unique<CHashMemory>(size);
        return *m_pOwnMemory;
    }

    Block& At(std::uint32_t lane, std::uint32_t index) { return m_pBlocks[std::size_t{lane} * m_nLaneLength + index]; }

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
            const Step upcoming{this, pass, slice, lane, index + 1, independent ? &addresses : nullptr};
            Fill(At(lane, previous), Reference({this, pass, slice, lane, index, nullptr}, random), At(lane, column),
                 pass != 0, {&CArgon2::UpcomingReference, &upcoming});
        }
    }

    // A step of a segment, and where its block comes from.
    struct Step {
        const CArgon2* hash;
        std::uint32_t pass;
        std::uint32_t slice;
        std::uint32_t lane;
        std::uint32_t index;
        const Block* addresses;  // where they do not depend on the password
    };

    const Block& Reference(const Step& step, std::uint64_t random) const {
        const std::uint32_t referenceLane =
            step.pass == 0 && step.slice == 0 ? step.lane : static_cast<std::uint32_t>((random >> 32) % m_cost.lanes);
        const std::uint32_t reference =
            ReferenceIndex(step.pass, step.slice, step.index, random & 0xFFFFFFFF, referenceLane == step.lane);
        return m_pBlocks[std::size_t{referenceLane} * m_nLaneLength + reference];
    }

    // The block of the step after this one, where it lies in the segment and is known from this one's first word.
    static const std::uint64_t* UpcomingReference(const void* context, std::uint64_t firstWord) {
        const Step& step = *static_cast<const Step*>(context);
        if (step.index >= step.hash->m_nSegmentLength) return nullptr;
        if (step.addresses != nullptr && step.index % BLOCK_WORDS == 0) return nullptr;
        const std::uint64_t random =
            step.addresses != nullptr ? (*step.addresses)[step.index % BLOCK_WORDS] : firstWord;
        return step.hash->Reference(step, random).words.data();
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

    void Fill(const Block& previous, const Block& reference, Block& next, bool keep,
              const Argon2Lookahead& ahead = {}) const {
        m_fill(previous.words.data(), reference.words.data(), next.words.data(), keep, ahead);
    }

    Argon2Cost m_cost;
    Argon2Fill m_fill;
    std::uint32_t m_nLaneLength;
    std::uint32_t m_nSegmentLength;
    std::size_t m_nBlocks;
    std::unique_ptr<CHashMemory> m_pOwnMemory;
    Block* m_pBlocks;
};

}  // namespace

Bytes Argon2id(ByteView password, ByteView salt, Argon2Cost cost, std::size_t digestSize) {
    static const Argon2Way fastest = Argon2WaysHere().front();
    return Argon2id(password, salt, cost, digestSize, fastest);
}

Bytes Argon2id(ByteView password, ByteView salt, Argon2Cost cost, std::size_t digestSize, Argon2Way way) {
    if (cost.lanes == 0 || cost.passes == 0 || cost.kibibytes < 8 * cost.lanes || digestSize < 4) {
        throw std::invalid_argument("argon2id cost out of range");
    }
    return CArgon2(cost, Argon2FillOf(way)).Hash(password, salt, digestSize);
}

CArgon2KeptMemory::CArgon2KeptMemory() {
    if (t_pKept != nullptr) throw std::logic_error("a thread keeps one memory for its hashes at a time");
    t_pKept = this;
}

CArgon2KeptMemory::~CArgon2KeptMemory() {
    t_pKept = nullptr;
}

CHashMemory& CArgon2KeptMemory::For(std::size_t size) {
    // Every block is written before it is read, so what the last hash left does not matter.
    if (!m_pMemory || m_pMemory->Size() != CHashMemory::Rounded(size)) {
        m_pMemory.reset();
        m_pMemory = std::make_unique<CHashMemory>(size);
    }
    return *m_pMemory;
}

Bytes Blake2b(ByteView message, std::size_t digestSize) {
    return CBlake2b(digestSize).Update(message).Final();
}

}  // namespace mirvale
