#include "MirvaleGateway/services/Limits.h"

#include <algorithm>

namespace mirvale {

bool CAllowance::Spend(int cost, Millis now) {
    constexpr Millis UNIT = Millis(1s) / PER_SECOND;
    static_assert(UNIT > 0ms);
    m_paidUntil = std::max(m_paidUntil, now) + cost * UNIT;
    return m_paidUntil - now <= BURST * UNIT;
}

CBacklog::Verdict CBacklog::Add(const std::string& sender, std::size_t size, Millis now) {
    std::size_t& share = m_mapShare[sender];
    if (share + size > SENDER_LIMIT) return Verdict::SenderFloods;
    if (m_nTotal + size > TOTAL_LIMIT) return Verdict::ReceiverIsSlow;
    if (m_nTotal == 0) m_since = now;
    share += size;
    m_nTotal += size;
    return Verdict::Fits;
}

void CBacklog::Clear() {
    m_mapShare.clear();
    m_nTotal = 0;
}

}  // namespace mirvale
