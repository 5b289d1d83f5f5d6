// Reading a web page's bytes in the character set that it is written in.
#pragma once

#include <QString>

namespace mirvale {

// A byte order mark decides, then the Content-Type, then the page's own declaration. Without any of them it is UTF-8
// when it can be, and else code page 932.
QString DecodeWebText(const QByteArray& bytes, const QByteArray& contentType);

}  // namespace mirvale
