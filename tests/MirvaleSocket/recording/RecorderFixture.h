// A real recorder thread and recorder process, fed the copies of a made-up call. They run from a program folder of the
// test's own, whose programs a test may replace.
#pragma once

#include <gmock/gmock.h>

#include "MirvaleSocket/recording/RecordComm.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestHome.h"

namespace mirvale::test {

class Recorder : public testing::Test {
protected:
    static constexpr int PEER_HERTZ = 400;
    static constexpr int OWN_HERTZ = 1000;
    // From this moment of the call on, the peer's picture is bright and the peer speaks. We speak until then.
    static constexpr Millis CUE = 6s;
    static constexpr int DARK = 30;
    static constexpr int BRIGHT = 220;
    static constexpr int OWN_GREY = 128;

    Recorder();

    void PutProgram(Text name, Text script);
    void RestoreProgram(Text name);
    static void Choose(std::initializer_list<RecordStream> streams);

    void Launch();
    // Waits until a recorder process is up.
    static int RecorderPid();

    // Posts the next copies of the call, as far as the recorder wants them.
    void Talk(Millis length);
    void Record(Millis length);

    // All that has been reported since the last call, once there are `count`.
    std::vector<RecordStatus> Statuses(std::size_t count = 1);
    // As above, while the clock runs fast.
    std::vector<RecordStatus> StatusesInTime();

    static Path Documents();
    // Their names, sorted, with the time of the recording as "*".
    static std::vector<std::string> FilesIn(const Path& folder);

    CManualClock clock;
    CTempFolder programFolder;
    Path saved;  // the last file that was reported as saved
    std::optional<CRecordComm> recorder;

private:
    std::vector<RecordStatus> m_statuses;
    Millis m_moment{};
};

}  // namespace mirvale::test
