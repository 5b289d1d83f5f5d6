// Plays an alert or a ringing pattern of plain tones on the default output, on a thread of its own.
// One thread starts and stops it.
#pragma once

#include <future>
#include <thread>

#include "platform/Clock.h"

namespace mirvale {

class CBeepSound {
public:
    enum EN_SOUND { SOUND_ALART = 1, SOUND_CALL = 2 };

    CBeepSound() = default;
    ~CBeepSound() { Stop(); }

    // Both end what is playing. A limit of 0 is none.
    bool PlayAlart(Millis limit) { return BeginBeepThread(SOUND_ALART, limit); }
    bool PlayCall(Millis limit) { return BeginBeepThread(SOUND_CALL, limit); }
    // Waits for the tone that is sounding. False when the thread has not ended after about three seconds.
    bool Stop() { return EndBeepThread(); }

    bool IsPlaying() const;

private:
    bool BeginBeepThread(EN_SOUND sound, Millis limit);
    bool EndBeepThread();

    std::jthread m_thread;
    std::future<void> m_ended;
};

}  // namespace mirvale
