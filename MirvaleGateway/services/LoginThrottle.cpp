#include "MirvaleGateway/services/LoginThrottle.h"

#include <algorithm>

namespace mirvale {

void CLoginThrottle::Tried(const std::string& account, const std::string& source, Millis now) {
    m_accounts.Add(account, now);
    m_sources.Add(source, now);
}

void CLoginThrottle::Succeeded(const std::string& account, const std::string& source, Millis now) {
    m_accounts.Clear(account);
    m_sources.Refund(source, now);
}

void CLoginThrottle::Forget(Millis now) {
    m_accounts.Forget(now);
    m_sources.Forget(now);
}

// Each try moves the key's debt an interval further into the future; a debt of a whole burst must first run down.
bool CLoginThrottle::CDebts::Allows(const std::string& key, Millis now) const {
    const auto found = m_mapPaidUntil.find(key);
    return found == m_mapPaidUntil.end() || found->second - now <= (m_rate.burst - 1) * m_rate.interval;
}

void CLoginThrottle::CDebts::Add(const std::string& key, Millis now) {
    Millis& paidUntil = m_mapPaidUntil[key];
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

}  // namespace mirvale
