#include "platform/Mailbox.h"

#include <sys/eventfd.h>

#include <QSocketNotifier>

#include <algorithm>
#include <deque>
#include <mutex>

#include "platform/Descriptor.h"

namespace mirvale {

// The wake-up descriptor is readable exactly while a message waits. The event loop therefore comes back for the next
// one by itself, also from inside a modal dialog that a message has opened.
class CThreadQueue : public std::enable_shared_from_this<CThreadQueue> {
public:
    static std::shared_ptr<CThreadQueue> Current() {
        thread_local std::weak_ptr<CThreadQueue> current;
        std::shared_ptr<CThreadQueue> queue = current.lock();
        if (!queue) current = queue = std::make_shared<CThreadQueue>();
        return queue;
    }

    CThreadQueue() {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] { shared_from_this()->RunNext(); });
    }

    void Push(const CMailbox* owner, Task task) {
        const std::scoped_lock lock(m_mutex);
        if (m_messages.empty()) eventfd_write(m_wakeUp.Get(), 1);
        m_messages.push_back({owner, std::move(task)});
    }

    void Drop(const CMailbox* owner) {
        // Destroyed after the lock is gone: a payload may own a mailbox itself.
        std::deque<Message> dropped;
        const std::scoped_lock lock(m_mutex);
        const auto others = [owner](const Message& message) { return message.owner != owner; };
        const auto firstDropped = std::stable_partition(m_messages.begin(), m_messages.end(), others);
        std::move(firstDropped, m_messages.end(), std::back_inserter(dropped));
        m_messages.erase(firstDropped, m_messages.end());
        SleepIfEmpty();
    }

    bool IsClear() {
        const std::scoped_lock lock(m_mutex);
        return m_nHolds == 0 && m_messages.empty();
    }

    bool RunNext() {
        std::unique_lock lock(m_mutex);
        if (m_nHolds > 0 || m_messages.empty()) return false;
        const Task task = std::move(m_messages.front().task);
        m_messages.pop_front();
        SleepIfEmpty();
        lock.unlock();
        task();
        return true;
    }

    void ChangeHolds(int change) {
        m_nHolds += change;
        m_notifier.setEnabled(m_nHolds == 0);
    }

private:
    struct Message {
        const CMailbox* owner;
        Task task;
    };

    void SleepIfEmpty() {
        eventfd_t ignored = 0;
        if (m_messages.empty()) eventfd_read(m_wakeUp.Get(), &ignored);
    }

    std::mutex m_mutex;
    std::deque<Message> m_messages;
    int m_nHolds = 0;
    CDescriptor m_wakeUp{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    QSocketNotifier m_notifier{m_wakeUp.Get(), QSocketNotifier::Read};
};

CMailbox::CMailbox() : m_queue(CThreadQueue::Current()) {}

CMailbox::~CMailbox() {
    Clear();
}

void CMailbox::Post(Task task) {
    m_queue->Push(this, std::move(task));
}

void CMailbox::Deliver(Task task) {
    if (m_queue->IsClear()) return task();
    Post(std::move(task));
}

void CMailbox::Clear() {
    m_queue->Drop(this);
}

CMessageHold::CMessageHold() : m_queue(CThreadQueue::Current()) {
    m_queue->ChangeHolds(+1);
}

CMessageHold::~CMessageHold() {
    m_queue->ChangeHolds(-1);
}

void RunPostedMessages() {
    const std::shared_ptr<CThreadQueue> queue = CThreadQueue::Current();
    while (queue->RunNext()) {
    }
}

}  // namespace mirvale
