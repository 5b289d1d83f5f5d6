// The threads that try passwords. Hosts take turns, so one that guesses on many connections delays only itself. Checks
// that are trusted (an account that exists, from an address that has not failed) go first and may use every thread;
// the others never hold more than a few, so that strangers cannot take the processors from relaying or from the
// phones of a site that logs in again after a restart. Called from the gateway's thread.
#pragma once

#include <chrono>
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
    // `post` takes an answer from a worker to the gateway's thread. At most `untrustedThreads` work on checks that are
    // not trusted at one time.
    CPasswordWorkers(unsigned threads, unsigned untrustedThreads, std::function<void(Task)> post);

    // Ends the threads once their checks under way are done and answered; what waits is dropped.
    void Stop();

    void Check(PasswordCheck check) override;
    void Refuse(PasswordCheck check) override;
    bool Cancel(ConnectionId connection, const std::string& sourceHost) override;

private:
    using Clock = std::chrono::steady_clock;

    // By source host; no queue is empty.
    struct Lane {
        std::map<std::string, std::deque<PasswordCheck>> waiting;
        std::string lastServed;
        // From Check() to the answer, lately.
        Clock::duration typical{};
    };
    using Refusals = std::multimap<Clock::time_point, PasswordCheck>;

    void Work(const std::stop_token& stop);
    void Answer(const std::stop_token& stop);
    // A worker keeps the memory of its hashes while more checks wait for it.
    std::optional<PasswordCheck> Take(const std::stop_token& stop, std::optional<CArgon2KeptMemory>& kept);
    static PasswordCheck TakeFrom(Lane& lane);
    void Done(const PasswordCheck& check);

    std::function<void(Task)> m_post;
    unsigned m_nUntrustedThreads;
    unsigned m_nUntrustedBusy = 0;
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    Lane m_trusted;
    Lane m_untrusted;
    Refusals m_mapRefusal;  // by when they are due
    std::condition_variable_any m_refusalsChanged;
    std::vector<std::jthread> m_listThread;
};

}  // namespace mirvale
