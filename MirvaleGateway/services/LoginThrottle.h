// How fast passwords may be tried. Each try is paid for by the account that it names and by the address that it comes
// from, before its password is hashed; a try that succeeds is given back. For the gateway's thread.
#pragma once

#include <string>
#include <unordered_map>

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

    bool AccountMayTry(const std::string& account, Millis now) const { return m_accounts.Allows(account, now); }
    bool SourceMayTry(const std::string& source, Millis now) const { return m_sources.Allows(source, now); }
    void Tried(const std::string& account, const std::string& source, Millis now);
    // The account's debt is forgiven, since its user has shown who they are, and the source gets this try back.
    void Succeeded(const std::string& account, const std::string& source, Millis now);
    // Drops what has been paid off, so that unknown addresses do not pile up.
    void Forget(Millis now);

private:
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

    CDebts m_accounts{PER_ACCOUNT};
    CDebts m_sources{PER_SOURCE};
};

}  // namespace mirvale
