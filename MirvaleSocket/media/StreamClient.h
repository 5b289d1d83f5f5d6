// What the sound and the picture socket have in common beyond the transport: a codec, and the recorders that listen in.
// UI thread only.
#pragma once

#include "MirvaleSocket/media/MediaSocket.h"
#include "MirvaleSocket/media/MediaThreads.h"
#include "MirvaleSocket/recording/RecordSink.h"

namespace mirvale {

template <class Record>
class CStreamClient : public CMediaSocket {
public:
    // WM_AUDIO_RECEIVE or WM_IMAGE_RECEIVE, for the records that no thread takes.
    using Owner = std::function<void(std::string peer, Record record)>;

    CStreamClient(const Medium& medium, CClock& clock, Owner owner)
        : CMediaSocket(medium, clock), m_owner(std::move(owner)) {}

    void SetPlayThread(ThreadInlet<Record> thread) { m_pPlayThread = std::move(thread); }
    void SetPlayRecordThread(ThreadInlet<RecordToSave> thread) { m_pPlayRecordThread = std::move(thread); }

    // A `time` of 0 stands for now.
    void CopyToRecorder(RecordStream stream, ByteView data, std::uint32_t time = 0) const {
        if (!m_pRecordComm || !m_pRecordComm->WantsCopies(stream)) return;
        m_pRecordComm->PostCopy(
            {{.stream = stream, .time = time != 0 ? time : TimeStamp(m_clock)}, {data.begin(), data.end()}});
    }

    bool m_bCodecReady = false;
    CRecordSink* m_pRecordComm = nullptr;
    int m_nRecordChannel = -1;
    ProgressText m_pRecordWnd;

protected:
    // Takes the record when there is a frame-recording thread.
    bool HandToRecordThread(Record& record) {
        const auto thread = m_pPlayRecordThread.lock();
        if (!thread) return false;
        record.receiveTime = static_cast<std::uint32_t>(m_clock.Now().count());
        thread->Post({std::move(record), m_nRecordChannel, m_pRecordWnd});
        return true;
    }

    void HandToPlayThread(Record record) {
        const auto thread = m_pPlayThread.lock();
        if (!thread) return HandToOwner(std::move(record));
        thread->Post(std::move(record));
    }

    // Through a copy, because the owner may destroy this socket.
    void HandToOwner(Record record) { Owner{m_owner}(m_strName, std::move(record)); }

private:
    Owner m_owner;
    ThreadInlet<Record> m_pPlayThread;
    ThreadInlet<RecordToSave> m_pPlayRecordThread;
};

}  // namespace mirvale
