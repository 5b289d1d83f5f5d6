/*
 * Checks the buffers of a cipher call and logs the first reason to refuse it.
 */
#include "MirvaleCodec/cipher/CipherErrors.h"

#include "shared/Log.h"

namespace mirvale {

bool CipherOperation::Fail(Text text) const {
    WriteLogERR(method, step, text);
    return false;
}

bool CipherOperation::Accepts(ByteView source, ByteView destination, std::size_t blockSize) const {
    // Tested first, since 0 % blockSize is 0 and would pass as whole blocks.
    if (source.empty()) {
        return Fail(noData);
    }
    if (source.size() % blockSize != 0) {
        return Fail(partialBlock);
    }
    if (destination.size() < source.size()) {
        return Fail(destination.empty() ? cipher_error::NO_BUFFER : cipher_error::OTHER);
    }
    return true;
}

}  // namespace mirvale
