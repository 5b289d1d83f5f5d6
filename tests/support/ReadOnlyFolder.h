#pragma once

#include <string>

#include "platform/Files.h"

namespace mirvale::test {

// Keeps a folder read-only for this test, and for the programs it starts, as a package manager's folder is for its
// user. Root may write to any folder, so for root it becomes a read-only mount in a mount namespace of the calling
// thread's own. That needs a root folder that is a mount point, which a chroot does not have.
class CReadOnlyFolder {
public:
    explicit CReadOnlyFolder(Path folder);
    CReadOnlyFolder(const CReadOnlyFolder&) = delete;
    CReadOnlyFolder& operator=(const CReadOnlyFolder&) = delete;
    ~CReadOnlyFolder();

    // False when it could not be done; the reason is in the text.
    bool IsReadOnly() const { return m_strFailure.empty(); }
    const std::string& Failure() const { return m_strFailure; }

private:
    Path m_folder;
    bool m_bMounted = false;
    std::string m_strFailure;
};

}  // namespace mirvale::test
