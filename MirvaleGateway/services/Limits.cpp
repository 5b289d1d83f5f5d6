#include "MirvaleGateway/services/Limits.h"

#include <algorithm>

namespace mirvale {

bool CAllowance::Spend(int cost, Millis now) {
    constexpr Millis UNIT = Millis(1s) / PER_SECOND;
    static_assert(UNIT > 0ms);
    m_paidUntil = std::max(m_paidUntil, now) + cost * UNIT;
    return m_paidUntil - now <= BURST * UNIT;
}

CBacklog::Verdict CBacklog::Add(std::uint64_t sender, std::size_t size, std::size_t unsent, Millis now) {
    Taken(unsent, now);
    const auto found = m_mapShare.find(sender);
    const std::size_t share = found == m_mapShare.end() ? 0 : found->second;
    if (share + size > SENDER_LIMIT) return Verdict::SenderFloods;
    // An equal part of the whole for each who has something waiting, this sender included.
    const std::size_t senders = m_mapShare.size() + (found == m_mapShare.end() ? 1 : 0);
    if (m_nTotal + size > TOTAL_LIMIT && share + size > TOTAL_LIMIT / senders) return Verdict::Shed;
    // Parts of the whole for new senders, while those that came before are still taken, never make it more than twice.
    if (m_nTotal + size > 2 * TOTAL_LIMIT) return Verdict::Shed;
    if (m_nTotal == 0) m_lastProgress = now;
    m_mapShare[sender] = share + size;
    m_listQueued.emplace_back(sender, size);
    m_nTotal += size;
    return Verdict::Fits;
}

bool CBacklog::IsStalled(std::size_t unsent, Millis now) {
    Taken(unsent, now);
    return m_nTotal != 0 && now - m_lastProgress >= STALL_LIMIT;
}

// What the network took left in the order in which it was added.
void CBacklog::Taken(std::size_t unsent, Millis now) {
    std::size_t taken = m_nTotal > unsent ? m_nTotal - unsent : 0;
    if (taken == 0) return;
    m_lastProgress = now;
    m_nTotal -= taken;
    while (taken > 0 && !m_listQueued.empty()) {
        auto& [sender, size] = m_listQueued.front();
        const std::size_t part = std::min(taken, size - m_nFrontTaken);
        taken -= part;
        m_nFrontTaken += part;
        const auto share = m_mapShare.find(sender);
        if ((share->second -= part) == 0) m_mapShare.erase(share);
        if (m_nFrontTaken == size) {
            m_listQueued.pop_front();
            m_nFrontTaken = 0;
        }
    }
}

}  // namespace mirvale
