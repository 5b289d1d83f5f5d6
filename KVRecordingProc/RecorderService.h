// Answers one phone's requests, one after the other, on the recorder process's only thread.
#pragma once

#include <map>

#include "KVRecordingProc/VideoJob.h"

namespace mirvale {

class CRecorderService {
public:
    // Returns when the phone says so, has gone or talks nonsense. The videos that it left open are completed.
    void Serve(CLocalPipe& phone);

private:
    // The job that the reply names; nothing refuses the request.
    std::optional<std::uint32_t> Handle(const T_MENCODER_HEAD& request, ByteView payload);
    std::optional<std::uint32_t> Open(ByteView commandLine);
    bool Append(std::uint32_t id, ByteView jpeg);
    bool Close(std::uint32_t id);

    std::map<std::uint32_t, CVideoJob> m_jobs;
    std::uint32_t m_nLastJob = 0;
};

}  // namespace mirvale
