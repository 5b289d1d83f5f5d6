#include "MirvaleGateway/services/LoginThrottle.h"

#include <algorithm>

namespace mirvale {
namespace {

constexpr auto SOURCE_OF = [](const auto& position) -> const std::string& { return position->source; };

}  // namespace

bool CLoginThrottle::AccountMayTry(const std::string& account, const std::string& source, Millis now) const {
    const Millis* known = m_known.DebtOf(account, source);
    return known != nullptr ? Allows(*known, PER_KNOWN_SOURCE, now) : m_accounts.Allows(account, now);
}

void CLoginThrottle::Tried(const std::string& account, const std::string& source, Millis now) {
    if (Millis* known = m_known.DebtOf(account, source)) {
        Add(*known, PER_KNOWN_SOURCE, now);
    } else {
        m_accounts.Add(account, now);
    }
    m_sources.Add(source, now);
}

void CLoginThrottle::Succeeded(const std::string& account, const std::string& source, Millis now) {
    if (m_known.DebtOf(account, source) == nullptr) m_accounts.Clear(account);
    m_known.Remember(account, source);
    m_sources.Refund(source, now);
}

void CLoginThrottle::Forget(Millis now) {
    m_accounts.Forget(now);
    m_sources.Forget(now);
}

bool CLoginThrottle::Allows(Millis paidUntil, Rate rate, Millis now) {
    return paidUntil - now <= (rate.burst - 1) * rate.interval;
}

void CLoginThrottle::Add(Millis& paidUntil, Rate rate, Millis now) {
    paidUntil = std::max(paidUntil, now) + rate.interval;
}

bool CLoginThrottle::CDebts::Allows(const std::string& key, Millis now) const {
    const auto found = m_mapPaidUntil.find(key);
    return found == m_mapPaidUntil.end() || CLoginThrottle::Allows(found->second, m_rate, now);
}

void CLoginThrottle::CDebts::Add(const std::string& key, Millis now) {
    CLoginThrottle::Add(m_mapPaidUntil[key], m_rate, now);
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

const CLoginThrottle::CKnownSources::Position* CLoginThrottle::CKnownSources::Find(const std::string& account,
                                                                                   const std::string& source) const {
    const auto sources = m_mapByAccount.find(account);
    if (sources == m_mapByAccount.end()) return nullptr;
    const auto known = std::ranges::find(sources->second, source, SOURCE_OF);
    return known == sources->second.end() ? nullptr : &*known;
}

Millis* CLoginThrottle::CKnownSources::DebtOf(const std::string& account, const std::string& source) {
    const Position* known = Find(account, source);
    return known == nullptr ? nullptr : &(*known)->paidUntil;
}

const Millis* CLoginThrottle::CKnownSources::DebtOf(const std::string& account, const std::string& source) const {
    const Position* known = Find(account, source);
    return known == nullptr ? nullptr : &(*known)->paidUntil;
}

void CLoginThrottle::CKnownSources::Remember(const std::string& account, const std::string& source) {
    if (const auto sources = m_mapByAccount.find(account); sources != m_mapByAccount.end()) {
        const auto known = std::ranges::find(sources->second, source, SOURCE_OF);
        if (known != sources->second.end()) {
            const Position position = *known;
            position->paidUntil = {};
            m_listKnown.splice(m_listKnown.end(), m_listKnown, position);
            sources->second.erase(known);
            sources->second.push_back(position);
            return;
        }
        if (sources->second.size() >= KNOWN_SOURCES_PER_ACCOUNT) Drop(sources->second.front());
    }
    if (m_listKnown.size() >= MOST_KNOWN_SOURCES) Drop(m_listKnown.begin());
    // A key of an unordered map keeps its place in memory while the map grows.
    const auto sources = m_mapByAccount.try_emplace(account).first;
    m_listKnown.push_back({.account = &sources->first, .source = source});
    sources->second.push_back(std::prev(m_listKnown.end()));
}

void CLoginThrottle::CKnownSources::Drop(Position known) {
    const auto sources = m_mapByAccount.find(*known->account);
    std::erase(sources->second, known);
    m_listKnown.erase(known);
    if (sources->second.empty()) m_mapByAccount.erase(sources);
}

}  // namespace mirvale
