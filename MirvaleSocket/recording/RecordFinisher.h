// The finishing machine: has the parts of each written segment joined into its video file, one segment at a time, and
// removes the parts only when that file is there. It never blocks. Used by the recorder thread.
#pragma once

#include <deque>

#include "MirvaleSocket/recording/RecordSegment.h"
#include "MirvaleSocket/recording/RecordStatus.h"
#include "platform/Clock.h"
#include "platform/Process.h"

namespace mirvale {

class CRecordFinisher {
public:
    // How often OnRecordResponse() is due while there is work.
    static constexpr Millis PERIOD = 50ms;

    CRecordFinisher(const CClock& clock, Path programFolder, RecordStatusHandler report);

    void Add(RecordSegment segment) { m_listJob.push_back(std::move(segment)); }
    bool IsIdle() const { return m_nResponse == Stage::Idle && m_listJob.empty(); }

    // Runs one stage.
    void OnRecordResponse();

private:
    enum class Stage { Idle, AwaitingPart, StartingMux, AwaitingMux, Cleaning };

    // Each gives the stage that follows it.
    Stage TakeJob();
    Stage AwaitPart();
    Stage StartMux();
    Stage AwaitMux();
    Stage Clean();

    bool IsLate() const { return m_clock.Now() > m_deadline; }

    const CClock& m_clock;
    const Path m_programFolder;
    RecordStatusHandler m_report;

    Stage m_nResponse = Stage::Idle;
    std::deque<RecordSegment> m_listJob;
    RecordSegment m_job;
    Path m_waitPath;
    Millis m_allowance{};  // for each of the two waits
    Millis m_deadline{};
    std::optional<CProcess> m_mux;
};

}  // namespace mirvale
