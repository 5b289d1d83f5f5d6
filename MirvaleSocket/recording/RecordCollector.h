// The collecting machine: gathers the copies of a recording, lays the streams side by side and cuts them into segments.
// It knows no files and no clock but the copies' time stamps. Used by the recorder thread.
#pragma once

#include "MirvaleSocket/recording/RecordStatus.h"
#include "MirvaleSocket/recording/StreamGrid.h"

namespace mirvale {

class CSegmentSink {
public:
    virtual ~CSegmentSink() = default;

    // False keeps a recording from starting.
    virtual bool IsReady() const = 0;

    virtual void OpenSegment(const RecordSegment& segment) = 0;
    // One step of the stream's grid.
    virtual void Write(RecordStream stream, ByteView data) = 0;
    virtual void CloseSegment(const RecordSegment& segment) = 0;
};

class CRecordCollector {
public:
    CRecordCollector(CSegmentSink& sink, RecordStatusHandler report) : m_sink(sink), m_report(std::move(report)) {}

    // 0 for no limit; a negative length is ignored.
    void SetRecordingTime(int minutes);

    // Stops a running recording first.
    void Start(T_RECORD_REQUEST request);
    void Add(RecordCopy copy);
    void Stop();

    // Closes the open segment, if there is one. The recording goes on in the next.
    void EndSegment();

private:
    enum class State {
        Idle,
        Started,     // no copy has come for this segment yet
        Collecting,  // waiting for three seconds of every stream
        Running,     // the segment is open
    };

    bool Records(RecordStream stream) const { return m_request.streams[stream]; }
    bool HasEnoughToStart() const;
    std::uint32_t ClockOffset() const;
    std::uint32_t Origin() const;
    void OpenSegment();
    void Match();
    CStreamGrid::Output OutputOf(RecordStream stream);

    CSegmentSink& m_sink;
    RecordStatusHandler m_report;
    std::chrono::minutes m_segmentLength{10};

    State m_nState = State::Idle;
    T_RECORD_REQUEST m_request;
    int m_nSegment = 0;
    RecordSegment m_segment;
    PerStream<CStreamGrid> m_grids{CStreamGrid(RECORD_STREAM_AUDIO_RECV), CStreamGrid(RECORD_STREAM_AUDIO_SEND),
                                   CStreamGrid(RECORD_STREAM_IMAGE_RECV), CStreamGrid(RECORD_STREAM_IMAGE_SEND)};
};

}  // namespace mirvale
