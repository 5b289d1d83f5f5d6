// Blowfish in ECB mode without padding, as the phone books and the string cipher use it. One thread at a time.
#pragma once

#include <memory>

#include "platform/Bytes.h"

struct blowfish_ctx;

namespace mirvale {

class CCryptographyBlowfish {
public:
    static constexpr std::size_t BLOCK_SIZE = 8;

    CCryptographyBlowfish();
    ~CCryptographyBlowfish();

    // Takes a key of 1 to 56 bytes. The key before it is gone even when this one is refused.
    bool Initialize(ByteView key);

    // `length` rounded up to whole blocks; the caller pads its data to that.
    static constexpr std::size_t GetDataSize(std::size_t length) {
        return (length + BLOCK_SIZE - 1) / BLOCK_SIZE * BLOCK_SIZE;
    }

    // `source` is one or more whole blocks, and `destination` has room for them; it may be the same buffer.
    // A failure is logged, unless no key was ever given.
    bool Encode(ByteView source, std::span<std::uint8_t> destination) const;
    bool Decode(ByteView source, std::span<std::uint8_t> destination) const;

private:
    bool m_bKeyGiven = false;
    std::unique_ptr<blowfish_ctx> m_context;
};

}  // namespace mirvale
