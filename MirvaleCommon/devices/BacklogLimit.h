// Keeps live sound from falling behind. Sound is played no faster than it is recorded, so a delay that has once built
// up would stay for the rest of the call. Works on blocks in the call's sound format, on the playing thread.
#pragma once

#include <cstddef>
#include <limits>

#include "platform/Bytes.h"

namespace mirvale {

class CBacklogLimit {
public:
    explicit CBacklogLimit(std::size_t limit) : m_nLimit(limit) {}

    // For each block before it is written, with the bytes that are still waiting ahead of it. May shorten the block.
    void Apply(Bytes& block, std::size_t backlog);

private:
    std::size_t m_nLimit;
    int m_nBlocksWatched = 0;
    std::size_t m_nLeastBacklog = std::numeric_limits<std::size_t>::max();
    std::size_t m_nExcess = 0;
};

}  // namespace mirvale
