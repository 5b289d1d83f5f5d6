// Rijndael in ECB mode without padding, with blocks as long as the key. Only the 16-byte key is AES. One thread at a
// time.
#pragma once

#include <memory>

#include "platform/Bytes.h"

namespace mirvale {

class CCryptographyRijndael {
public:
    CCryptographyRijndael();
    ~CCryptographyRijndael();

    // Takes a key of 16, 24 or 32 bytes. Any other is refused and leaves the present key in place.
    bool Initialize(ByteView key);

    // `length` rounded up to whole blocks, or 0 without a key.
    std::size_t GetDataSize(std::size_t length) const;

    // `source` is one or more whole blocks, and `destination` has room for them; it may be the same buffer.
    // A failure is logged, unless there is no key.
    bool Encode(ByteView source, std::span<std::uint8_t> destination) const;
    bool Decode(ByteView source, std::span<std::uint8_t> destination) const;

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

}  // namespace mirvale
