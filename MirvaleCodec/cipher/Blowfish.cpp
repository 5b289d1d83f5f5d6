/*
 * Encrypts and decrypts whole 8-byte blocks with Nettle's Blowfish. Initialize expands the key
 * into m_context. Encode and Decode both go through Apply, which checks context and buffers before
 * Nettle runs.
 */
#include "MirvaleCodec/cipher/Blowfish.h"

#include <nettle/blowfish.h>

#include "MirvaleCodec/cipher/CipherErrors.h"
#include "shared/Log.h"

namespace mirvale {
namespace {

// The step names are text for the log; the work is done by Nettle.
constexpr CipherOperation ENCODE = {"CCryptographyBlowfish::Encode", "ippsBlowfishEncryptECB()",
                                    cipher_error::NO_BLOWFISH_INPUT, cipher_error::PARTIAL_DATA_BLOCK};
constexpr CipherOperation DECODE = {"CCryptographyBlowfish::Decode", "ippsBlowfishDecryptECB()",
                                    cipher_error::NO_OUTPUT, cipher_error::PARTIAL_CIPHER_BLOCK};

bool Apply(const CipherOperation& operation, decltype(blowfish_encrypt) cipher, const blowfish_ctx* context,
           ByteView source, std::span<std::uint8_t> destination) {
    if (context == nullptr) {
        return operation.Fail(cipher_error::NO_CONTEXT);
    }
    // Nettle requires a length that is a multiple of the block size.
    if (!operation.Accepts(source, destination, CCryptographyBlowfish::BLOCK_SIZE)) {
        return false;
    }
    cipher(context, source.size(), destination.data(), source.data());
    return true;
}

}  // namespace

// Defined here because the unique_ptr needs the complete blowfish_ctx to delete it.
CCryptographyBlowfish::CCryptographyBlowfish() = default;
CCryptographyBlowfish::~CCryptographyBlowfish() = default;

bool CCryptographyBlowfish::Initialize(ByteView key) {
    // Set before the key is checked, so that after a refused key Encode and Decode reach Apply and
    // log NO_CONTEXT instead of failing silently.
    m_bKeyGiven = true;
    m_context.reset();
    if (key.empty() || key.size() > BLOWFISH_MAX_KEY_SIZE) {
        WriteLogERR("CCryptographyBlowfish::Initialize", "ippsBlowfishInit()", cipher_error::BLOWFISH_KEY_LENGTH);
        return false;
    }
    // The result only tells of a weak key. Such a key works all the same, and files may have been written with it.
    m_context = std::make_unique<blowfish_ctx>();
    blowfish_set_key(m_context.get(), key.size(), key.data());
    return true;
}

bool CCryptographyBlowfish::Encode(ByteView source, std::span<std::uint8_t> destination) const {
    return m_bKeyGiven && Apply(ENCODE, blowfish_encrypt, m_context.get(), source, destination);
}

bool CCryptographyBlowfish::Decode(ByteView source, std::span<std::uint8_t> destination) const {
    return m_bKeyGiven && Apply(DECODE, blowfish_decrypt, m_context.get(), source, destination);
}

}  // namespace mirvale
