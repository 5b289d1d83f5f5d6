// Where the program and the user's files are. Any thread may ask.
#pragma once

#include "platform/Files.h"

namespace mirvale {

// As it was when the program started, even if an update has replaced the file since.
const Path& ExecutablePath();

// The maker's folder below the user's configuration folder; created when missing.
Path MakerConfigFolder();

// The maker's folder below the user's data folder; not created.
Path MakerDataFolder();

// The maker's folder for locks and local sockets, open to this user alone; created when missing.
Path MakerRuntimeFolder();

// Created when missing; empty when that fails.
Path DocumentsFolder();

}  // namespace mirvale
