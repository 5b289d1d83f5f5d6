// Argon2id (version 1.3), the memory-hard password hash, over the BLAKE2b that it is built on. Any thread may call it;
// each call takes its own memory.
#pragma once

#include "platform/Bytes.h"

namespace mirvale {

struct Argon2Cost {
    std::uint32_t kibibytes;  // memory, at least 8 a lane
    std::uint32_t passes;     // over that memory, at least 1
    std::uint32_t lanes;      // at least 1
};

// `digestSize` bytes, at least 4. The secret and the associated data that the hash can also take are left empty.
Bytes Argon2id(ByteView password, ByteView salt, Argon2Cost cost, std::size_t digestSize);

// BLAKE2b without a key, of 1 to 64 bytes.
Bytes Blake2b(ByteView message, std::size_t digestSize);

}  // namespace mirvale
