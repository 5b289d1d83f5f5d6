// The recorder process as the recorder thread sees it: starting it, the pipe to it and its requests. A request blocks
// until it is answered. A process that has not answered in time is ended, so that a retry begins with a sound one.
#pragma once

#include <atomic>

#include "MirvaleSocket/recording/MencoderProtocol.h"
#include "platform/Clock.h"
#include "platform/LocalPipe.h"
#include "platform/Process.h"

namespace mirvale {

class CRecorderProcess {
public:
    static constexpr Millis PIPE_OPEN_LIMIT = 10s;
    // Longer than the process itself waits for its encoder.
    static constexpr Millis REPLY_LIMIT = 15s;

    // Every wait fails once `giveUp` is set.
    CRecorderProcess(const CClock& clock, const Path& programFolder, const std::atomic<bool>& giveUp);

    // Ends the process that was started before.
    bool Start();
    // Waits for a process that is starting to serve the pipe.
    bool OpenPipe();

    bool MencoderReset() { return ProcPipe(MENCODER_RESET).has_value(); }
    // Also closes the pipe.
    bool MencoderTerminate();
    // The id of the new job, which writes `video`.
    std::optional<std::uint32_t> MencoderOpen(const Path& video);
    bool MencoderAppend(std::uint32_t job, ByteView jpeg) { return ProcPipe(MENCODER_APPEND, job, jpeg).has_value(); }
    bool MencoderClose(std::uint32_t job) { return ProcPipe(MENCODER_CLOSE, job).has_value(); }

private:
    // The job field of the reply; nothing unless the request was granted.
    std::optional<std::uint32_t> ProcPipe(MencoderCommand command, std::uint32_t job = 0, ByteView payload = {});
    Patience PatienceFor(Millis limit) const;
    void Kill();

    const CClock& m_clock;
    const Path m_program;
    const std::atomic<bool>& m_bGiveUp;
    std::optional<CProcess> m_process;
    std::optional<CLocalPipe> m_pipe;
};

}  // namespace mirvale
