// How fast passwords may be tried. Each try is paid for by the address that it comes from and by the account that it
// names (or, where that account has logged in from the same address before, by that address's own allowance for it),
// before its password is hashed; a try that succeeds is given back. For the gateway's thread.
#pragma once

#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Clock.h"

namespace mirvale {

// An address from which an account has logged in.
struct KnownSource {
    std::string account;
    std::string source;
};

class CLoginThrottle {
public:
    struct Rate {
        int burst;        // tries at once, after a long pause
        Millis interval;  // and one more each time this has passed
    };
    // A user who mistypes a few times is not held up; somebody who guesses gets 8,640 tries a day at an account.
    static constexpr Rate PER_ACCOUNT{5, 10s};
    // Tries of an account beyond its burst that only a newcomer may take: a login from an address that has not failed
    // and has no other login under way. Those who guess have failed, so however they pace their guesses, the user who
    // comes from a new address finds a try waiting. They share the account's pace: guessing gets no faster.
    static constexpr int NEWCOMER_RESERVE = 2;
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
    // How long a failed login marks the address that it came from, and for how many addresses at most.
    static constexpr Millis FAILURE_MEMORY = 1h;
    static constexpr std::size_t MOST_FAILED_SOURCES = 100'000;

    // Where a try pays as far as the account is concerned: the account's own allowance, or that of the source for it.
    struct Gate {
        std::string account;
        std::string source;  // empty for the account's own
        // One text for each, which no other gate has.
        std::string Key() const { return (source.empty() ? "a" : "k" + source + '\n') + account; }
    };
    Gate GateOf(const std::string& account, const std::string& source) const;

    bool SourceMayTry(const std::string& source, Millis now) const { return m_sources.Allows(source, now, 0); }
    bool GateMayTry(const Gate& gate, bool newcomer, Millis now) const;
    // When a try that is not a newcomer's may next pay.
    Millis SourceReadyAt(const std::string& source) const { return m_sources.ReadyAt(source, 0); }
    Millis GateReadyAt(const Gate& gate) const;
    void SourcePays(const std::string& source, Millis now) { m_sources.Add(source, now); }
    void GatePays(const Gate& gate, Millis now);

    // What the try was paid from for the account is forgiven, since its user has shown who they are, and the source
    // gets this try back where it paid for it, and is known for the account from now on.
    void Succeeded(const std::string& account, const std::string& source, bool sourcePaid, Millis now);
    void Failed(const std::string& source, Millis now);
    bool HasFailed(const std::string& source, Millis now) const;
    // Drops what has been paid off or is too old, so that unknown addresses do not pile up.
    void Forget(Millis now);

    // The oldest success first; the gateway keeps them across restarts.
    std::vector<KnownSource> KnownSources() const;
    void Remember(const std::string& account, const std::string& source) { m_known.Remember(account, source); }
    // Changes each time a source becomes known or is forgotten.
    std::uint64_t KnownSourcesVersion() const { return m_known.Version(); }

private:
    class CDebts {
    public:
        explicit CDebts(Rate rate) : m_rate(rate) {}
        // With `spare` tries of the burst left unused.
        bool Allows(const std::string& key, Millis now, int spare) const;
        Millis ReadyAt(const std::string& key, int spare) const;
        void Add(const std::string& key, Millis now);
        void Refund(const std::string& key, Millis now);
        void Clear(const std::string& key) { m_mapPaidUntil.erase(key); }
        void Forget(Millis now);

    private:
        Rate m_rate;
        std::unordered_map<std::string, Millis> m_mapPaidUntil;
    };

    // The addresses from which each account has last logged in. When there are too many, the one whose last success
    // lies furthest back goes.
    class CKnownSources {
    public:
        bool Knows(const std::string& account, const std::string& source) const;
        // As the latest of the account's.
        void Remember(const std::string& account, const std::string& source);
        std::vector<KnownSource> All() const;
        std::uint64_t Version() const { return m_nVersion; }

    private:
        struct Known {
            const std::string* account;  // the key of its entry in m_mapByAccount
            std::string source;
        };
        using Position = std::list<Known>::iterator;

        void Drop(Position known);

        std::list<Known> m_listKnown;                                           // the oldest success first
        std::unordered_map<std::string, std::vector<Position>> m_mapByAccount;  // each oldest first, none empty
        std::uint64_t m_nVersion = 0;
    };

    CDebts m_accounts{PER_ACCOUNT};
    CDebts m_knownGates{PER_KNOWN_SOURCE};
    CDebts m_sources{PER_SOURCE};
    CKnownSources m_known;
    std::unordered_map<std::string, Millis> m_mapLastFailure;  // by source
};

}  // namespace mirvale
