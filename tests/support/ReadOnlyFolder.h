#pragma once

#include "platform/Files.h"

namespace mirvale::test {

// Keeps a folder read-only for this test, and for the programs it starts, as a package manager's folder is for its
// user. Root may write to any folder, so for root it becomes a read-only mount in a mount namespace of the calling
// thread's own. Throws when that cannot be done.
class CReadOnlyFolder {
public:
    explicit CReadOnlyFolder(Path folder);
    CReadOnlyFolder(const CReadOnlyFolder&) = delete;
    CReadOnlyFolder& operator=(const CReadOnlyFolder&) = delete;
    ~CReadOnlyFolder();

private:
    Path m_folder;
    bool m_bMounted = false;
};

}  // namespace mirvale::test
