/*
 * Tries passwords on worker threads and hands the answers back through m_post, so that the
 * gateway's thread does not wait for a hash. A check is queued in the lane for its trust, taken by
 * a worker, timed and answered. A refusal is not hashed, but a separate thread answers it after
 * the time that checks in its lane lately took. The lanes and refusals are shared under m_mutex,
 * which is not held while a password is hashed.
 */
#include "MirvaleGateway/PasswordWorkers.h"

#include "platform/server/ServerProcess.h"

namespace mirvale {
namespace {

// How much the latest check moves what is typical, out of 8.
constexpr int WEIGHT_OF_LATEST = 1;

}  // namespace

CPasswordWorkers::CPasswordWorkers(unsigned threads, unsigned untrustedThreads, std::function<void(Task)> post)
    : m_post(std::move(post)), m_nUntrustedThreads(untrustedThreads) {
    // Until checks have been made, a refusal takes as long as one check with nothing ahead of it.
    const Clock::time_point start = Clock::now();
    CPasswordHash().Matches("");
    m_trusted.typical = m_untrusted.typical = Clock::now() - start;

    // m_listThread is the last member and so is destroyed first: the threads are joined while the
    // mutex and the lanes they use still exist.
    while (m_listThread.size() < threads)
        m_listThread.emplace_back([this](const std::stop_token& stop) { Work(stop); });
    m_listThread.emplace_back([this](const std::stop_token& stop) { Answer(stop); });
}

void CPasswordWorkers::Stop() {
    // Destroying a jthread asks it to stop and joins it, so nothing is posted after this returns.
    m_listThread.clear();
}

void CPasswordWorkers::Check(PasswordCheck check) {
    const std::scoped_lock lock(m_mutex);
    check.handedOver = Clock::now();
    Lane& lane = check.trusted ? m_trusted : m_untrusted;
    lane.waiting[check.sourceHost].push_back(std::move(check));
    m_changed.notify_one();
}

void CPasswordWorkers::Refuse(PasswordCheck check) {
    const std::scoped_lock lock(m_mutex);
    // What is typical includes the wait in the lane, which a refusal so meets as well.
    const Lane& lane = check.trusted ? m_trusted : m_untrusted;
    m_mapRefusal.emplace(Clock::now() + lane.typical, std::move(check));
    m_refusalsChanged.notify_one();
}

// True when the login was taken out before its answer, so that its onDone will not run; false when
// a worker already has it.
bool CPasswordWorkers::Cancel(ConnectionId connection, const std::string& sourceHost) {
    const std::scoped_lock lock(m_mutex);
    std::size_t removed = 0;
    for (Lane* lane : {&m_trusted, &m_untrusted}) {
        const auto host = lane->waiting.find(sourceHost);
        if (host == lane->waiting.end()) continue;
        removed +=
            std::erase_if(host->second, [&](const PasswordCheck& check) { return check.connection == connection; });
        if (host->second.empty()) lane->waiting.erase(host);
    }
    // A connection has one login under way at most, which is kept here while its refusal waits.
    removed += std::erase_if(m_mapRefusal, [&](const auto& entry) { return entry.second.connection == connection; });
    return removed != 0;
}

void CPasswordWorkers::Work(const std::stop_token& stop) {
    LowerThreadPriority();
    std::optional<CArgon2KeptMemory> kept;
    while (std::optional<PasswordCheck> check = Take(stop, kept)) {
        if (!kept) kept.emplace();
        const PasswordResult result{.matches = check->hash.Matches(check->password)};
        Done(*check);
        m_post(std::bind_front(std::move(check->onDone), result));
        // A password that an earlier version stored is stored anew, now that it is known.
        if (result.matches && check->hash.IsOutdated() && check->onStoredAnew) {
            m_post(std::bind_front(std::move(check->onStoredAnew), CPasswordHash(check->password)));
        }
    }
}

void CPasswordWorkers::Answer(const std::stop_token& stop) {
    std::unique_lock lock(m_mutex);
    while (!stop.stop_requested()) {
        if (m_mapRefusal.empty()) {
            m_refusalsChanged.wait(lock, stop, [this] { return !m_mapRefusal.empty(); });
            continue;
        }
        // A copy, since Cancel may erase the entry during the wait. The wait also ends early for a
        // refusal that is due sooner.
        const Clock::time_point due = m_mapRefusal.begin()->first;
        if (Clock::now() < due) {
            m_refusalsChanged.wait_until(
                lock, stop, due, [this, due] { return m_mapRefusal.empty() || m_mapRefusal.begin()->first < due; });
            continue;
        }
        PasswordCheck check = std::move(m_mapRefusal.begin()->second);
        m_mapRefusal.erase(m_mapRefusal.begin());
        // This runs with m_mutex held, so m_post must only queue the task: run on the spot, one
        // that calls Check would lock the mutex twice.
        m_post(std::bind_front(std::move(check.onDone), PasswordResult{}));
    }
}

std::optional<PasswordCheck> CPasswordWorkers::Take(const std::stop_token& stop,
                                                    std::optional<CArgon2KeptMemory>& kept) {
    std::unique_lock lock(m_mutex);
    const auto untrustedMayGo = [this] {
        return !m_untrusted.waiting.empty() && m_nUntrustedBusy < m_nUntrustedThreads;
    };
    const auto mayGo = [&] { return !m_trusted.waiting.empty() || untrustedMayGo(); };
    if (kept && !mayGo()) {
        // Nothing more to do for now, so the memory goes back until there is.
        lock.unlock();
        kept.reset();
        lock.lock();
    }
    m_changed.wait(lock, stop, mayGo);
    if (stop.stop_requested()) return std::nullopt;
    if (!m_trusted.waiting.empty()) return TakeFrom(m_trusted);
    // Given back in Done. With 8 threads and a limit of 2, a third untrusted check waits even
    // while six threads are idle.
    ++m_nUntrustedBusy;
    return TakeFrom(m_untrusted);
}

PasswordCheck CPasswordWorkers::TakeFrom(Lane& lane) {
    // Takes the next host in the map's order, and the first again after the last: with a and b
    // waiting, b follows a, however many checks a has. The lane must not be empty.
    auto host = lane.waiting.upper_bound(lane.lastServed);
    if (host == lane.waiting.end()) host = lane.waiting.begin();
    lane.lastServed = host->first;
    PasswordCheck check = std::move(host->second.front());
    host->second.pop_front();
    if (host->second.empty()) lane.waiting.erase(host);
    return check;
}

void CPasswordWorkers::Done(const PasswordCheck& check) {
    const std::scoped_lock lock(m_mutex);
    Lane& lane = check.trusted ? m_trusted : m_untrusted;
    // Moves an eighth of the way to the latest time: from 80 ms, a check of 160 ms gives (7 * 80 +
    // 160) / 8 = 90 ms.
    lane.typical = ((8 - WEIGHT_OF_LATEST) * lane.typical + WEIGHT_OF_LATEST * (Clock::now() - check.handedOver)) / 8;
    if (!check.trusted) {
        --m_nUntrustedBusy;
        // An untrusted check may have been left waiting because of the limit, and a sleeping
        // worker can now take it.
        m_changed.notify_one();
    }
}

}  // namespace mirvale
