// The recorder thread: turns copies of a call's sound and pictures into video files, with the help of the recorder
// process. The UI thread makes it and calls everything here. The recorder thread never waits for the UI thread.
#pragma once

#include <memory>

#include "MirvaleSocket/recording/RecordSegment.h"
#include "MirvaleSocket/recording/RecordStatus.h"
#include "platform/Clock.h"
#include "shared/Paths.h"

namespace mirvale {

class CRecordComm final : public CRecordSink {
public:
    // Starts the thread, which starts the recorder process in `programFolder`. `onStatus` is posted to the calling
    // thread, and what has not run when this object dies is dropped.
    CRecordComm(CClock& clock, RecordStatusHandler onStatus, const Path& programFolder = GetModuleFolder());
    // Gives up whatever Finish() has not completed, leaving its temporary files.
    ~CRecordComm() override;

    // WM_RECORD_START: records the streams that the settings choose. A recording that is running is completed first.
    void PostStart();
    // WM_RECORD_STOP
    void PostStop();
    // WM_RECORD_RESTART, with a RecordRetry. Other codes do nothing.
    void PostRestart(int retryCode);

    // False while the recorder process is unusable, so that a start would be refused with RECORD_STATUS_NOT_READY. It
    // tells what the recorder thread knew when it last finished a message.
    bool IsReady() const;
    // False while ffmpeg, which encodes the pictures and joins the parts of every recording, cannot be found. It is
    // looked for at each call, so that one installed meanwhile is found.
    bool FindsEncoder() const;

    // The length of a segment; 0 for no limit.
    void SetRecordingTime(int minutes);

    // For the shutdown: stops a running recording, waits until every file is finished and ends the thread and the
    // recorder process. False when `limit` passed first.
    bool Finish(Millis limit);

    bool WantsCopies(RecordStream stream) const override { return m_bCopy[stream]; }
    void PostCopy(RecordCopy copy) override;

private:
    class CWorker;

    CClock& m_clock;
    Path m_programFolder;
    RecordStatusHandler m_onStatus;
    PerStream<bool> m_bCopy{};
    CMailbox m_mailbox;
    std::unique_ptr<CWorker> m_worker;  // Last, so that the thread ends before what it uses.
};

}  // namespace mirvale
