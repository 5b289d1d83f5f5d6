// The 16 ways to spend a G.722.1 frame's bits on its regions, from the richest (0) to the leanest (15).
//
// Encoder and decoder each derive them from the envelope alone, and the frame only names one. A single different
// tie-break makes the rest of the frame unreadable, so everything here is integer arithmetic in the standard's order.
#pragma once

#include "MirvaleCodec/speech/g7221/Tables.h"

namespace mirvale::g7221 {

// A category for each region.
using Assignment = std::array<std::uint8_t, REGIONS>;

// Neighbours differ by one category in one region.
using CategoryChain = std::array<Assignment, LAST_CONTROL + 1>;

// `vectorBits` is what the frame has left after the envelope and the control value.
CategoryChain PlanCategories(const Envelope& envelope, int vectorBits);

}  // namespace mirvale::g7221
