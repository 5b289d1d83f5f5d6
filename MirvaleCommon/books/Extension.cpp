/*
 * Turns a string of option letters into flags by way of a table that ties each letter to its
 * member.
 */
#include "MirvaleCommon/books/Extension.h"

namespace mirvale {
namespace {

struct Option {
    char letter;
    bool CExtension::*flag;
};

constexpr Option OPTIONS[] = {
    {'M', &CExtension::m_bOptionM}, {'W', &CExtension::m_bOptionW}, {'C', &CExtension::m_bOptionC},
    {'E', &CExtension::m_bOptionE}, {'H', &CExtension::m_bOptionH}, {'T', &CExtension::m_bOptionT},
    {'3', &CExtension::m_bOption3}, {'A', &CExtension::m_bOptionA}, {'S', &CExtension::m_bOptionS},
    {'R', &CExtension::m_bOptionR}, {'O', &CExtension::m_bOptionO},
};

}  // namespace

// Every flag is assigned, so options from an earlier call are cleared: "RM" sets two and leaves
// the other nine false.
void CExtension::Parse(Text letters) {
    for (const Option& option : OPTIONS) this->*option.flag = letters.find(option.letter) != Text::npos;
}

}  // namespace mirvale
