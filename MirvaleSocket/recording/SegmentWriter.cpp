#include "MirvaleSocket/recording/SegmentWriter.h"

#include <algorithm>

#include "MirvaleSocket/recording/TimingLog.h"
#include "shared/Paths.h"

namespace mirvale {
namespace {

Bytes WaveHeader(std::uint32_t dataSize) {
    constexpr std::uint32_t REST_OF_HEADER = 38, FORMAT_SIZE = 18, SAMPLE_RATE = 16000;
    constexpr std::uint16_t FORMAT_PCM = 1, CHANNELS = 1, SAMPLE_SIZE = 2, EXTRA_FORMAT_SIZE = 0;
    CByteWriter header;
    header.Append(AsBytes("RIFF")).U32(REST_OF_HEADER + dataSize).Append(AsBytes("WAVE"));
    header.Append(AsBytes("fmt ")).U32(FORMAT_SIZE).U16(FORMAT_PCM).U16(CHANNELS).U32(SAMPLE_RATE);
    header.U32(SAMPLE_RATE * SAMPLE_SIZE).U16(SAMPLE_SIZE).U16(SAMPLE_SIZE * 8).U16(EXTRA_FORMAT_SIZE);
    header.Append(AsBytes("data")).U32(dataSize);
    return header.Release();
}

}  // namespace

CSegmentWriter::CSegmentWriter(const CClock& clock, CRecorderProcess& process, RecordStatusHandler report,
                               std::function<void(RecordSegment)> onWritten)
    : m_clock(clock), m_process(process), m_report(std::move(report)), m_onWritten(std::move(onWritten)) {}

void CSegmentWriter::InitInstance() {
    // Not an error yet: sound alone can be recorded without the process.
    if (!m_process.Start()) return m_report(RECORD_STATUS_PROCESS_FAILED, {});
    Connect();
}

void CSegmentWriter::Restart(RecordRetry retry) {
    if (retry == RECORD_RETRY_PROCESS) return InitInstance();
    m_bError = !m_process.MencoderReset();
    if (!m_bError) return;
    m_process.Start();
    Connect();
}

void CSegmentWriter::Connect() {
    if (!m_process.OpenPipe()) return Fail(RECORD_STATUS_PIPE_FAILED);
    if (!m_process.MencoderReset()) return Fail(RECORD_STATUS_RESET_FAILED);
    m_bError = false;
}

void CSegmentWriter::OpenSegment(const RecordSegment& segment) {
    LogOutput(m_clock, "MencoderOpen()");
    CreateDirectories(segment.baseFolder);
    CreateDirectories(segment.tmpFolder);
    if (!segment.HasPictures() || m_bError) return;
    const std::optional<std::uint32_t> job = m_process.MencoderOpen(segment.VideoPath());
    if (!job) return Fail(RECORD_STATUS_OPEN_FAILED);
    m_nJobId = *job;
}

void CSegmentWriter::Write(RecordStream stream, ByteView data) {
    if (IsSound(stream)) {
        m_listOutput[stream].emplace_back(data.begin(), data.end());
    } else if (!m_bError && !m_process.MencoderAppend(m_nJobId, data)) {
        Fail(RECORD_STATUS_APPEND_FAILED);
    }
}

void CSegmentWriter::CloseSegment(const RecordSegment& segment) {
    RecordSegment job = segment;
    for (const RecordStream stream : SOUND_STREAMS) {
        LogOutput(m_clock, Format("SaveWaveFile(%d)", stream));
        // A voice that cannot be written is left out; the pictures and the other voice are joined all the same.
        job.streams[stream] = !m_listOutput[stream].empty() && SaveWaveFile(segment, stream);
    }
    LogOutput(m_clock, "MencoderClose()");
    if (segment.HasPictures() && !m_bError && !m_process.MencoderClose(m_nJobId)) Fail(RECORD_STATUS_CLOSE_FAILED);
    if (!m_bError && std::ranges::find(job.streams, true) != job.streams.end()) m_onWritten(std::move(job));
}

bool CSegmentWriter::SaveWaveFile(const RecordSegment& segment, RecordStream stream) {
    const std::vector<Bytes> records = std::exchange(m_listOutput[stream], {});
    std::size_t size = 0;
    for (const Bytes& record : records) size += record.size();

    CreateDirectories(segment.tmpFolder);
    CAtomicFile file(segment.PartPath(stream));
    file.Write(WaveHeader(size));
    for (const Bytes& record : records) file.Write(record);
    if (file.Commit()) return true;
    m_report(RECORD_STATUS_WAVE_FAILED, {});
    return false;
}

bool CSegmentWriter::SaveImageFile(const RecordSegment& segment, RecordStream stream) {
    const Path folder = segment.tmpFolder / ("IMAGE" + segment.name);
    CreateDirectories(folder);
    int number = 0;
    for (const Bytes& record : std::exchange(m_listOutput[stream], {})) {
        if (WriteFileAtomically(folder / Format("I%06d.jpg", ++number), record)) continue;
        m_report(RECORD_STATUS_JPEG_FAILED, {});
        return false;
    }
    return true;
}

void CSegmentWriter::Fail(RecordStatus status) {
    m_bError = true;
    m_report(status, {});
}

}  // namespace mirvale
