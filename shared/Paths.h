// Testing and creating paths, and where the phone's data files lie. Nothing here throws or logs.
#pragma once

#include "platform/Files.h"

namespace mirvale {

enum class PathKind { File, Directory };

bool PathExists(const Path& path, PathKind kind);
bool FileExists(const Path& path);

// True only when there certainly is nothing at `path`: not for a link to nowhere, nor in a folder that is closed to us.
// After a failed load it tells a first use from a file that must not be saved over.
bool PathIsMissing(const Path& path);

// With all missing parents; true when the folder is there afterwards.
bool CreateDirectories(const Path& folder);

// The data folder holds whom the user calls and what was written: it and everything in it, also what an earlier
// version left open, are the user's alone. Files and folders made in it later are closed to others as they are made.
bool CreateDataFolder(const Path& dataFolder);

Path GetModulePath();
Path GetModuleFolder();

// These three create the folder that the file lies in. Whatever `partnerName` holds, the log stays in its folder.
Path GetChatLogPath(const Path& dataFolder, Text partnerName);
Path GetHistoryPath(const Path& dataFolder);
Path GetMyPhoneBookPath(const Path& dataFolder);

}  // namespace mirvale
