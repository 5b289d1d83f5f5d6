/*
 * Keeps time as a plain number and a list of pending alarms, which Advance() runs in order of
 * their due times, handling posted messages between them.
 */
#include "tests/support/ManualClock.h"

#include <algorithm>

namespace mirvale::test {

struct CManualClock::ManualAlarm : Alarm {
    ManualAlarm(CManualClock& owner, Millis dueAt, Task onDue) : clock(owner), due(dueAt), task(std::move(onDue)) {
        clock.m_listAlarm.push_back(this);
    }
    // Destroying an alarm cancels it. After it has fired it is no longer listed, and the removal
    // does nothing.
    ~ManualAlarm() override { clock.m_listAlarm.remove(this); }

    CManualClock& clock;
    Millis due;
    Task task;
};

void CManualClock::Advance(Millis duration) {
    const Millis end = Now() + duration;
    for (RunPostedMessages();; RunPostedMessages()) {
        const auto next = std::ranges::min_element(m_listAlarm, {}, &ManualAlarm::due);
        // A task may call Sleep() and push the time past `end`; timers due by then still run in
        // this call.
        if (next == m_listAlarm.end() || (*next)->due > std::max(end, Now())) break;
        const ManualAlarm& alarm = **next;
        m_listAlarm.erase(next);
        // An alarm overdue after a Sleep() runs at the present time, so the clock does not go
        // back.
        m_now = std::max(Now(), alarm.due);
        alarm.task();
    }
    m_now = std::max(Now(), end);
}

std::time_t CManualClock::WallTime() const {
    constexpr std::time_t START = 1'700'000'000;  // November 2023
    return START + std::chrono::duration_cast<std::chrono::seconds>(Now()).count();
}

std::unique_ptr<CClock::Alarm> CManualClock::Schedule(Millis delay, Task task) {
    return std::make_unique<ManualAlarm>(*this, Now() + delay, std::move(task));
}

bool CManualClock::WaitUntil(const std::function<bool()>& done, Millis limit) {
    return SystemClock().WaitUntil(done, limit);
}

}  // namespace mirvale::test
