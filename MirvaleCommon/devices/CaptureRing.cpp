#include "MirvaleCommon/devices/CaptureRing.h"

#include <algorithm>

namespace mirvale {

CCaptureRing::CCaptureRing(std::size_t buffers, std::size_t bufferSize)
    : m_nBufferSize(bufferSize), m_buffers(buffers) {}

void CCaptureRing::Reset(bool recording) {
    const std::scoped_lock lock(m_mutex);
    for (Bytes& buffer : m_buffers) buffer.clear();
    m_nFull = 0;
    m_bRecording = recording;
}

int CCaptureRing::Fill(ByteView sound) {
    const std::scoped_lock lock(m_mutex);
    int filled = 0;
    while (m_bRecording && !sound.empty() && m_nFull < m_buffers.size()) {
        Bytes& buffer = m_buffers[(m_nOldest + m_nFull) % m_buffers.size()];
        const ByteView part = sound.first(std::min(sound.size(), m_nBufferSize - buffer.size()));
        buffer.reserve(m_nBufferSize);
        buffer.insert(buffer.end(), part.begin(), part.end());
        sound = sound.subspan(part.size());
        if (buffer.size() == m_nBufferSize) {
            ++m_nFull;
            ++filled;
        }
    }
    return filled;
}

bool CCaptureRing::Take(Bytes& buffer) {
    const std::scoped_lock lock(m_mutex);
    if (m_nFull == 0) return false;
    buffer.clear();
    buffer.swap(m_buffers[m_nOldest]);
    m_nOldest = (m_nOldest + 1) % m_buffers.size();
    --m_nFull;
    return true;
}

}  // namespace mirvale
