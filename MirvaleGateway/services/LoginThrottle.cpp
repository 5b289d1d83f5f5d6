/*
 * Keeps one moment for each key, the one until which its tries are paid for, and compares it with
 * the caller's clock, so no timer runs. Asking books nothing: a caller asks the source and the
 * gate first, then lets both pay. A success wipes the gate's debt and moves the pair to the young
 * end of the known list; a failure only stamps the address.
 */
#include "MirvaleGateway/services/LoginThrottle.h"

#include <algorithm>

namespace mirvale {
namespace {

constexpr auto SOURCE_OF = [](const auto& position) -> const std::string& { return position->source; };

}  // namespace

CLoginThrottle::Gate CLoginThrottle::GateOf(const std::string& account, const std::string& source) const {
    return {account, m_known.Knows(account, source) ? source : std::string()};
}

bool CLoginThrottle::GateMayTry(const Gate& gate, bool newcomer, Millis now) const {
    if (!gate.source.empty()) return m_knownGates.Allows(gate.Key(), now, 0);
    // A spare of -2 widens the bound from 4 * 10 s = 40 s of debt to 60 s, so two more tries fit.
    // A known source gets no such reserve.
    return m_accounts.Allows(gate.account, now, newcomer ? -NEWCOMER_RESERVE : 0);
}

Millis CLoginThrottle::GateReadyAt(const Gate& gate) const {
    return gate.source.empty() ? m_accounts.ReadyAt(gate.account, 0) : m_knownGates.ReadyAt(gate.Key(), 0);
}

void CLoginThrottle::GatePays(const Gate& gate, Millis now) {
    if (gate.source.empty()) {
        m_accounts.Add(gate.account, now);
    } else {
        m_knownGates.Add(gate.Key(), now);
    }
}

void CLoginThrottle::Succeeded(const std::string& account, const std::string& source, bool sourcePaid, Millis now) {
    // Chosen before Remember below: afterwards the source is known, and the account's own debt
    // would be left standing.
    const Gate gate = GateOf(account, source);
    if (gate.source.empty()) {
        m_accounts.Clear(account);
    } else {
        m_knownGates.Clear(gate.Key());
    }
    m_known.Remember(account, source);
    if (sourcePaid) m_sources.Refund(source, now);
}

void CLoginThrottle::Failed(const std::string& source, Millis now) {
    // Making room costs nothing here: whoever fails from that many addresses may have one forgotten.
    if (m_mapLastFailure.size() >= MOST_FAILED_SOURCES && !m_mapLastFailure.contains(source)) {
        m_mapLastFailure.erase(m_mapLastFailure.begin());
    }
    m_mapLastFailure[source] = now;
}

bool CLoginThrottle::HasFailed(const std::string& source, Millis now) const {
    const auto found = m_mapLastFailure.find(source);
    return found != m_mapLastFailure.end() && now - found->second < FAILURE_MEMORY;
}

void CLoginThrottle::Forget(Millis now) {
    m_accounts.Forget(now);
    m_knownGates.Forget(now);
    m_sources.Forget(now);
    std::erase_if(m_mapLastFailure, [now](const auto& entry) { return now - entry.second >= FAILURE_MEMORY; });
}

std::vector<KnownSource> CLoginThrottle::KnownSources() const {
    return m_known.All();
}

// Each try moves a debt an interval further into the future; a debt of a whole burst must first run down.
bool CLoginThrottle::CDebts::Allows(const std::string& key, Millis now, int spare) const {
    const auto found = m_mapPaidUntil.find(key);
    // With 5 tries and 10 s the bound is 40 s. Five tries at second 0 bring the debt to 50 s: the
    // fifth still saw 40 s and passed, a sixth waits until second 10.
    return found == m_mapPaidUntil.end() || found->second - now <= (m_rate.burst - 1 - spare) * m_rate.interval;
}

Millis CLoginThrottle::CDebts::ReadyAt(const std::string& key, int spare) const {
    const auto found = m_mapPaidUntil.find(key);
    // The bound of Allows solved for the time: paid until 50 s gives 10 s. It may lie in the past.
    return found == m_mapPaidUntil.end() ? Millis{} : found->second - (m_rate.burst - 1 - spare) * m_rate.interval;
}

void CLoginThrottle::CDebts::Add(const std::string& key, Millis now) {
    Millis& paidUntil = m_mapPaidUntil[key];
    // Counting from now once the old debt has run out keeps a long pause from piling up credit
    // beyond the burst.
    paidUntil = std::max(paidUntil, now) + m_rate.interval;
}

void CLoginThrottle::CDebts::Refund(const std::string& key, Millis now) {
    const auto found = m_mapPaidUntil.find(key);
    if (found == m_mapPaidUntil.end()) return;
    found->second -= m_rate.interval;
    if (found->second <= now) m_mapPaidUntil.erase(found);
}

void CLoginThrottle::CDebts::Forget(Millis now) {
    std::erase_if(m_mapPaidUntil, [now](const auto& entry) { return entry.second <= now; });
}

bool CLoginThrottle::CKnownSources::Knows(const std::string& account, const std::string& source) const {
    const auto sources = m_mapByAccount.find(account);
    return sources != m_mapByAccount.end() &&
           std::ranges::find(sources->second, source, SOURCE_OF) != sources->second.end();
}

void CLoginThrottle::CKnownSources::Remember(const std::string& account, const std::string& source) {
    if (const auto sources = m_mapByAccount.find(account); sources != m_mapByAccount.end()) {
        const auto known = std::ranges::find(sources->second, source, SOURCE_OF);
        if (known != sources->second.end()) {
            // Copied first, since the erase below invalidates the vector's iterator. The splice
            // moves the node itself, so the list iterators stored elsewhere stay valid.
            const Position position = *known;
            m_listKnown.splice(m_listKnown.end(), m_listKnown, position);
            sources->second.erase(known);
            sources->second.push_back(position);
            return;
        }
        if (sources->second.size() >= KNOWN_SOURCES_PER_ACCOUNT) Drop(sources->second.front());
    }
    // This may drop the account's last source and with it the account's map entry, so the entry is
    // looked up or made anew below.
    if (m_listKnown.size() >= MOST_KNOWN_SOURCES) Drop(m_listKnown.begin());
    // A key of an unordered map keeps its place in memory while the map grows.
    const auto sources = m_mapByAccount.try_emplace(account).first;
    m_listKnown.push_back({.account = &sources->first, .source = source});
    sources->second.push_back(std::prev(m_listKnown.end()));
    ++m_nVersion;
}

std::vector<KnownSource> CLoginThrottle::CKnownSources::All() const {
    std::vector<KnownSource> all;
    all.reserve(m_listKnown.size());
    for (const Known& known : m_listKnown) all.push_back({*known.account, known.source});
    return all;
}

void CLoginThrottle::CKnownSources::Drop(Position known) {
    const auto sources = m_mapByAccount.find(*known->account);
    // The position is passed by value because a caller hands in the front of this very vector. The
    // map entry goes last, as the record points at its key.
    std::erase(sources->second, known);
    m_listKnown.erase(known);
    if (sources->second.empty()) m_mapByAccount.erase(sources);
    ++m_nVersion;
}

}  // namespace mirvale
