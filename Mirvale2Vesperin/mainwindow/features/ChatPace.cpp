/*
 * Refills an allowance of texts and one of bytes by the time passed, then takes a text from both
 * or neither.
 */
#include "Mirvale2Vesperin/mainwindow/features/ChatPace.h"

#include <algorithm>

namespace mirvale {

bool CChatPace::Admit(Millis now, std::size_t size) {
    if (m_bStarted) {
        const double seconds = std::chrono::duration<double>(std::max(now - m_lastTime, Millis(0))).count();
        m_dTexts = std::min(BURST_TEXTS, m_dTexts + seconds * TEXTS_PER_SECOND);
        m_dBytes = std::min(BURST_BYTES, m_dBytes + seconds * BYTES_PER_SECOND);
    }
    m_bStarted = true;
    // Moves on even when the text is refused, since its time is already credited above.
    m_lastTime = now;

    const auto bytes = static_cast<double>(size);
    if (m_dTexts < 1 || m_dBytes < bytes) return false;
    m_dTexts -= 1;
    m_dBytes -= bytes;
    return true;
}

}  // namespace mirvale
