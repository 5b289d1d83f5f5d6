// What the recorder reports as WM_RECORD_STATUS, and what the user can ask it to try again.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace mirvale {

enum RecordStatus : int {
    RECORD_STATUS_PROCESS_FAILED = 0,  // the recorder process did not start
    RECORD_STATUS_PIPE_FAILED = 1,     // it cannot be reached; RECORD_RETRY_PIPE may help
    RECORD_STATUS_RESET_FAILED = 2,
    RECORD_STATUS_NO_STREAM = 3,  // the settings choose nothing to record
    RECORD_STATUS_NOT_READY = 4,  // a start while the recorder process is unusable
    RECORD_STATUS_OPEN_FAILED = 5,
    RECORD_STATUS_TOO_SHORT = 6,  // stopped within the first three seconds; nothing is written
    RECORD_STATUS_APPEND_FAILED = 7,
    RECORD_STATUS_CLOSE_FAILED = 9,
    RECORD_STATUS_VIDEO_TIMEOUT = 10,  // the file to be joined did not appear
    RECORD_STATUS_MUX_START_FAILED = 11,
    RECORD_STATUS_MUX_TIMEOUT = 12,  // the join failed or took too long
    RECORD_STATUS_SAVED = 13,        // the only one with a text: the folder and the file's name, each on a new line
    RECORD_STATUS_WAVE_FAILED = 14,
    RECORD_STATUS_JPEG_FAILED = 15,
};

enum RecordRetry : int {
    RECORD_RETRY_PROCESS = 0,  // begin again from the start of the recorder process
    RECORD_RETRY_PIPE = 1,     // reach the process anew, replacing it if it has died or hung
};

using RecordStatusHandler = std::function<void(RecordStatus status, std::optional<std::string> text)>;

}  // namespace mirvale
