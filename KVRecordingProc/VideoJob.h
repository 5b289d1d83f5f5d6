// One video file in the making: an ffmpeg process that is fed JPEG pictures. It writes under a working name, so the
// file that was ordered is complete from the moment it exists. What a failed job has written stays under that name.
#pragma once

#include "MirvaleSocket/recording/MencoderProtocol.h"
#include "platform/LocalPipe.h"
#include "platform/Process.h"

namespace mirvale {

class CVideoJob {
public:
    explicit CVideoJob(const VideoOrder& order);
    CVideoJob(const CVideoJob&) = delete;
    CVideoJob& operator=(const CVideoJob&) = delete;
    // Ends an encoder that is still running.
    ~CVideoJob();

    bool IsOpen() const { return m_input.has_value(); }

    // A picture of any size. One that cannot be decoded shows the last good one for longer.
    bool Append(ByteView jpeg);
    bool Close();

private:
    bool Feed(ByteView bytes);

    const Path m_output;
    const Path m_workingPath;
    std::optional<CProcess> m_encoder;
    std::optional<CLocalPipe> m_input;
    std::uint32_t m_nPictures = 0;
};

}  // namespace mirvale
