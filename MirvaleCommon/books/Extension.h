// The options that the gateway grants a user at login, one letter each. A plain value.
#pragma once

#include "platform/Text.h"

namespace mirvale {

class CExtension {
public:
    void Clear() { *this = {}; }

    // Sets exactly the options whose letters the text holds. Case matters, and other characters are ignored.
    void Parse(Text letters);

    bool operator==(const CExtension&) const = default;

    bool m_bOptionM = false;
    bool m_bOptionW = false;
    bool m_bOptionC = false;
    bool m_bOptionE = false;
    bool m_bOptionH = false;
    bool m_bOptionT = false;
    bool m_bOption3 = false;
    bool m_bOptionA = false;
    bool m_bOptionS = false;
    bool m_bOptionR = false;  // calls may be recorded
    bool m_bOptionO = false;
};

}  // namespace mirvale
