#include "MirvaleCommon/devices/BacklogLimit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "MirvaleCommon/devices/AudioDevice.h"

namespace mirvale {
namespace {

using Sample = std::int16_t;
using Samples = std::span<const Sample>;

// Only what was never needed over this many blocks is excess; the rest is what rides out the network's jitter.
constexpr int BLOCKS_WATCHED = 20;

constexpr std::size_t SamplesIn(std::size_t ms) {
    return CALL_SOUND_FORMAT.BytesIn(ms) / sizeof(Sample);
}

// The cuts span the pitch periods of the human voice, so one of them takes out whole periods and is not heard.
constexpr std::size_t SHORTEST_CUT = SamplesIn(5);
constexpr std::size_t LONGEST_CUT = SamplesIn(15);
constexpr std::size_t FADE = SamplesIn(5);

// Where the sound looks most like its own beginning.
std::size_t BestCut(Samples sound) {
    std::size_t best = LONGEST_CUT;
    long leastDifference = std::numeric_limits<long>::max();
    for (std::size_t cut = LONGEST_CUT; cut >= SHORTEST_CUT; --cut) {
        long difference = 0;
        for (std::size_t i = 0; i < FADE; ++i) difference += std::abs(sound[i] - sound[cut + i]);
        if (difference < leastDifference) {
            leastDifference = difference;
            best = cut;
        }
    }
    return best;
}

// Fades from the block's beginning into a later place, and returns the bytes left out.
std::size_t Shorten(Bytes& block) {
    Sample head[LONGEST_CUT + FADE];
    if (block.size() < sizeof head) return 0;
    std::memcpy(head, block.data(), sizeof head);
    const std::size_t cut = BestCut(head);
    constexpr int STEPS = FADE;
    for (int i = 0; i < STEPS; ++i) head[i] = static_cast<Sample>((head[i] * (STEPS - i) + head[cut + i] * i) / STEPS);
    block.erase(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(cut * sizeof(Sample)));
    std::memcpy(block.data(), head, FADE * sizeof(Sample));
    return cut * sizeof(Sample);
}

}  // namespace

void CBacklogLimit::Apply(Bytes& block, std::size_t backlog) {
    if (backlog <= m_nLimit) m_nExcess = 0;
    if (m_nExcess > 0) {
        m_nExcess -= std::min(m_nExcess, Shorten(block));
        return;
    }
    m_nLeastBacklog = std::min(m_nLeastBacklog, backlog);
    if (++m_nBlocksWatched < BLOCKS_WATCHED) return;
    m_nExcess = m_nLeastBacklog - std::min(m_nLeastBacklog, m_nLimit);
    m_nBlocksWatched = 0;
    m_nLeastBacklog = std::numeric_limits<std::size_t>::max();
}

}  // namespace mirvale
