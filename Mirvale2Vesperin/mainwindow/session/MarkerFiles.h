// The small files in the data folder through which a second instance, or an outside program, speaks to the running one.
// Each appears whole or not at all.
#pragma once

#include <optional>
#include <string>

#include "platform/Files.h"

namespace mirvale {

// The name under which this program writes "INSTAPP".
std::string GetApplicationName();

// Which program is running.
bool WriteInstApp(const Path& dataFolder);
std::optional<std::string> ReadInstApp(const Path& dataFolder);

// An address to call.
bool WriteTalkAddress(const Path& dataFolder, Text address);
std::optional<std::string> ReadTalkAddress(const Path& dataFolder);
void DeleteTalkAddress(const Path& dataFolder);

// A request to end, and the program's last word: how to start it again as it was.
bool WriteEndApp(const Path& dataFolder);
bool ReadEndApp(const Path& dataFolder);
void DeleteEndApp(const Path& dataFolder);
bool WriteBootApp(const Path& dataFolder, Text option);

// A request for the call state, and its answer.
bool ExistStatusRequest(const Path& dataFolder);
void DeleteStatusRequest(const Path& dataFolder);
bool WriteStatusAnswer(const Path& dataFolder, int callState);

}  // namespace mirvale
