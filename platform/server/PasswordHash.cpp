#include "platform/server/PasswordHash.h"

#include <nettle/base16.h>
#include <nettle/memops.h>
#include <nettle/pbkdf2.h>

#include <mutex>

#include "platform/Random.h"

namespace mirvale {
namespace {

constexpr Text SCHEME = "pbkdf2-sha256$";
constexpr std::size_t SALT_SIZE = 16;
constexpr std::size_t DIGEST_SIZE = 32;

std::string ToHex(ByteView bytes) {
    std::string text(BASE16_ENCODE_LENGTH(bytes.size()), '\0');
    base16_encode_update(text.data(), bytes.size(), bytes.data());
    return text;
}

// Fills `bytes` from the start of `text`, as far as that is hexadecimal.
void FromHex(Text text, Bytes& bytes) {
    text = text.substr(0, BASE16_ENCODE_LENGTH(bytes.size()));
    base16_decode_ctx context;
    base16_decode_init(&context);
    std::size_t size = 0;
    base16_decode_update(&context, &size, bytes.data(), text.size(), text.data());
}

Text NextField(Text text) {
    const std::size_t separator = text.find('$');
    return separator == Text::npos ? Text() : text.substr(separator + 1);
}

Bytes Derive(Text password, ByteView salt, unsigned rounds) {
    const std::string key(password);  // Never a null pointer, even when empty.
    Bytes digest(DIGEST_SIZE);
    pbkdf2_hmac_sha256(key.size(), AsBytes(key).data(), rounds, salt.size(), salt.data(), digest.size(), digest.data());
    return digest;
}

bool Same(const Bytes& one, const Bytes& other) {
    return one.size() == other.size() && memeql_sec(one.data(), other.data(), one.size()) != 0;
}

}  // namespace

struct CPasswordHash::LastMatch {
    std::mutex mutex;
    Bytes mark;
};

CPasswordHash::CPasswordHash()
    : m_salt(SALT_SIZE), m_digest(DIGEST_SIZE), m_pLastMatch(std::make_shared<LastMatch>()) {}

CPasswordHash::CPasswordHash(Text password, unsigned rounds)
    : m_nRounds(rounds),
      m_salt(RandomBytes(SALT_SIZE)),
      m_digest(Derive(password, m_salt, rounds)),
      m_pLastMatch(std::make_shared<LastMatch>()) {}

std::optional<CPasswordHash> CPasswordHash::Parse(Text text) {
    const Text rounds = NextField(text);
    const Text salt = NextField(rounds);
    if (LeadingInt(rounds) <= 0) return std::nullopt;

    CPasswordHash hash;
    hash.m_nRounds = LeadingInt(rounds);
    FromHex(salt, hash.m_salt);
    FromHex(NextField(salt), hash.m_digest);
    // Whatever was wrong with the text, it will not be written the same way again.
    return hash.ToText() == text ? std::optional(hash) : std::nullopt;
}

std::string CPasswordHash::ToText() const {
    return std::string(SCHEME) + std::to_string(m_nRounds) + '$' + ToHex(m_salt) + '$' + ToHex(m_digest);
}

// Under a key that never leaves this process's memory.
Bytes CPasswordHash::MarkOf(Text password) const {
    static const Bytes processKey = RandomBytes(DIGEST_SIZE);
    return Derive(AsChars(Derive(password, m_salt, 1)), processKey, 1);
}

bool CPasswordHash::Matches(Text password) const {
    const Bytes mark = MarkOf(password);
    if (const std::scoped_lock lock(m_pLastMatch->mutex); Same(mark, m_pLastMatch->mark)) return true;
    if (!Same(Derive(password, m_salt, m_nRounds), m_digest)) return false;

    const std::scoped_lock lock(m_pLastMatch->mutex);
    m_pLastMatch->mark = mark;
    return true;
}

bool CPasswordHash::MatchesRemembered(Text password) const {
    const Bytes mark = MarkOf(password);
    const std::scoped_lock lock(m_pLastMatch->mutex);
    return Same(mark, m_pLastMatch->mark);
}

}  // namespace mirvale
