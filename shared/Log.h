// The program's log: a short text file in the user's documents folder that keeps its newest lines.
// Any thread may write. Logging never fails its caller.
#pragma once

#include <optional>

#include "platform/Files.h"

namespace mirvale {

// Left as it is, it means the file and the limit of the ini file.
struct LogTarget {
    Text fileName;
    int maxLines = -1;
};

// False when logging is switched off.
bool WriteLogLine(Text text, const LogTarget& target = {});

// What the user did, or a milestone of a call.
void WriteLogOPE(Text screen, Text operation, int number = -1, const LogTarget& target = {});

// A failure: the class or function, the step that failed, and what happened.
void WriteLogERR(Text where, Text step, Text message, std::optional<Text> detail = std::nullopt,
                 const LogTarget& target = {});

Path GetLogFilePath(Text fileName = {});

}  // namespace mirvale
