#include "MirvaleSocket/recording/RecordFinisher.h"

#include "MirvaleSocket/recording/MencoderProtocol.h"
#include "MirvaleSocket/recording/TimingLog.h"
#include "shared/Paths.h"

namespace mirvale {
namespace {

struct AwaitedPart {
    RecordStream stream;
    Millis allowancePerStep;
};

// A job waits for the first of these that it has.
constexpr std::array<AwaitedPart, 4> AWAITED_PARTS{{
    {RECORD_STREAM_IMAGE_RECV, 20ms},
    {RECORD_STREAM_IMAGE_SEND, 20ms},
    {RECORD_STREAM_AUDIO_RECV, 10ms},
    {RECORD_STREAM_AUDIO_SEND, 10ms},
}};
constexpr Millis BASE_ALLOWANCE = 10s;

// In the order in which the mux script takes them.
std::array<Path, 3> PartsOf(const RecordSegment& job) {
    return {job.VideoPath(), job.PartPath(RECORD_STREAM_AUDIO_RECV), job.PartPath(RECORD_STREAM_AUDIO_SEND)};
}

}  // namespace

CRecordFinisher::CRecordFinisher(const CClock& clock, Path programFolder, RecordStatusHandler report)
    : m_clock(clock), m_programFolder(std::move(programFolder)), m_report(std::move(report)) {}

void CRecordFinisher::OnRecordResponse() {
    switch (m_nResponse) {
    case Stage::Idle: m_nResponse = TakeJob(); break;
    case Stage::AwaitingPart: m_nResponse = AwaitPart(); break;
    case Stage::StartingMux: m_nResponse = StartMux(); break;
    case Stage::AwaitingMux: m_nResponse = AwaitMux(); break;
    case Stage::Cleaning: m_nResponse = Clean(); break;
    }
}

CRecordFinisher::Stage CRecordFinisher::TakeJob() {
    if (m_listJob.empty()) return Stage::Idle;
    m_job = std::move(m_listJob.front());
    m_listJob.pop_front();
    for (const auto& [stream, allowancePerStep] : AWAITED_PARTS) {
        if (!m_job.streams[stream]) continue;
        m_waitPath = m_job.PartPath(stream);
        m_allowance = BASE_ALLOWANCE + allowancePerStep * m_job.steps[stream];
        m_deadline = m_clock.Now() + m_allowance;
        return Stage::AwaitingPart;
    }
    return Stage::Idle;
}

// A part that has come late is reported, but is as good as any.
CRecordFinisher::Stage CRecordFinisher::AwaitPart() {
    const bool late = IsLate();
    if (late) m_report(RECORD_STATUS_VIDEO_TIMEOUT, {});
    if (!FileExists(m_waitPath)) return late ? Stage::Idle : Stage::AwaitingPart;
    LogOutput(m_clock, "record_mepg_begin");
    return Stage::StartingMux;
}

CRecordFinisher::Stage CRecordFinisher::StartMux() {
    if (const std::optional<Path> ffmpeg = FindProgram(m_programFolder, FFMPEG_NAME)) {
        std::vector<std::string> arguments{*ffmpeg};
        for (const Path& part : PartsOf(m_job)) arguments.push_back(FileExists(part) ? part : Path());
        arguments.push_back(m_job.baseFolder / ("~tmp" + m_job.FileName()));
        arguments.push_back(m_job.FileName());
        m_deadline = m_clock.Now() + m_allowance;
        if (m_mux.emplace(m_programFolder / "ff.sh", arguments).Error() == StartError::None) return Stage::AwaitingMux;
    }
    m_report(RECORD_STATUS_MUX_START_FAILED, {});
    return Stage::Idle;
}

// The file alone proves nothing: it may be an older one of the same name.
CRecordFinisher::Stage CRecordFinisher::AwaitMux() {
    if (!m_mux) return Stage::Idle;
    const bool late = IsLate();
    if (m_mux->IsRunning() && !late) return Stage::AwaitingMux;

    const bool joined = m_mux->ExitCode() == 0 && FileExists(m_job.baseFolder / m_job.FileName());
    m_mux->Terminate();
    m_mux.reset();
    if (late || !joined) m_report(RECORD_STATUS_MUX_TIMEOUT, {});
    if (!joined) return Stage::Idle;

    m_report(RECORD_STATUS_SAVED, Format("\n%s/\n%s", m_job.baseFolder.c_str(), m_job.FileName().c_str()));
    LogOutput(m_clock, "record_mepg_end");
    return Stage::Cleaning;
}

CRecordFinisher::Stage CRecordFinisher::Clean() {
    for (const Path& part : PartsOf(m_job)) RemoveFile(part);
    return Stage::Idle;
}

}  // namespace mirvale
