#include "MirvaleCommon/books/MedBlowfish.h"

#include "MirvaleCodec/cipher/Blowfish.h"
#include "shared/SiteConfig.h"

namespace mirvale {
namespace {

constexpr Text DEFAULT_STRING_KEY = "Qx7Lum2Rof";

}  // namespace

bool CMedBlowfish::EncordString(Text text, std::string& result) {
    // `text` may be a view of `result`.
    const std::string plain = ToCp932(text);
    result.clear();
    if (plain.size() > MAX_TEXT) return false;

    Bytes blocks(plain.begin(), plain.end());
    blocks.resize(CCryptographyBlowfish::GetDataSize(blocks.size()));
    CCryptographyBlowfish cipher;
    if (!cipher.Initialize(AsBytes(GetServiceValue("STRING_KEY", DEFAULT_STRING_KEY)))) return false;
    // The cipher refuses to work on nothing, but an empty result is the right one for an empty text.
    if (!cipher.Encode(blocks, blocks)) return plain.empty();

    for (const std::uint8_t byte : blocks) result += Format("%02X", byte);
    return true;
}

}  // namespace mirvale
