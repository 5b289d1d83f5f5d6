#include "platform/Clock.h"

#include <QCoreApplication>
#include <QTimer>

#include <array>

namespace mirvale {
namespace {

// How soon a wait notices a condition that another thread or process has made true.
constexpr Millis WAIT_POLL_PERIOD = 10ms;

class CSystemClock final : public CClock {
public:
    Millis Now() const override {
        return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now().time_since_epoch());
    }

    std::time_t WallTime() const override { return std::time(nullptr); }

    std::unique_ptr<Alarm> Schedule(Millis delay, Task task) override {
        auto alarm = std::make_unique<SystemAlarm>();
        alarm->timer.setSingleShot(true);
        alarm->timer.setTimerType(Qt::PreciseTimer);
        alarm->timer.callOnTimeout(std::move(task));
        alarm->timer.start(delay);
        return alarm;
    }

    void Sleep(Millis duration) override {
        WaitUntil([] { return false; }, duration);
    }

    bool WaitUntil(const std::function<bool()>& done, Millis limit) override {
        const CMessageHold hold;
        const Millis deadline = Now() + limit;
        QTimer poll;
        poll.start(WAIT_POLL_PERIOD);
        while (!done()) {
            if (Now() >= deadline) return false;
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

private:
    struct SystemAlarm : Alarm {
        QTimer timer;
    };
};

}  // namespace

CClock& SystemClock() {
    static CSystemClock clock;
    return clock;
}

void CTimer::Start(Millis period) {
    Stop();
    m_period = period;
    m_due = m_clock.Now();
    Arm();
}

void CTimer::Stop() {
    m_alarm.reset();
    m_mailbox.Clear();
}

// Counting from the last due time, not from the last tick, keeps a frame rate from drifting.
void CTimer::Arm() {
    const Millis now = m_clock.Now();
    m_due += m_period;
    if (m_due <= now) m_due = now + m_period;
    m_alarm = m_clock.Schedule(m_due - now, [this] { m_mailbox.Post([this] { Tick(); }); });
}

void CTimer::Tick() {
    Arm();
    const Task onTick = m_onTick;  // The call may outlive this timer.
    onTick();
}

std::tm LocalTime(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

std::string FormatLocalTime(std::time_t time, const char* format) {
    const std::tm local = LocalTime(time);
    std::array<char, 128> text;
    return {text.data(), std::strftime(text.data(), text.size(), format, &local)};
}

}  // namespace mirvale
