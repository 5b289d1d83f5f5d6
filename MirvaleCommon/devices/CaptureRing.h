// The record buffers. The sound library's thread fills them; the device's thread takes the full ones, oldest first.
#pragma once

#include <mutex>
#include <vector>

#include "platform/Bytes.h"

namespace mirvale {

class CCaptureRing {
public:
    CCaptureRing(std::size_t buffers, std::size_t bufferSize);

    // Both empty the ring. It takes sound only between the two.
    void Start() { Reset(true); }
    void Stop() { Reset(false); }

    // Returns how many buffers became full. Sound that finds every buffer full is lost.
    int Fill(ByteView sound);
    // Exchanges `buffer` for the oldest full one, so that nothing is copied or allocated.
    bool Take(Bytes& buffer);

private:
    void Reset(bool recording);

    const std::size_t m_nBufferSize;
    std::mutex m_mutex;
    std::vector<Bytes> m_buffers;
    std::size_t m_nOldest = 0;
    std::size_t m_nFull = 0;
    bool m_bRecording = false;
};

}  // namespace mirvale
