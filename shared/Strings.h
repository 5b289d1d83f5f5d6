// Small text helpers that the programs and libraries share.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/Text.h"

namespace mirvale {

// The trimmed fields of a line; always at least one. A delimiter between double quotes belongs to its field, and the
// quotes themselves become blanks.
std::vector<std::string> SplitQuotedString(Text text, char delimiter);

std::string StripCrLfTab(Text text);

bool IsStringInArray(Text text, std::span<const std::string> array);

}  // namespace mirvale
