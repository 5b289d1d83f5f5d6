// Writes the parts of a segment: the pictures go to the recorder process as they come, the sound is kept in memory and
// saved when the segment closes. A voice that cannot be saved is left out of the segment that is handed on; pictures
// that the recorder process could not take lose the whole segment. Used by the recorder thread.
#pragma once

#include "MirvaleSocket/recording/RecordCollector.h"
#include "MirvaleSocket/recording/RecorderProcess.h"

namespace mirvale {

class CSegmentWriter final : public CSegmentSink {
public:
    CSegmentWriter(const CClock& clock, CRecorderProcess& process, RecordStatusHandler report,
                   std::function<void(RecordSegment)> onWritten);

    // Starts the recorder process and makes it ready.
    void InitInstance();
    // No segment may be open: the process forgets its jobs.
    void Restart(RecordRetry retry);

    bool IsReady() const override { return !m_bError; }
    void OpenSegment(const RecordSegment& segment) override;
    void Write(RecordStream stream, ByteView data) override;
    void CloseSegment(const RecordSegment& segment) override;

    // Saves what is held of `stream` as one numbered picture file a record, in a folder of the segment's own.
    bool SaveImageFile(const RecordSegment& segment, RecordStream stream);

private:
    bool SaveWaveFile(const RecordSegment& segment, RecordStream stream);
    void Connect();
    void Fail(RecordStatus status);

    const CClock& m_clock;
    CRecorderProcess& m_process;
    RecordStatusHandler m_report;
    std::function<void(RecordSegment)> m_onWritten;

    bool m_bError = false;  // The recorder process is unusable until a restart.
    std::uint32_t m_nJobId = 0;
    PerStream<std::vector<Bytes>> m_listOutput;
};

}  // namespace mirvale
