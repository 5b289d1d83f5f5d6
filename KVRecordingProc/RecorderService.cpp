#include "KVRecordingProc/RecorderService.h"

namespace mirvale {
namespace {

// Twice the largest picture that a phone handles.
constexpr std::uint32_t MAX_PAYLOAD = 16 * 1024 * 1024;

}  // namespace

void CRecorderService::Serve(CLocalPipe& phone) {
    const Patience forEver;
    while (const std::optional<Bytes> head = phone.Read(HEADER_SIZE, forEver)) {
        const std::optional<T_MENCODER_HEAD> request = ReadMencoderHead(*head);
        if (!request || request->kind != KIND_ENQ || request->length > MAX_PAYLOAD) break;
        const std::optional<Bytes> payload = phone.Read(request->length, forEver);
        if (!payload) break;

        const std::optional<std::uint32_t> job = Handle(*request, *payload);
        const T_MENCODER_HEAD reply{job ? KIND_ACK : KIND_NAK, request->command, job.value_or(request->job)};
        if (!phone.Write(WriteMencoderHead(reply), forEver) || request->command == MENCODER_TERMINATE) break;
    }
    for (auto& [id, job] : m_jobs) job.Close();
}

std::optional<std::uint32_t> CRecorderService::Handle(const T_MENCODER_HEAD& request, ByteView payload) {
    const auto grantIf = [&request](bool done) { return done ? std::optional(request.job) : std::nullopt; };
    switch (request.command) {
    case MENCODER_RESET: m_jobs.clear(); return request.job;
    case MENCODER_TERMINATE: return request.job;
    case MENCODER_OPEN: return Open(payload);
    case MENCODER_APPEND: return grantIf(Append(request.job, payload));
    case MENCODER_CLOSE: return grantIf(Close(request.job));
    }
    return std::nullopt;
}

std::optional<std::uint32_t> CRecorderService::Open(ByteView commandLine) {
    const std::optional<VideoOrder> order = ParseOpenRequest(commandLine);
    if (!order) return std::nullopt;
    const auto job = m_jobs.try_emplace(++m_nLastJob, *order).first;
    if (job->second.IsOpen()) return job->first;
    m_jobs.erase(job);
    return std::nullopt;
}

bool CRecorderService::Append(std::uint32_t id, ByteView jpeg) {
    if (const auto job = m_jobs.find(id); job != m_jobs.end() && job->second.Append(jpeg)) return true;
    m_jobs.erase(id);
    return false;
}

bool CRecorderService::Close(std::uint32_t id) {
    const auto job = m_jobs.extract(id);
    return job && job.mapped().Close();
}

}  // namespace mirvale
