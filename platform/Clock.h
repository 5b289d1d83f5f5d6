// Time, timers and blocking waits. Whatever depends on time is given a CClock, so that a test can supply its own.
#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "platform/Mailbox.h"

namespace mirvale {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

// Any thread may read the time; the rest is for threads with an event loop.
class CClock {
public:
    // Destroying an alarm cancels it.
    struct Alarm {
        virtual ~Alarm() = default;
    };

    virtual ~CClock() = default;

    // Counts from some moment in the past and never jumps.
    virtual Millis Now() const = 0;
    virtual std::time_t WallTime() const = 0;

    // What CTimer is made of. `task` runs once, even during a blocking wait, and must not destroy its alarm.
    [[nodiscard]] virtual std::unique_ptr<Alarm> Schedule(Millis delay, Task task) = 0;

    // The blocking waits: windows go on painting, while input, timers and messages wait their turn.
    virtual void Sleep(Millis duration) = 0;
    // False when `limit` passed before `done` came true.
    virtual bool WaitUntil(const std::function<bool()>& done, Millis limit) = 0;
};

CClock& SystemClock();

// A repeating timer whose ticks are messages of the thread that made it. Ticks that are missed count as one.
class CTimer {
public:
    // `onTick` may stop, restart or destroy the timer.
    CTimer(CClock& clock, Task onTick) : m_clock(clock), m_onTick(std::move(onTick)) {}

    // Also restarts a running timer.
    void Start(Millis period);
    void Stop();
    bool IsRunning() const { return m_alarm != nullptr; }

private:
    void Arm();
    void Tick();

    CClock& m_clock;
    Task m_onTick;
    Millis m_period{};
    Millis m_due{};
    CMailbox m_mailbox;
    std::unique_ptr<CClock::Alarm> m_alarm;
};

std::tm LocalTime(std::time_t time);

// The local time in a strftime format.
std::string FormatLocalTime(std::time_t time, const char* format);

}  // namespace mirvale
