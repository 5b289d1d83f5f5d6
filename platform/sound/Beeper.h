// Plain tones on the default output, one after another without a gap. One thread uses an object.
#pragma once

#include <chrono>

#include "platform/sound/SoundServer.h"

namespace mirvale {

class CBeeper {
public:
    static constexpr int SILENCE = 0;

    CBeeper() = default;
    // Lets the last tone end.
    ~CBeeper();

    // Returns just before the tone ends, in time for the next one.
    SoundError Beep(int hertz, std::chrono::milliseconds length);

private:
    SoundError Open();

    std::unique_ptr<CPlaybackStream> m_pStream;
};

}  // namespace mirvale
