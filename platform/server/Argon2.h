// Argon2id (version 1.3), the memory-hard password hash, over the BLAKE2b that it is built on. Any thread may call it;
// each call takes its own memory, unless its thread keeps one for its hashes (CArgon2KeptMemory).
#pragma once

#include <memory>
#include <vector>

#include "platform/Bytes.h"

namespace mirvale {

struct Argon2Cost {
    std::uint32_t kibibytes;  // memory, at least 8 a lane
    std::uint32_t passes;     // over that memory, at least 1
    std::uint32_t lanes;      // at least 1
};

// How the memory is filled: two words at a step on any amd64, four where the processor has AVX2, one elsewhere. All
// give the same digests.
enum class Argon2Way { Words, Sse2, Avx2 };

// The ways that this processor takes, the fastest first.
std::vector<Argon2Way> Argon2WaysHere();

// `digestSize` bytes, at least 4, in the fastest way here, or in `way`, which must be one of Argon2WaysHere(). The
// secret and the associated data that the hash can also take are left empty.
Bytes Argon2id(ByteView password, ByteView salt, Argon2Cost cost, std::size_t digestSize);
Bytes Argon2id(ByteView password, ByteView salt, Argon2Cost cost, std::size_t digestSize, Argon2Way way);

class CHashMemory;

// While one lives, the hashes that its thread makes one after another reuse one memory instead of each mapping its own,
// which spares them the faults of filling fresh memory; the memory goes back to the system at its end. One at a time
// on a thread.
class CArgon2KeptMemory {
public:
    CArgon2KeptMemory();
    CArgon2KeptMemory(const CArgon2KeptMemory&) = delete;
    CArgon2KeptMemory& operator=(const CArgon2KeptMemory&) = delete;
    ~CArgon2KeptMemory();

    // The memory for a hash of `size` bytes, mapped anew when the last one had another size.
    CHashMemory& For(std::size_t size);

private:
    std::unique_ptr<CHashMemory> m_pMemory;
};

// BLAKE2b without a key, of 1 to 64 bytes.
Bytes Blake2b(ByteView message, std::size_t digestSize);

}  // namespace mirvale
