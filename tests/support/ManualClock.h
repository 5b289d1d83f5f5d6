// A clock that moves only when the test moves it.
#pragma once

#include <atomic>
#include <list>

#include "platform/Clock.h"

namespace mirvale::test {

class CManualClock final : public CClock {
public:
    // Runs each timer at its due time, and the messages that it posts before the next.
    void Advance(Millis duration);

    Millis Now() const override { return m_now; }
    std::time_t WallTime() const override;
    std::unique_ptr<Alarm> Schedule(Millis delay, Task task) override;
    // Takes no real time. The timers that fall due meanwhile run at the next Advance().
    void Sleep(Millis duration) override { m_now = Now() + duration; }
    // What is awaited is real (a socket, a sound), so this waits in real time.
    bool WaitUntil(const std::function<bool()>& done, Millis limit) override;

private:
    struct ManualAlarm;

    std::atomic<Millis> m_now{1h};
    std::list<ManualAlarm*> m_listAlarm;
};

}  // namespace mirvale::test
