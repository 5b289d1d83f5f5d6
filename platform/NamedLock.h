// A lock that one of the user's processes holds at a time. A crash frees it, and no child process inherits it.
#pragma once

#include <optional>

#include "platform/Descriptor.h"
#include "platform/Text.h"

namespace mirvale {

class CNamedLock {
public:
    // Nothing when somebody else holds it.
    static std::optional<CNamedLock> TryAcquire(Text name);

private:
    explicit CNamedLock(CDescriptor file) : m_file(std::move(file)) {}

    CDescriptor m_file;
};

}  // namespace mirvale
