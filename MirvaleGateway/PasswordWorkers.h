// The threads that try passwords. Hosts take turns, so one that guesses on many connections delays only itself.
// Called from the gateway's thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "MirvaleGateway/services/PasswordChecker.h"
#include "platform/Mailbox.h"

namespace mirvale {

class CPasswordWorkers final : public CPasswordChecker {
public:
    // `post` takes an answer from a worker to the gateway's thread.
    CPasswordWorkers(unsigned threads, std::function<void(Task)> post);

    void Check(PasswordCheck check) override;
    void Cancel(ConnectionId connection, const std::string& sourceHost) override;

private:
    void Work(const std::stop_token& stop);
    std::optional<PasswordCheck> Take(const std::stop_token& stop);

    std::function<void(Task)> m_post;
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::map<std::string, std::deque<PasswordCheck>> m_mapWaiting;  // by source host; no queue is empty
    std::string m_strLastServed;
    std::vector<std::jthread> m_listThread;
};

}  // namespace mirvale
