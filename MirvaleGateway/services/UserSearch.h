// The answer to a user search.
#pragma once

#include "MirvaleGateway/Accounts.h"

namespace mirvale {

// "address,name" for the users in whose name or address `text` occurs, whatever the case of its ASCII letters; all for
// an empty text. As many as fit `maxBytes` on the wire, in the order in which a phone wants them.
std::vector<std::string> SearchUsers(const Accounts& accounts, Text text, std::size_t maxBytes);

}  // namespace mirvale
