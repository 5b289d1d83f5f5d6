// How the gateway tells a silent, slow or flooding client from a phone. For the gateway's thread.
#pragma once

#include <map>

#include "platform/Clock.h"

namespace mirvale {

// Four heartbeats in a row have not come.
inline constexpr Millis SILENCE_LIMIT = 60s;
// For a connection that is neither logged in nor waiting for its password to be tried.
inline constexpr Millis LOGIN_LIMIT = 20s;

// What a client may ask for: much at once, as when it greets its whole phone book, but not without end.
class CAllowance {
public:
    // In units of one relayed record.
    static constexpr int BURST = 10'000;
    static constexpr int PER_SECOND = 1'000;
    static constexpr int COST_OF_SEARCH = 200;
    static constexpr int COST_OF_LOGIN = 1'000;

    // False when the client floods.
    bool Spend(int cost, Millis now);

private:
    Millis m_paidUntil{};
};

// Who has sent what to one client since that client last had nothing waiting. When too much piles up, this says whose
// fault it is, so that a user cannot have another one dropped by flooding them.
class CBacklog {
public:
    // A phone waits for the answer to anything large, so it never has more than one such record under way.
    static constexpr std::size_t SENDER_LIMIT = std::size_t{256} * 1024;
    static constexpr std::size_t TOTAL_LIMIT = 4 * SENDER_LIMIT;
    static constexpr Millis STALL_LIMIT = 30s;

    enum class Verdict { Fits, SenderFloods, ReceiverIsSlow };

    Verdict Add(const std::string& sender, std::size_t size, Millis now);
    void Clear();
    bool IsStalled(Millis now) const { return m_nTotal != 0 && now - m_since >= STALL_LIMIT; }

private:
    std::map<std::string, std::size_t> m_mapShare;
    std::size_t m_nTotal = 0;
    Millis m_since{};
};

}  // namespace mirvale
