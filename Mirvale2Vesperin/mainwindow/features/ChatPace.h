// How fast one partner may chat: a burst, then a steady pace, counted in texts and in bytes. A chat window lets its
// user send one text at a time and waits for its acknowledgement, so a person who types or pastes as fast as they can
// stays well inside both. UI thread only.
#pragma once

#include <cstddef>

#include "platform/Clock.h"

namespace mirvale {

class CChatPace {
public:
    static constexpr double BURST_TEXTS = 30;
    static constexpr double TEXTS_PER_SECOND = 2;
    // Sixteen texts of the most that a chat window sends, then one of them every half second.
    static constexpr double BURST_BYTES = 16 * 8192;
    static constexpr double BYTES_PER_SECOND = 2 * 8192;

    // Whether a text of `size` bytes that arrives `now` is within the pace. One that is not costs nothing.
    bool Admit(Millis now, std::size_t size);

private:
    double m_dTexts = BURST_TEXTS;
    double m_dBytes = BURST_BYTES;
    Millis m_lastTime{};
    bool m_bStarted = false;
};

}  // namespace mirvale
