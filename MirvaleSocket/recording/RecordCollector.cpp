#include "MirvaleSocket/recording/RecordCollector.h"

#include <algorithm>

namespace mirvale {
namespace {

struct StreamPair {
    RecordStream received;
    RecordStream sent;
};

// The first pair that is recorded tells how the peer's clock stands to ours.
constexpr std::array<StreamPair, 4> CLOCK_PAIRS{{
    {RECORD_STREAM_IMAGE_RECV, RECORD_STREAM_AUDIO_SEND},
    {RECORD_STREAM_IMAGE_RECV, RECORD_STREAM_IMAGE_SEND},
    {RECORD_STREAM_AUDIO_RECV, RECORD_STREAM_AUDIO_SEND},
    {RECORD_STREAM_AUDIO_RECV, RECORD_STREAM_IMAGE_SEND},
}};

// The first of these that is recorded says when a segment begins.
constexpr std::array LEADING_STREAMS{RECORD_STREAM_IMAGE_SEND, RECORD_STREAM_AUDIO_SEND, RECORD_STREAM_IMAGE_RECV,
                                     RECORD_STREAM_AUDIO_RECV};

}  // namespace

void CRecordCollector::SetRecordingTime(int minutes) {
    if (minutes >= 0) m_segmentLength = std::chrono::minutes(minutes);
}

void CRecordCollector::Start(T_RECORD_REQUEST request) {
    Stop();
    if (!m_sink.IsReady()) return m_report(RECORD_STATUS_NOT_READY, {});
    if (request.streams == PerStream<bool>{}) return m_report(RECORD_STATUS_NO_STREAM, {});
    m_request = std::move(request);
    m_nSegment = 0;
    m_nState = State::Started;
}

void CRecordCollector::Add(RecordCopy copy) {
    if (m_nState == State::Idle) return;
    if (m_nState == State::Started) m_nState = State::Collecting;

    const RecordStream stream = copy.header.stream;
    if (!Records(stream)) return;
    m_grids[stream].Add(std::move(copy));

    if (m_nState == State::Collecting && HasEnoughToStart()) OpenSegment();
    if (m_nState == State::Running) Match();
}

void CRecordCollector::Stop() {
    EndSegment();
    if (std::exchange(m_nState, State::Idle) != State::Collecting) return;
    for (CStreamGrid& grid : m_grids) grid.Clear();
    m_report(RECORD_STATUS_TOO_SHORT, {});
}

void CRecordCollector::EndSegment() {
    if (m_nState != State::Running) return;
    // What the windows hold lies before the next segment's beginning, so it is written now or never.
    for (const RecordStream stream : RECORD_STREAMS) {
        m_grids[stream].Drain(OutputOf(stream));
        m_segment.steps[stream] = m_grids[stream].Steps();
    }
    m_sink.CloseSegment(m_segment);
    ++m_nSegment;
    m_nState = State::Started;
}

bool CRecordCollector::HasEnoughToStart() const {
    return std::ranges::all_of(
        RECORD_STREAMS, [this](RecordStream stream) { return !Records(stream) || m_grids[stream].HasEnoughToStart(); });
}

// The peer's clock minus ours, taking the newest copies of both sides to be of the same moment.
std::uint32_t CRecordCollector::ClockOffset() const {
    for (const auto [received, sent] : CLOCK_PAIRS) {
        if (Records(received) && Records(sent)) return m_grids[received].LastTime() - m_grids[sent].LastTime();
    }
    return 0;
}

// On our clock. A received stream leads only when nothing of ours is recorded, and then the offset is 0.
std::uint32_t CRecordCollector::Origin() const {
    const auto* leader = std::ranges::find_if(LEADING_STREAMS, [this](RecordStream stream) { return Records(stream); });
    return m_grids[*leader].FirstTime();
}

void CRecordCollector::OpenSegment() {
    const std::uint32_t origin = Origin();
    const std::uint32_t offset = ClockOffset();
    for (const RecordStream stream : RECORD_STREAMS) m_grids[stream].Begin(origin + (IsReceived(stream) ? offset : 0));

    std::string name = FormatLocalTime(m_request.time, "Mirvale_%Y%m%d%H%M%S");
    if (m_nSegment > 0) name += Format("-%d", m_nSegment);
    m_segment = {std::move(name), m_request.baseFolder, m_request.tmpFolder, m_request.streams};
    m_sink.OpenSegment(m_segment);
    m_nState = State::Running;
}

void CRecordCollector::Match() {
    for (const RecordStream stream : RECORD_STREAMS) m_grids[stream].Match(OutputOf(stream));
    const auto isFull = [this](const CStreamGrid& grid) { return grid.Length() >= m_segmentLength; };
    if (m_segmentLength > 0min && std::ranges::any_of(m_grids, isFull)) EndSegment();
}

CStreamGrid::Output CRecordCollector::OutputOf(RecordStream stream) {
    return [this, stream](ByteView data) { m_sink.Write(stream, data); };
}

}  // namespace mirvale
