#include "MirvaleSocket/recording/RecorderProcess.h"

namespace mirvale {

CRecorderProcess::CRecorderProcess(const CClock& clock, const Path& programFolder, const std::atomic<bool>& giveUp)
    : m_clock(clock), m_program(programFolder / "KVRecordingProc"), m_bGiveUp(giveUp) {}

bool CRecorderProcess::Start() {
    Kill();
    return m_process.emplace(m_program, std::vector<std::string>()).Error() == StartError::None;
}

bool CRecorderProcess::OpenPipe() {
    if (!m_process) return false;
    const auto connect = [this] {
        if (!m_pipe) m_pipe = CLocalPipe::Connect(RECORD_PIPE_NAME);
        return m_pipe.has_value() || !m_process->IsRunning();
    };
    PollUntil(connect, PatienceFor(PIPE_OPEN_LIMIT));
    if (!m_pipe) Kill();
    return m_pipe.has_value();
}

bool CRecorderProcess::MencoderTerminate() {
    const bool granted = ProcPipe(MENCODER_TERMINATE).has_value();
    m_pipe.reset();
    if (m_process) PollUntil([this] { return !m_process->IsRunning(); }, PatienceFor(REPLY_LIMIT));
    return granted;
}

std::optional<std::uint32_t> CRecorderProcess::MencoderOpen(const Path& video) {
    return ProcPipe(MENCODER_OPEN, 0, WriteOpenRequest({.output = video}));
}

std::optional<std::uint32_t> CRecorderProcess::ProcPipe(MencoderCommand command, std::uint32_t job, ByteView payload) {
    if (!m_pipe) return std::nullopt;
    const Patience patience = PatienceFor(REPLY_LIMIT);
    const Bytes head = WriteMencoderHead({KIND_ENQ, command, job, static_cast<std::uint32_t>(payload.size())});
    const bool sent = m_pipe->Write(head, patience) && m_pipe->Write(payload, patience);
    const std::optional<Bytes> answer = sent ? m_pipe->Read(HEADER_SIZE, patience) : std::nullopt;
    const std::optional<T_MENCODER_HEAD> reply = answer ? ReadMencoderHead(*answer) : std::nullopt;
    // A reply that came late would be taken for that of the next request.
    if (!reply) Kill();
    return reply && reply->kind == KIND_ACK ? std::optional(reply->job) : std::nullopt;
}

Patience CRecorderProcess::PatienceFor(Millis limit) const {
    return [this, deadline = m_clock.Now() + limit] { return !m_bGiveUp && m_clock.Now() < deadline; };
}

void CRecorderProcess::Kill() {
    m_pipe.reset();
    if (!m_process) return;
    // Its successor must not meet it still holding the pipe's name.
    m_process->Kill();
    PollUntil([this] { return !m_process->IsRunning(); }, PatienceFor(REPLY_LIMIT));
    m_process.reset();
}

}  // namespace mirvale
