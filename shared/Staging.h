// What the phone and the updater share of an online update: the folders in which its files wait, how they are moved
// into place, and how each program starts the other. Every step is logged.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace mirvale {

// The named lock that the phone holds for as long as it runs.
constexpr Text PHONE_LOCK = "MIRVALE2_TALK";

enum class UpdateKind { Program, Data };
inline constexpr std::array UPDATE_KINDS{UpdateKind::Program, UpdateKind::Data};

Text GetStagingFolderName(UpdateKind kind);
Path GetStagingFolder(const Path& dataFolder, UpdateKind kind);

// The plain files of a folder, sorted; none when it is missing.
std::vector<Path> ListPlainFiles(const Path& folder);

// Each file replaces its target in one step, or stays staged and leaves the target as it was.
// Returns whether any file was staged.
bool MoveStagedFiles(const Path& dataFolder, const Path& programFolder);

// Does not wait for the program.
void StartProgram(const Path& program, const std::vector<std::string>& arguments);

}  // namespace mirvale
