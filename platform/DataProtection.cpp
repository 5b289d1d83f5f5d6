#include "platform/DataProtection.h"

#include <nettle/gcm.h>
#include <nettle/memops.h>
#include <unistd.h>

#include <QByteArray>

#include <array>

#include "platform/Folders.h"
#include "platform/Random.h"

namespace mirvale {
namespace {

// Stored form: version, nonce, cipher text, tag.
constexpr std::uint8_t FORMAT_VERSION = 1;

using Tag = std::array<std::uint8_t, GCM_DIGEST_SIZE>;

Path KeyPath() {
    return MakerConfigFolder() / "protection.key";
}

bool IsKey(const std::optional<Bytes>& content) {
    return content && content->size() == AES256_KEY_SIZE;
}

std::optional<Bytes> ReadOrMakeKey() {
    // Two programs that start together must agree on one key.
    const CLockedFile turn(MakerRuntimeFolder() / "protection.lock", FileAccess::OwnerOnly);
    if (std::optional<Bytes> key = ReadFile(KeyPath()); IsKey(key)) return key;
    Bytes key = RandomBytes(AES256_KEY_SIZE);
    return WriteFileAtomically(KeyPath(), key, FileAccess::OwnerOnly) ? std::optional(std::move(key)) : std::nullopt;
}

// The machine and the user are authenticated along with the text, so a copied profile opens nothing.
gcm_aes256_ctx StartCipher(ByteView key, ByteView nonce) {
    const Bytes machine = ReadFile("/etc/machine-id").value_or(Bytes());
    const std::string owner = std::string(AsChars(machine)) + std::to_string(getuid());
    gcm_aes256_ctx cipher;
    gcm_aes256_set_key(&cipher, key.data());
    gcm_aes256_set_iv(&cipher, nonce.size(), nonce.data());
    gcm_aes256_update(&cipher, owner.size(), AsBytes(owner).data());
    return cipher;
}

Tag FinishCipher(gcm_aes256_ctx& cipher) {
    Tag tag;
    gcm_aes256_digest(&cipher, tag.size(), tag.data());
    return tag;
}

}  // namespace

std::optional<std::string> ProtectText(Text secret) {
    const std::optional<Bytes> key = ReadOrMakeKey();
    if (!key) return std::nullopt;

    const Bytes nonce = RandomBytes(GCM_IV_SIZE);
    gcm_aes256_ctx cipher = StartCipher(*key, nonce);
    Bytes sealed(secret.size());
    gcm_aes256_encrypt(&cipher, sealed.size(), sealed.data(), AsBytes(secret).data());

    CByteWriter writer;
    writer.U8(FORMAT_VERSION).Append(nonce).Append(sealed).Append(FinishCipher(cipher));
    return QByteArrayView(writer.View()).toByteArray().toBase64().toStdString();
}

std::optional<std::string> UnprotectText(Text stored) {
    const std::string bytes = QByteArray::fromBase64(QByteArrayView(stored).toByteArray()).toStdString();
    CByteReader reader(AsBytes(bytes));
    const std::uint8_t version = reader.U8();
    const ByteView nonce = reader.Take(GCM_IV_SIZE);
    const ByteView sealed =
        reader.Take(reader.Remaining() - std::min<std::size_t>(reader.Remaining(), GCM_DIGEST_SIZE));
    const ByteView tag = reader.Take(GCM_DIGEST_SIZE);
    const std::optional<Bytes> key = ReadFile(KeyPath());
    if (!reader.Ok() || version != FORMAT_VERSION || !IsKey(key)) return std::nullopt;

    gcm_aes256_ctx cipher = StartCipher(*key, nonce);
    Bytes secret(sealed.size());
    gcm_aes256_decrypt(&cipher, secret.size(), secret.data(), sealed.data());
    if (!memeql_sec(FinishCipher(cipher).data(), tag.data(), tag.size())) return std::nullopt;
    return std::string(AsChars(secret));
}

}  // namespace mirvale
