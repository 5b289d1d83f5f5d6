#include "MirvaleCodec/speech/g7221/CategoryChain.h"

#include <algorithm>
#include <climits>

namespace mirvale::g7221 {
namespace {

constexpr int MIN_OFFSET = -32;
constexpr int OFFSET_COUNT = 64;
constexpr int BUDGET_TOLERANCE = 32;

// Fine categories need more bits than expected, so beyond one bit a sample only five in eight are planned with.
int Budget(int vectorBits) {
    constexpr int KNEE = FRAME_SAMPLES;
    return vectorBits <= KNEE ? vectorBits : KNEE + 5 * (vectorBits - KNEE) / 8;
}

int Cost(const Assignment& assignment) {
    int bits = 0;
    for (const auto category : assignment) {
        bits += CATEGORIES[category].expectedBits;
    }
    return bits;
}

Assignment AssignmentAt(const Envelope& envelope, int offset) {
    Assignment assignment;
    std::ranges::transform(envelope, assignment.begin(), [offset](int power) {
        return static_cast<std::uint8_t>(std::clamp<int>((offset - power) >> 1, 0, CATEGORY_UNSENT));
    });
    return assignment;
}

// The cost falls as the offset grows: bisect for the last offset that still about fills the budget.
int FindOffset(const Envelope& envelope, int budget) {
    int offset = MIN_OFFSET;
    for (int step = OFFSET_COUNT / 2; step > 0; step /= 2) {
        if (Cost(AssignmentAt(envelope, offset + step)) >= budget - BUDGET_TOLERANCE) {
            offset += step;
        }
    }
    return offset;
}

// How coarsely a region is coded for its power: 3 dB of power weigh half a category.
int Coarseness(const Envelope& envelope, const Assignment& assignment, std::size_t region) {
    return envelope[region] + 2 * assignment[region];
}

// Gives more bits to the region that is served worst, the lowest of equals.
Assignment Richer(const Envelope& envelope, Assignment assignment) {
    std::size_t chosen = REGIONS;
    int worst = INT_MIN;
    for (std::size_t region = 0; region < REGIONS; ++region) {
        if (const int coarseness = Coarseness(envelope, assignment, region);
            assignment[region] > 0 && coarseness > worst) {
            worst = coarseness;
            chosen = region;
        }
    }
    if (chosen < REGIONS) {
        --assignment[chosen];
    }
    return assignment;
}

// Takes bits from the region that is served best, the highest of equals.
Assignment Leaner(const Envelope& envelope, Assignment assignment) {
    std::size_t chosen = REGIONS;
    int best = INT_MAX;
    for (std::size_t region = 0; region < REGIONS; ++region) {
        if (const int coarseness = Coarseness(envelope, assignment, region);
            assignment[region] < CATEGORY_UNSENT && coarseness <= best) {
            best = coarseness;
            chosen = region;
        }
    }
    if (chosen < REGIONS) {
        ++assignment[chosen];
    }
    return assignment;
}

}  // namespace

CategoryChain PlanCategories(const Envelope& envelope, int vectorBits) {
    const int budget = Budget(vectorBits);

    // The chain grows from the middle, at whichever end keeps the budget midway between the two.
    std::array<Assignment, 2 * LAST_CONTROL + 1> line;
    std::size_t rich = LAST_CONTROL;
    std::size_t lean = LAST_CONTROL;
    line[rich] = AssignmentAt(envelope, FindOffset(envelope, budget));
    while (lean - rich < LAST_CONTROL) {
        if (Cost(line[rich]) + Cost(line[lean]) <= 2 * budget) {
            line[rich - 1] = Richer(envelope, line[rich]);
            --rich;
        } else {
            line[lean + 1] = Leaner(envelope, line[lean]);
            ++lean;
        }
    }

    CategoryChain chain;
    std::copy_n(&line[rich], chain.size(), chain.begin());
    return chain;
}

}  // namespace mirvale::g7221
