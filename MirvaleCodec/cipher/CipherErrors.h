// What the cipher wrappers say when they refuse a call, and the checks that the two block ciphers share.
#pragma once

#include "platform/Bytes.h"

namespace mirvale {

// One direction of one block cipher, as the log names it.
struct CipherOperation {
    Text method;
    Text step;
    Text noData;
    Text partialBlock;

    // Logs `text`; always false.
    bool Fail(Text text) const;

    // Whether `source` is one or more whole blocks that fit into `destination`. Logs why not.
    bool Accepts(ByteView source, ByteView destination, std::size_t blockSize) const;
};

namespace cipher_error {

constexpr Text NO_BUFFER = "Indicates an error condition if any of the specified pointers is NULL.";
constexpr Text NO_OUTPUT =
    "Indicates an error condition if the output data stream length is less than or equal to zero.";
constexpr Text NO_INPUT = "Indicates an error condition if the input data stream length is less than or equal to zero.";
constexpr Text NO_BLOWFISH_INPUT =
    "Indicates an error condition if the input data stream length is less than or equal to 0.";
constexpr Text NO_CONTEXT = "Indicates an error condition if the context parameter does not match the operation.";
constexpr Text PARTIAL_CIPHER_BLOCK = "Indicates an error condition if srclen is not divisible by cipher block size.";
constexpr Text PARTIAL_DATA_BLOCK = "Indicates an error condition if srclen is not divisible by data block size.";
constexpr Text BLOWFISH_KEY_LENGTH = "Indicates an error condition if keylen is less than 1 or greater than 56.";
constexpr Text NO_RSA_KEY =
    "Indicates an error condition if the RSA context has not been properly set up for the operation.";
constexpr Text RSA_NUMBER_LENGTH =
    "Indicates an error condition if: length of the Big Number specified by pX is too big. length of the Big Number "
    "specified by pY is too small.";
constexpr Text OTHER = "Unknown Error.";

}  // namespace cipher_error
}  // namespace mirvale
