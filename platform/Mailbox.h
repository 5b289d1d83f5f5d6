// Posted messages. A thread with an event loop has one queue, so messages run in the order in which they were posted,
// whichever objects they are for. A message is a call with its arguments bound, and so keeps its types.
#pragma once

#include <functional>
#include <memory>

namespace mirvale {

using Task = std::function<void()>;

// Where the numbers of each library's WM_ messages start.
inline constexpr int WM_USER = 0x400;

class CThreadQueue;

// An object's place in the queue of the thread that constructs it. What is still queued when it dies is dropped.
class CMailbox {
public:
    CMailbox();
    CMailbox(const CMailbox&) = delete;
    CMailbox& operator=(const CMailbox&) = delete;
    ~CMailbox();

    // From any thread.
    void Post(Task task);

    // For events from outside (sockets, signals, the desktop), on the mailbox's own thread: runs `task` now, unless
    // that would overtake a queued message or enter a handler during a blocking wait. `task` may destroy the mailbox.
    void Deliver(Task task);

    // Forgets what is queued for this mailbox.
    void Clear();

private:
    std::shared_ptr<CThreadQueue> m_queue;
};

// While one lives, this thread's messages stay queued. It makes a blocking wait safe from being re-entered.
class CMessageHold {
public:
    CMessageHold();
    CMessageHold(const CMessageHold&) = delete;
    CMessageHold& operator=(const CMessageHold&) = delete;
    ~CMessageHold();

private:
    std::shared_ptr<CThreadQueue> m_queue;
};

// Runs this thread's messages, and those that they post, without waiting for the event loop.
void RunPostedMessages();

}  // namespace mirvale
