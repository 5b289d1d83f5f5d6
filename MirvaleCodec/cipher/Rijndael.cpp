/*
 * Encrypts and decrypts whole blocks that are as long as the key. Initialize fills a Context with
 * either two AES-128 key schedules or a CWideRijndael. Encode and Decode pass a direction to
 * Context::Apply, which picks the engine by whether `wide` is set.
 */
#include "MirvaleCodec/cipher/Rijndael.h"

#include <nettle/aes.h>

#include <cstring>
#include <optional>

#include "MirvaleCodec/cipher/CipherErrors.h"
#include "MirvaleCodec/cipher/WideRijndael.h"

namespace mirvale {

struct CCryptographyRijndael::Context {
    // In bytes. Initialize sets it along with the context, so the divisions by it never meet the
    // initial 0.
    std::size_t blockSize = 0;
    aes128_ctx aesEncrypt{};
    aes128_ctx aesDecrypt{};
    std::optional<CWideRijndael> wide;  // In place of the two above, for the longer blocks.

    bool Apply(bool encrypt, ByteView source, std::span<std::uint8_t> destination) const;
};

bool CCryptographyRijndael::Context::Apply(bool encrypt, ByteView source, std::span<std::uint8_t> destination) const {
    // Named by block size in bits: 24 bytes give "ippsRijndael192EncryptECB()".
    const std::string step = Format("ippsRijndael%zu%sECB()", 8 * blockSize, encrypt ? "Encrypt" : "Decrypt");
    const CipherOperation operation = {encrypt ? "CCryptographyRijndael::Encode" : "CCryptographyRijndael::Decode",
                                       step, encrypt ? cipher_error::NO_INPUT : cipher_error::NO_OUTPUT,
                                       cipher_error::PARTIAL_CIPHER_BLOCK};
    if (!operation.Accepts(source, destination, blockSize)) {
        return false;
    }

    if (wide) {
        // CWideRijndael works in place, so the data is moved first. memmove also copes with source
        // and destination being the same buffer.
        std::memmove(destination.data(), source.data(), source.size());
        for (std::size_t at = 0; at < source.size(); at += blockSize) {
            const auto block = destination.subspan(at, blockSize);
            encrypt ? wide->Encrypt(block) : wide->Decrypt(block);
        }
    } else if (encrypt) {
        aes128_encrypt(&aesEncrypt, source.size(), destination.data(), source.data());
    } else {
        aes128_decrypt(&aesDecrypt, source.size(), destination.data(), source.data());
    }
    return true;
}

CCryptographyRijndael::CCryptographyRijndael() = default;
CCryptographyRijndael::~CCryptographyRijndael() = default;

bool CCryptographyRijndael::Initialize(ByteView key) {
    if (key.size() != AES128_KEY_SIZE && key.size() != AES192_KEY_SIZE && key.size() != AES256_KEY_SIZE) {
        return false;
    }
    m_context = std::make_unique<Context>();
    m_context->blockSize = key.size();
    // AES fixes the block at 16 bytes, so only a key of that length gives AES here; 24 and 32 go
    // to CWideRijndael.
    if (key.size() == AES_BLOCK_SIZE) {
        aes128_set_encrypt_key(&m_context->aesEncrypt, key.data());
        aes128_set_decrypt_key(&m_context->aesDecrypt, key.data());
    } else {
        m_context->wide.emplace(key);
    }
    return true;
}

std::size_t CCryptographyRijndael::GetDataSize(std::size_t length) const {
    // With 24-byte blocks, 25 becomes (25 + 23) / 24 * 24 = 48, while 24 stays 24.
    return m_context ? (length + m_context->blockSize - 1) / m_context->blockSize * m_context->blockSize : 0;
}

bool CCryptographyRijndael::Encode(ByteView source, std::span<std::uint8_t> destination) const {
    return m_context && m_context->Apply(/*encrypt=*/true, source, destination);
}

bool CCryptographyRijndael::Decode(ByteView source, std::span<std::uint8_t> destination) const {
    return m_context && m_context->Apply(/*encrypt=*/false, source, destination);
}

}  // namespace mirvale
