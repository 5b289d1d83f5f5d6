// A password as a server keeps it: salted and slow to try. New ones are Argon2id, which costs a guesser with a graphics
// card more than the server; those that an earlier version stored are PBKDF2 with HMAC-SHA-256, and stay readable. Any
// thread may call these.
#pragma once

#include <memory>
#include <optional>

#include "platform/Bytes.h"
#include "platform/server/Argon2.h"

namespace mirvale {

class CPasswordHash {
public:
    // Each hash carries its own cost, so these can be raised without locking anybody out.
    static constexpr unsigned DEFAULT_ROUNDS = 600'000;
    // As much as those rounds cost a guesser, and about a third of what they cost this server.
    static constexpr Argon2Cost DEFAULT_COST{.kibibytes = 19 * 1024, .passes = 2, .lanes = 1};

    // Matches no password.
    CPasswordHash();
    // Argon2id. It knows `password` at once from the start.
    explicit CPasswordHash(Text password, Argon2Cost cost = DEFAULT_COST);
    // PBKDF2, as an earlier version stored it.
    CPasswordHash(Text password, unsigned rounds);

    // "argon2id$<KiB>$<passes>$<lanes>$<salt>$<digest>" or "pbkdf2-sha256$<rounds>$<salt>$<digest>", salt and digest in
    // hexadecimal.
    static std::optional<CPasswordHash> Parse(Text text);
    std::string ToText() const;
    // Stored in a way that new passwords are no longer stored in.
    bool IsOutdated() const { return m_scheme != Scheme::Argon2id; }

    // A password that has matched this hash or a copy of it is known at once the next time: phones log in at every
    // start and every hour. Any other still costs the whole hash.
    bool Matches(Text password) const;
    // Only that remembered password, and at once.
    bool MatchesRemembered(Text password) const;

private:
    enum class Scheme { Pbkdf2, Argon2id };
    struct LastMatch;

    Bytes Derive(Text password) const;
    Bytes MarkOf(Text password) const;

    Scheme m_scheme = Scheme::Argon2id;
    unsigned m_nRounds = DEFAULT_ROUNDS;
    Argon2Cost m_cost = DEFAULT_COST;
    Bytes m_salt;
    Bytes m_digest;
    std::shared_ptr<LastMatch> m_pLastMatch;
};

}  // namespace mirvale
