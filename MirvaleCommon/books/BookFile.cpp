/*
 * Passes a book's image through Blowfish on its way from and to the disk, in place and in whole
 * blocks.
 */
#include "MirvaleCommon/books/BookFile.h"

#include "MirvaleCodec/cipher/Blowfish.h"
#include "shared/SiteConfig.h"

namespace mirvale {
namespace {

constexpr Text DEFAULT_BOOK_KEY = "Hp4Wz9Kfa2Nco";

bool UseBookKey(CCryptographyBlowfish& cipher) {
    return cipher.Initialize(AsBytes(GetServiceValue("BOOK_KEY", DEFAULT_BOOK_KEY)));
}

}  // namespace

std::optional<Bytes> ReadBookFile(const Path& path) {
    std::optional<Bytes> image = ReadFile(path);
    if (!image) return std::nullopt;
    // The cipher takes whole blocks only: with blocks of 8 bytes, a file of 21 bytes is cut to 16.
    image->resize(image->size() - image->size() % CCryptographyBlowfish::BLOCK_SIZE);
    CCryptographyBlowfish cipher;
    if (!UseBookKey(cipher) || !cipher.Decode(*image, *image)) return std::nullopt;
    return image;
}

bool WriteBookFile(const Path& path, Bytes image) {
    // Growing the image appends zeros, which stay in it when it is read back.
    image.resize(CCryptographyBlowfish::GetDataSize(image.size()));
    CCryptographyBlowfish cipher;
    return UseBookKey(cipher) && cipher.Encode(image, image) && WriteFileAtomically(path, image);
}

}  // namespace mirvale
