// A password as a server keeps it: salted and slow to try (PBKDF2 with HMAC-SHA-256). Any thread may call these.
#pragma once

#include <memory>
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

    // A password that has matched this hash or a copy of it is known at once the next time: phones log in at every
    // start and every hour. Any other still costs all the rounds.
    bool Matches(Text password) const;
    // Only that remembered password, and at once.
    bool MatchesRemembered(Text password) const;

private:
    struct LastMatch;

    Bytes MarkOf(Text password) const;

    unsigned m_nRounds = DEFAULT_ROUNDS;
    Bytes m_salt;
    Bytes m_digest;
    std::shared_ptr<LastMatch> m_pLastMatch;
};

}  // namespace mirvale
