// Writes the sound and pictures that peers send into one file of time-stamped records. The UI thread makes and
// destroys it; the rest runs on the thread.
//
// A record is "KVDT", the milliseconds since the start [4], 'A' for PCM or 'V' for JPEG, the socket's record channel
// plus 1, the length [4], and the payload. From the second byte on, each payload byte is rotated left by the low three
// bits of the plain byte before it.
#pragma once

#include <array>
#include <ctime>

#include "MirvaleSocket/media/MediaThreads.h"
#include "platform/Files.h"

namespace mirvale {

class CRecordThread {
public:
    static constexpr std::uint32_t MAX_SECONDS = 86'400;
    static constexpr std::uint64_t INDEX_UNSET = ~std::uint64_t{0};

    // What the pointers point to outlives the thread; either may be null.
    struct Setup {
        Path folder;
        std::string name;  // the file is <name>_<start time>.dat
        std::time_t startTime = 0;
        std::uint32_t startTick = 0;          // the millisecond clock at the start
        std::atomic<int>* elapsed = nullptr;  // takes the seconds of the last record
        // By the second, where its first record lies in the file. MAX_SECONDS + 1 entries of INDEX_UNSET to begin with,
        // and the thread's alone until it has ended.
        std::vector<std::uint64_t>* index = nullptr;
    };

    // Starts the thread. A file that exists already is added to.
    explicit CRecordThread(Setup setup);
    // Waits until everything posted is written.
    ~CRecordThread();

    const Path& FilePath() const { return m_path; }
    ThreadInlet<RecordToSave> Inlet() const { return m_thread; }

private:
    enum MediaKind : std::uint8_t { PICTURE, SOUND };
    static constexpr int CHANNELS = 5;

    void OnReceive(CLockedFile& file, RecordToSave& message);
    void DataSave(CLockedFile& file, MediaKind kind, std::uint32_t time, Bytes& data, const RecordToSave& source);
    void ShowProgress(MediaKind kind, std::uint32_t elapsed, const RecordToSave& source);

    const Setup m_setup;
    const Path m_path;
    std::array<std::array<int, CHANNELS>, 2> m_nShown{};  // by kind and channel
    const std::shared_ptr<CMessageThread<RecordToSave>> m_thread;
};

}  // namespace mirvale
