/*
 * Takes the right to write to a folder in the constructor and gives it back in the destructor.
 * Ordinary users lose it through the permission bits, root through a bind mount over the folder
 * itself; m_bMounted tells the destructor which of the two to undo.
 */
#include "tests/support/ReadOnlyFolder.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <stdexcept>

namespace mirvale::test {

CReadOnlyFolder::CReadOnlyFolder(Path folder) : m_folder(std::move(folder)) {
    namespace fs = std::filesystem;
    if (geteuid() != 0) {
        fs::permissions(m_folder, fs::perms::owner_read | fs::perms::owner_exec);
        return;
    }
    const char* place = m_folder.c_str();
    // Private, so that nothing of it reaches the machine's own mounts.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        m_strFailure = "root cannot be kept from writing here: no mount namespace with a private root";
        return;
    }
    if (mount(place, place, nullptr, MS_BIND, nullptr) != 0)
        throw std::runtime_error("cannot mount " + m_folder.string());
    m_bMounted = true;
    // Linux ignores MS_RDONLY in the call that makes a bind mount, so it takes this second one.
    if (mount(nullptr, place, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        throw std::runtime_error("cannot make " + m_folder.string() + " read-only");
    }
}

CReadOnlyFolder::~CReadOnlyFolder() {
    if (m_bMounted) {
        // MNT_DETACH works even while something in the folder is still open.
        umount2(m_folder.c_str(), MNT_DETACH);
    } else {
        std::error_code ignored;
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all, ignored);
    }
}

}  // namespace mirvale::test
