#include "MirvaleCommon/devices/BeepSound.h"

#include <utility>
#include <vector>

#include "platform/sound/Beeper.h"
#include "shared/Log.h"

namespace mirvale {
namespace {

constexpr Millis STOP_PATIENCE = 3010ms;

struct T_TONE {
    int hertz;
    Millis length;
};

// A step is played whole, and the thread may end between any two.
struct T_STEP {
    int times;
    std::vector<T_TONE> tones;
};

std::vector<T_STEP> PatternOf(CBeepSound::EN_SOUND sound) {
    if (sound == CBeepSound::SOUND_ALART) return {{1, {{1000, 500ms}}}, {1, {{800, 500ms}}}};
    return {{15, {{1000, 50ms}, {500, 50ms}}}, {15, {{CBeeper::SILENCE, 100ms}}}};
}

// Time is the sound that has been played, so the limit needs no clock.
void BeepRecvThread(const std::stop_token& stop, CBeepSound::EN_SOUND sound, Millis limit) {
    const std::vector<T_STEP> pattern = PatternOf(sound);
    CBeeper beeper;
    Millis played{};
    for (std::size_t next = 0;; ++next) {
        const T_STEP& step = pattern[next % pattern.size()];
        for (int i = 0; i < step.times; ++i) {
            if (stop.stop_requested() || (limit > 0ms && played >= limit)) return;
            for (const T_TONE& tone : step.tones) {
                if (const SoundError error = beeper.Beep(tone.hertz, tone.length)) {
                    return WriteLogERR("BeepRecvThread()", "Beep()", SoundErrorText(error).value_or(""));
                }
                played += tone.length;
            }
        }
    }
}

}  // namespace

bool CBeepSound::IsPlaying() const {
    return m_ended.valid() && m_ended.wait_for(0s) != std::future_status::ready;
}

bool CBeepSound::BeginBeepThread(EN_SOUND sound, Millis limit) {
    EndBeepThread();
    std::packaged_task<void(std::stop_token)> task(
        [=](const std::stop_token& stop) { BeepRecvThread(stop, sound, limit); });
    m_ended = task.get_future();
    m_thread = std::jthread(std::move(task));
    return true;
}

bool CBeepSound::EndBeepThread() {
    if (!m_thread.joinable()) return true;
    m_thread.request_stop();
    if (std::exchange(m_ended, {}).wait_for(STOP_PATIENCE) == std::future_status::ready) {
        m_thread.join();
        return true;
    }
    WriteLogERR("CBeepSound::EndBeepThread()", "WaitForSingleObject()",
                "ビープ音スレッドはタイムアウトの為、正常に終了できませんでした。");
    m_thread.detach();  // It uses nothing of this object.
    return false;
}

}  // namespace mirvale
