// A password as a server keeps it: salted and slow to try (PBKDF2 with HMAC-SHA-256). Any thread may call these.
#pragma once

#include <optional>

#include "platform/Bytes.h"

namespace mirvale {

class CPasswordHash {
public:
    // Each hash carries its own count, so this one can be raised without locking anybody out.
    static constexpr unsigned DEFAULT_ROUNDS = 600'000;

    // Matches no password.
    CPasswordHash();
    explicit CPasswordHash(Text password, unsigned rounds = DEFAULT_ROUNDS);

    // "pbkdf2-sha256$<rounds>$<salt>$<digest>", the last two in hexadecimal.
    static std::optional<CPasswordHash> Parse(Text text);
    std::string ToText() const;

    bool Matches(Text password) const;

private:
    Bytes Derive(Text password) const;

    unsigned m_nRounds = DEFAULT_ROUNDS;
    Bytes m_salt;
    Bytes m_digest;
};

}  // namespace mirvale
