#include "MirvaleGateway/PasswordWorkers.h"

#include "platform/server/ServerProcess.h"

namespace mirvale {

CPasswordWorkers::CPasswordWorkers(unsigned threads, std::function<void(Task)> post) : m_post(std::move(post)) {
    while (m_listThread.size() < threads)
        m_listThread.emplace_back([this](const std::stop_token& stop) { Work(stop); });
}

void CPasswordWorkers::Check(PasswordCheck check) {
    const std::scoped_lock lock(m_mutex);
    std::deque<PasswordCheck>& queue = m_mapWaiting[check.sourceHost];
    queue.push_back(std::move(check));
    m_changed.notify_one();
}

void CPasswordWorkers::Cancel(ConnectionId connection, const std::string& sourceHost) {
    const std::scoped_lock lock(m_mutex);
    const auto host = m_mapWaiting.find(sourceHost);
    if (host == m_mapWaiting.end()) return;
    std::erase_if(host->second, [&](const PasswordCheck& check) { return check.connection == connection; });
    if (host->second.empty()) m_mapWaiting.erase(host);
}

void CPasswordWorkers::Work(const std::stop_token& stop) {
    LowerThreadPriority();
    while (std::optional<PasswordCheck> check = Take(stop)) {
        m_post(std::bind_front(std::move(check->onDone), check->hash.Matches(check->password)));
    }
}

std::optional<PasswordCheck> CPasswordWorkers::Take(const std::stop_token& stop) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, stop, [this] { return !m_mapWaiting.empty(); });
    if (stop.stop_requested()) return std::nullopt;

    auto host = m_mapWaiting.upper_bound(m_strLastServed);
    if (host == m_mapWaiting.end()) host = m_mapWaiting.begin();
    m_strLastServed = host->first;
    PasswordCheck check = std::move(host->second.front());
    host->second.pop_front();
    if (host->second.empty()) m_mapWaiting.erase(host);
    return check;
}

}  // namespace mirvale
