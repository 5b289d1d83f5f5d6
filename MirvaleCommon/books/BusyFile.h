// Files that several programs of a terminal use by turns. One that is in use is tried a few times before giving up.
// For threads with an event loop, since the pauses are the clock's.
#pragma once

#include "MirvaleCommon/books/LineFile.h"
#include "platform/Clock.h"

namespace mirvale {

inline constexpr int FILE_ATTEMPTS = 5;
inline constexpr Millis FILE_RETRY_PAUSE = 50ms;

// The file is the caller's alone for as long as the result lives.
std::optional<CLockedFile> OpenBusyFile(const Path& path, CLockedFile::IfMissing ifMissing, CClock& clock);

// On a failure the old file stays as it was.
bool WriteBusyFile(const Path& path, std::span<const std::string> lines, Continuation reader, CClock& clock);

}  // namespace mirvale
