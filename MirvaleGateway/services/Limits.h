// How the gateway tells a silent, slow or flooding client from a phone. For the gateway's thread.
#pragma once

#include <deque>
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

// Who has sent what to one client that the network has not taken yet, in the order it was sent. When too much piles up,
// this says whose fault it is, so that a user cannot have another one dropped by flooding them.
class CBacklog {
public:
    // A phone waits for the answer to anything large, so it never has more than one such record under way.
    static constexpr std::size_t SENDER_LIMIT = std::size_t{256} * 1024;
    static constexpr std::size_t TOTAL_LIMIT = 4 * SENDER_LIMIT;
    // Long enough for a phone that is busy, not for one that has stopped reading.
    static constexpr Millis STALL_LIMIT = 30s;

    // Shed: the record is not sent, because its sender has more than its share of a full backlog. The receiver, which
    // reads, loses nothing of what the others send it.
    enum class Verdict { Fits, SenderFloods, Shed };

    // `unsent` is what the network has not taken yet of all that was added before.
    Verdict Add(std::uint64_t sender, std::size_t size, std::size_t unsent, Millis now);
    // True when nothing has been taken for too long while something waits.
    bool IsStalled(std::size_t unsent, Millis now);

private:
    void Taken(std::size_t unsent, Millis now);

    std::deque<std::pair<std::uint64_t, std::size_t>> m_listQueued;  // by sender, the oldest first
    std::size_t m_nFrontTaken = 0;                                   // of the oldest
    std::map<std::uint64_t, std::size_t> m_mapShare;                 // by sender, none empty
    std::size_t m_nTotal = 0;
    Millis m_lastProgress{};
};

}  // namespace mirvale
