/*
 * Hands out the MIRVALE_PROGRAM_FOLDER macro, fixed at compile time, as a Path.
 */
#include "tests/support/ProgramFolder.h"

namespace mirvale::test {

Path ProgramFolder() {
    return MIRVALE_PROGRAM_FOLDER;
}

}  // namespace mirvale::test
