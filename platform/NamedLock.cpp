#include "platform/NamedLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include "platform/Folders.h"

namespace mirvale {

std::optional<CNamedLock> CNamedLock::TryAcquire(Text name) {
    CDescriptor file(open((MakerRuntimeFolder() / name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (flock(file.Get(), LOCK_EX | LOCK_NB) != 0) return std::nullopt;
    return CNamedLock(std::move(file));
}

}  // namespace mirvale
