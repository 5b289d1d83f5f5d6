#include "platform/Random.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace mirvale {

Bytes RandomBytes(std::size_t count) {
    Bytes bytes(count);
    for (std::span rest(bytes); !rest.empty();) {
        const ssize_t size = TEMP_FAILURE_RETRY(getrandom(rest.data(), rest.size(), 0));
        // Going on would hand out a key that anybody can guess.
        if (size < 0) std::abort();
        rest = rest.subspan(size);
    }
    return bytes;
}

}  // namespace mirvale
