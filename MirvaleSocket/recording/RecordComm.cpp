#include "MirvaleSocket/recording/RecordComm.h"

#include "MirvaleSocket/recording/MencoderProtocol.h"
#include "MirvaleSocket/recording/RecordFinisher.h"
#include "MirvaleSocket/recording/SegmentWriter.h"
#include "MirvaleSocket/recording/TimingLog.h"
#include "platform/Folders.h"
#include "platform/MessageThread.h"
#include "platform/Process.h"
#include "shared/Settings.h"

namespace mirvale {

// The thread with its three stages: the collector lines the copies up, the writer makes the parts of each segment and
// the finisher has them joined.
class CRecordComm::CWorker {
public:
    CWorker(CClock& clock, const Path& programFolder, const RecordStatusHandler& report)
        : m_clock(clock),
          m_process(clock, programFolder, m_bGiveUp),
          m_finisher(clock, programFolder, report),
          m_writer(clock, m_process, report, [this](RecordSegment segment) { m_finisher.Add(std::move(segment)); }),
          m_collector(m_writer, report) {
        m_thread.Start([this] { Run(); });
    }

    ~CWorker() {
        m_bGiveUp = true;
        m_thread.Stop();
    }

    // From the UI thread. The handler runs on the recorder thread.
    template <class... Arguments>
    void Post(void (CWorker::*handler)(Arguments...), Arguments... arguments) {
        if (m_bEnded) return;
        m_thread.Post(
            [this, handler, ... kept = std::move(arguments)]() mutable { (this->*handler)(std::move(kept)...); });
    }
    bool HasEnded() const { return m_bEnded; }
    bool IsReady() const { return m_bReady; }

    void OnRecordStart(T_RECORD_REQUEST request) {
        LogOutput(m_clock, "OnRecordStart");
        m_collector.Start(std::move(request));
    }

    void OnRecordSend(RecordCopy copy) { m_collector.Add(std::move(copy)); }

    void OnRecordStop() {
        LogOutput(m_clock, "OnRecordStop");
        m_collector.Stop();
    }

    // The video of the open segment cannot be taken up again, so a running recording goes on in a new one.
    void OnRecordRestart(RecordRetry retry) {
        m_collector.EndSegment();
        m_writer.Restart(retry);
    }

    void OnRecordingTime(int minutes) { m_collector.SetRecordingTime(minutes); }

    void OnQuit() {
        m_collector.Stop();
        m_bQuitting = true;
    }

private:
    void Run() {
        m_writer.InitInstance();
        m_bReady = m_writer.IsReady();
        while (!m_bGiveUp && !(m_bQuitting && m_finisher.IsIdle())) {
            // With nothing to finish the thread sleeps until a message comes.
            const std::optional<Task> message =
                m_finisher.IsIdle() ? m_thread.Take() : m_thread.Take(CRecordFinisher::PERIOD);
            if (message) (*message)();
            m_finisher.OnRecordResponse();
            m_bReady = m_writer.IsReady();
        }
        m_process.MencoderTerminate();
        m_bEnded = true;
    }

    const CClock& m_clock;
    std::atomic<bool> m_bGiveUp = false;
    std::atomic<bool> m_bEnded = false;
    std::atomic<bool> m_bReady = true;
    bool m_bQuitting = false;
    CRecorderProcess m_process;
    CRecordFinisher m_finisher;
    CSegmentWriter m_writer;
    CRecordCollector m_collector;
    CMessageThread<Task> m_thread;
};

CRecordComm::CRecordComm(CClock& clock, RecordStatusHandler onStatus, const Path& programFolder)
    : m_clock(clock), m_programFolder(programFolder), m_onStatus(std::move(onStatus)) {
    const auto report = [this](RecordStatus status, std::optional<std::string> text) {
        m_mailbox.Post([this, status, text = std::move(text)] { m_onStatus(status, text); });
    };
    m_worker = std::make_unique<CWorker>(clock, programFolder, report);
}

CRecordComm::~CRecordComm() = default;

void CRecordComm::PostStart() {
    m_bCopy = {GetRecordAudioRecv() != 0, GetRecordAudioSend() != 0, GetRecordImageRecv() != 0,
               GetRecordImageSend() != 0};

    Path documents = DocumentsFolder();
    if (documents.empty()) documents = GetDataFolderPath();
    const Path chosen = GetPublicName();
    T_RECORD_REQUEST request{m_clock.WallTime(), m_bCopy, chosen.empty() ? documents : chosen, documents / "TMP"};
    // The video has room for one picture, and the peer's comes first.
    if (request.streams[RECORD_STREAM_IMAGE_RECV]) request.streams[RECORD_STREAM_IMAGE_SEND] = false;
    m_worker->Post(&CWorker::OnRecordStart, std::move(request));
}

void CRecordComm::PostStop() {
    m_bCopy = {};
    m_worker->Post(&CWorker::OnRecordStop);
}

void CRecordComm::PostRestart(int retryCode) {
    if (retryCode == RECORD_RETRY_PROCESS || retryCode == RECORD_RETRY_PIPE)
        m_worker->Post(&CWorker::OnRecordRestart, RecordRetry{retryCode});
}

bool CRecordComm::IsReady() const {
    return m_worker->IsReady();
}

bool CRecordComm::FindsEncoder() const {
    return FindProgram(m_programFolder, FFMPEG_NAME).has_value();
}

void CRecordComm::SetRecordingTime(int minutes) {
    m_worker->Post(&CWorker::OnRecordingTime, minutes);
}

bool CRecordComm::Finish(Millis limit) {
    m_bCopy = {};
    m_worker->Post(&CWorker::OnQuit);
    return m_clock.WaitUntil([this] { return m_worker->HasEnded(); }, limit);
}

void CRecordComm::PostCopy(RecordCopy copy) {
    m_worker->Post(&CWorker::OnRecordSend, std::move(copy));
}

}  // namespace mirvale
