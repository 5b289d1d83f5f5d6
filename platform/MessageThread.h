// A worker thread and its queue of typed messages. Any thread may post; its owner starts and stops it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

namespace mirvale {

template <class Message>
class CMessageThread {
public:
    // A full queue drops its oldest message: for live media the newest is the one that matters.
    explicit CMessageThread(std::size_t capacity = std::numeric_limits<std::size_t>::max()) : m_nCapacity(capacity) {}
    ~CMessageThread() { Stop(); }

    // `body` runs on the new thread and takes messages until Take() gives none.
    template <class Body>
    void Start(Body body) {
        m_thread = std::thread(std::move(body));
    }

    // Lets the thread finish what is queued and waits for its end.
    void Stop() {
        {
            const std::scoped_lock lock(m_mutex);
            m_bStopping = true;
        }
        m_changed.notify_one();
        if (m_thread.joinable()) m_thread.join();
    }

    // False once the thread has been told to stop.
    bool Post(Message message) {
        const std::scoped_lock lock(m_mutex);
        if (m_bStopping) return false;
        if (m_messages.size() == m_nCapacity) m_messages.pop_front();
        m_messages.push_back(std::move(message));
        m_changed.notify_one();
        return true;
    }

    // Waits for the next message; nothing when the queue is empty and the thread is to stop.
    std::optional<Message> Take() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_bStopping || !m_messages.empty(); });
        return TakeFirst();
    }

    // As above, but also nothing when `limit` passes first.
    std::optional<Message> Take(std::chrono::milliseconds limit) {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, limit, [this] { return m_bStopping || !m_messages.empty(); });
        return TakeFirst();
    }

private:
    std::optional<Message> TakeFirst() {
        if (m_messages.empty()) return std::nullopt;
        std::optional<Message> message(std::move(m_messages.front()));
        m_messages.pop_front();
        return message;
    }

    const std::size_t m_nCapacity;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Message> m_messages;
    bool m_bStopping = false;
    std::thread m_thread;
};

}  // namespace mirvale
