// How fast passwords may be tried. Each try is paid for by the account that it names (or, where that account has logged
// in from the same address before, by that address's own allowance for it) and by the address that it comes from,
// before its password is hashed; a try that succeeds is given back. For the gateway's thread.
#pragma once

#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Clock.h"

namespace mirvale {

class CLoginThrottle {
public:
    struct Rate {
        int burst;        // tries at once, after a long pause
        Millis interval;  // and one more each time this has passed
    };
    // A user who mistypes a few times is not held up; somebody who guesses gets 8,640 tries a day at an account.
    static constexpr Rate PER_ACCOUNT{5, 10s};
    // Loose enough for the phones of a whole site behind one address translator, whose good logins are given back.
    static constexpr Rate PER_SOURCE{20, 2s};
    // An address from which an account has logged in pays for that account's tries on its own, so that somebody who
    // guesses from elsewhere cannot keep its user out. Its user may mistype as often as anybody.
    static constexpr Rate PER_KNOWN_SOURCE = PER_ACCOUNT;
    // Home, work and a phone or two. Each needs a login that succeeded, so nobody who lacks the password can push out
    // another's addresses.
    static constexpr std::size_t KNOWN_SOURCES_PER_ACCOUNT = 4;
    // More than the 20,000 phones of a large site at two places each: phones that log in every hour, each in its turn,
    // would push each other out of a smaller memory. That is 13 MB at most.
    static constexpr std::size_t MOST_KNOWN_SOURCES = 50'000;

    // Whether a login for `account` from `source` may be tried now, as far as the account is concerned.
    bool AccountMayTry(const std::string& account, const std::string& source, Millis now) const;
    bool SourceMayTry(const std::string& source, Millis now) const { return m_sources.Allows(source, now); }
    void Tried(const std::string& account, const std::string& source, Millis now);
    // What the try was paid from for the account is forgiven, since its user has shown who they are, and the source
    // gets this try back and is known for the account from now on.
    void Succeeded(const std::string& account, const std::string& source, Millis now);
    // Drops what has been paid off, so that unknown addresses do not pile up.
    void Forget(Millis now);

private:
    // Each try moves a debt an interval further into the future; a debt of a whole burst must first run down.
    static bool Allows(Millis paidUntil, Rate rate, Millis now);
    static void Add(Millis& paidUntil, Rate rate, Millis now);

    class CDebts {
    public:
        explicit CDebts(Rate rate) : m_rate(rate) {}
        bool Allows(const std::string& key, Millis now) const;
        void Add(const std::string& key, Millis now);
        void Refund(const std::string& key, Millis now);
        void Clear(const std::string& key) { m_mapPaidUntil.erase(key); }
        void Forget(Millis now);

    private:
        Rate m_rate;
        std::unordered_map<std::string, Millis> m_mapPaidUntil;
    };

    // The addresses from which each account has last logged in, each with its own debt for that account. Kept until the
    // gateway stops; when there are too many, the one whose last success lies furthest back goes.
    class CKnownSources {
    public:
        // The debt of `source` for `account`; null when the source is not known for it.
        Millis* DebtOf(const std::string& account, const std::string& source);
        const Millis* DebtOf(const std::string& account, const std::string& source) const;
        // As the latest of the account's, with no debt.
        void Remember(const std::string& account, const std::string& source);

    private:
        struct Known {
            const std::string* account;  // the key of its entry in m_mapByAccount
            std::string source;
            Millis paidUntil{};
        };
        using Position = std::list<Known>::iterator;

        const Position* Find(const std::string& account, const std::string& source) const;
        void Drop(Position known);

        std::list<Known> m_listKnown;                                           // the oldest success first
        std::unordered_map<std::string, std::vector<Position>> m_mapByAccount;  // each oldest first, none empty
    };

    CDebts m_accounts{PER_ACCOUNT};
    CDebts m_sources{PER_SOURCE};
    CKnownSources m_known;
};

}  // namespace mirvale
