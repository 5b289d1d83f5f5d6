// The file of a phone book: its image, filled with zeros to whole blocks and enciphered with the site's book key.
#pragma once

#include <optional>

#include "platform/Files.h"

namespace mirvale {

// Every image opens with a text of this size that names the kind of book.
inline constexpr std::size_t BOOK_MAGIC_FIELD = 33;

// Bytes after the last whole block are ignored.
std::optional<Bytes> ReadBookFile(const Path& path);

// On a failure the old file stays as it was.
bool WriteBookFile(const Path& path, Bytes image);

}  // namespace mirvale
