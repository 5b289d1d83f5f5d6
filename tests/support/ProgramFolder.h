#pragma once

#include "platform/Files.h"

namespace mirvale::test {

// The program folder of the build under test.
Path ProgramFolder();

}  // namespace mirvale::test
