#include "platform/Descriptor.h"

#include <unistd.h>

namespace mirvale {

CDescriptor::~CDescriptor() {
    if (m_nDescriptor >= 0) close(m_nDescriptor);
}

}  // namespace mirvale
