/*
 * Makes, stores, reads back and checks salted password hashes. Derive() runs the slow hash that
 * the scheme names, and Matches() compares its result with the stored digest. To spare a repeated
 * login that cost, a successful match leaves a quick keyed mark of the password, which later calls
 * compare first. Copies of a hash share that mark and its mutex, while the other members do not
 * change after construction or parsing.
 */
#include "platform/server/PasswordHash.h"

#include <nettle/base16.h>
#include <nettle/memops.h>
#include <nettle/pbkdf2.h>

#include <mutex>

#include "platform/Random.h"

namespace mirvale {
namespace {

// The prefix includes its '$', so the first NextField() lands on the first number.
constexpr Text PBKDF2 = "pbkdf2-sha256$";
constexpr Text ARGON2ID = "argon2id$";
// What a hand-edited line may ask of the server: a gigabyte and a hundred passes.
constexpr std::uint32_t MOST_KIBIBYTES = 1024 * 1024;
constexpr std::uint32_t MOST_PASSES = 100;
constexpr std::uint32_t MOST_LANES = 16;
constexpr std::size_t SALT_SIZE = 16;
constexpr std::size_t DIGEST_SIZE = 32;

std::string ToHex(ByteView bytes) {
    std::string text(BASE16_ENCODE_LENGTH(bytes.size()), '\0');
    base16_encode_update(text.data(), bytes.size(), bytes.data());
    return text;
}

// Fills `bytes` from the start of `text`, as far as that is hexadecimal.
void FromHex(Text text, Bytes& bytes) {
    // Cut to two digits a byte, so that the decoder cannot write past the buffer. Failures go
    // unreported here; Parse() finds them by comparing texts.
    text = text.substr(0, BASE16_ENCODE_LENGTH(bytes.size()));
    base16_decode_ctx context;
    base16_decode_init(&context);
    std::size_t size = 0;
    base16_decode_update(&context, &size, bytes.data(), text.size(), text.data());
}

// The result still carries the fields behind it: "19456$2$1" gives "2$1". Without a separator it
// is empty.
Text NextField(Text text) {
    const std::size_t separator = text.find('$');
    return separator == Text::npos ? Text() : text.substr(separator + 1);
}

Bytes Pbkdf2(Text password, ByteView salt, unsigned rounds) {
    const std::string key(password);  // Never a null pointer, even when empty.
    Bytes digest(DIGEST_SIZE);
    // 32 bytes are exactly one block of HMAC-SHA-256, so the rounds are run once.
    pbkdf2_hmac_sha256(key.size(), AsBytes(key).data(), rounds, salt.size(), salt.data(), digest.size(), digest.data());
    return digest;
}

// The time memeql_sec takes does not tell where the bytes differ. The size check also keeps an
// empty mark from equalling a real one.
bool Same(const Bytes& one, const Bytes& other) {
    return one.size() == other.size() && memeql_sec(one.data(), other.data(), one.size()) != 0;
}

}  // namespace

struct CPasswordHash::LastMatch {
    std::mutex mutex;
    Bytes mark;
};

// Parse() starts from this, and FromHex() fills the buffers without growing them, so their sizes
// are set here.
CPasswordHash::CPasswordHash()
    : m_salt(SALT_SIZE), m_digest(DIGEST_SIZE), m_pLastMatch(std::make_shared<LastMatch>()) {}

CPasswordHash::CPasswordHash(Text password, Argon2Cost cost)
    : m_cost(cost), m_salt(RandomBytes(SALT_SIZE)), m_pLastMatch(std::make_shared<LastMatch>()) {
    // Derive() reads the salt and the cost, so both must be set by now.
    m_digest = Derive(password);
    // A password stored anew after it matched an older hash is known from then on, as it was.
    m_pLastMatch->mark = MarkOf(password);
}

// The salt is declared before the digest and so is ready for it. No mark is left: the first match
// costs all the rounds.
CPasswordHash::CPasswordHash(Text password, unsigned rounds)
    : m_scheme(Scheme::Pbkdf2),
      m_nRounds(rounds),
      m_salt(RandomBytes(SALT_SIZE)),
      m_digest(Pbkdf2(password, m_salt, rounds)),
      m_pLastMatch(std::make_shared<LastMatch>()) {}

std::optional<CPasswordHash> CPasswordHash::Parse(Text text) {
    CPasswordHash hash;
    Text salt;
    if (text.starts_with(PBKDF2)) {
        const Text rounds = NextField(text);
        salt = NextField(rounds);
        if (LeadingInt(rounds) <= 0) return std::nullopt;
        hash.m_scheme = Scheme::Pbkdf2;
        hash.m_nRounds = LeadingInt(rounds);
    } else if (text.starts_with(ARGON2ID)) {
        const Text memory = NextField(text);
        const Text passes = NextField(memory);
        const Text lanes = NextField(passes);
        salt = NextField(lanes);
        // The sign is checked before the cast, which would turn a negative number into a huge one.
        const auto within = [](Text field, std::uint32_t most) {
            return LeadingInt(field) > 0 && static_cast<std::uint32_t>(LeadingInt(field)) <= most;
        };
        if (!within(memory, MOST_KIBIBYTES) || !within(passes, MOST_PASSES) || !within(lanes, MOST_LANES)) {
            return std::nullopt;
        }
        hash.m_cost = {static_cast<std::uint32_t>(LeadingInt(memory)), static_cast<std::uint32_t>(LeadingInt(passes)),
                       static_cast<std::uint32_t>(LeadingInt(lanes))};
        // Four lanes, for example, need at least 32 KiB.
        if (hash.m_cost.kibibytes < 8 * hash.m_cost.lanes) return std::nullopt;
    } else {
        return std::nullopt;
    }
    // Upper-case digits decode too, but ToText() writes lower case, so the comparison below turns
    // them away.
    FromHex(salt, hash.m_salt);
    FromHex(NextField(salt), hash.m_digest);
    // Whatever was wrong with the text, it will not be written the same way again.
    return hash.ToText() == text ? std::optional(hash) : std::nullopt;
}

std::string CPasswordHash::ToText() const {
    const std::string tail = '$' + ToHex(m_salt) + '$' + ToHex(m_digest);
    if (m_scheme == Scheme::Pbkdf2) return std::string(PBKDF2) + std::to_string(m_nRounds) + tail;
    return Format("%s%u$%u$%u", std::string(ARGON2ID).c_str(), m_cost.kibibytes, m_cost.passes, m_cost.lanes) + tail;
}

Bytes CPasswordHash::Derive(Text password) const {
    if (m_scheme == Scheme::Pbkdf2) return Pbkdf2(password, m_salt, m_nRounds);
    return Argon2id(AsBytes(password), m_salt, m_cost, DIGEST_SIZE);
}

// Under a key that never leaves this process's memory.
Bytes CPasswordHash::MarkOf(Text password) const {
    // Made once, at the first call, and shared by all hashes, so that marks stay comparable for
    // the life of the process.
    static const Bytes processKey = RandomBytes(DIGEST_SIZE);
    // One round each keeps this quick; the hash's own salt ties the mark to this hash.
    return Pbkdf2(AsChars(Pbkdf2(password, m_salt, 1)), processKey, 1);
}

bool CPasswordHash::Matches(Text password) const {
    const Bytes mark = MarkOf(password);
    // The lock ends with this statement, so the slow hash below holds up no other thread.
    if (const std::scoped_lock lock(m_pLastMatch->mutex); Same(mark, m_pLastMatch->mark)) return true;
    // A wrong password leaves the remembered mark in place.
    if (!Same(Derive(password), m_digest)) return false;

    const std::scoped_lock lock(m_pLastMatch->mutex);
    m_pLastMatch->mark = mark;
    return true;
}

// False does not mean a wrong password: a freshly parsed hash remembers none until Matches()
// succeeds.
bool CPasswordHash::MatchesRemembered(Text password) const {
    const Bytes mark = MarkOf(password);
    const std::scoped_lock lock(m_pLastMatch->mutex);
    return Same(mark, m_pLastMatch->mark);
}

}  // namespace mirvale
