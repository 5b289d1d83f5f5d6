// The recorder process. A phone starts it and connects to its pipe; it turns the pictures of that phone's recordings
// into video files. The pipe closes when the phone ends, however it ends, and then so does this process.
#include <cstdlib>

#include "KVRecordingProc/RecorderService.h"
#include "platform/Clock.h"

int main() {
    using namespace mirvale;

    // The phone tries to connect for as long; one that has not come by then has gone.
    const Millis deadline = SystemClock().Now() + 10s;
    std::optional<CLocalPipe> phone =
        CLocalPipe::Accept(RECORD_PIPE_NAME, [deadline] { return SystemClock().Now() < deadline; });
    if (!phone) return EXIT_FAILURE;
    CRecorderService().Serve(*phone);
    return EXIT_SUCCESS;
}
