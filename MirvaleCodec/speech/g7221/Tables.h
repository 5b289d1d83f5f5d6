// The dimensions and tables of ITU-T G.722.1 that encoder and decoder share.
//
// A frame is 20 ms of sound as 320 transform coefficients, of which the lower 280 (up to 7 kHz) are coded in 14
// regions. Its bits are: the envelope (each region's power), a 4-bit control value that picks each region's category
// (how finely it is quantised), the regions' quantised vectors, and 1 bits up to the frame's length.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <span>

namespace mirvale::g7221 {

constexpr std::size_t FRAME_SAMPLES = 320;
constexpr std::size_t REGIONS = 14;
constexpr std::size_t REGION_SIZE = 20;

using Spectrum = std::array<double, FRAME_SAMPLES>;

// Each region's mean power as a rounded binary logarithm.
using Envelope = std::array<int, REGIONS>;

constexpr int MIN_POWER = -15;
constexpr int MAX_POWER = 24;
constexpr int FIRST_POWER_BITS = 5;
constexpr int FIRST_POWER_BIAS = 7;
constexpr int MAX_POWER_RISE = 11;  // From one region to the next.
constexpr int MAX_POWER_FALL = 12;
constexpr std::size_t ENVELOPE_STEPS = MAX_POWER_FALL + 1 + MAX_POWER_RISE;

constexpr int CONTROL_BITS = 4;
constexpr std::size_t LAST_CONTROL = 15;

// The standard deviation that an envelope entry stands for.
inline double Deviation(int power) {
    return std::ldexp((power & 1) != 0 ? std::numbers::sqrt2 : 1.0, power >> 1);
}

// A prefix code: symbol i is `values[i]` written in `lengths[i]` bits.
struct CodeTable {
    std::span<const std::uint8_t> lengths;
    std::span<const std::uint16_t> values;
};

struct Category {
    int expectedBits;
    double stepSize;
    double deadZoneRounding;
    unsigned maxLevel;
    std::size_t vectorSize;
    std::span<const double> centroids;  // The value of each level, in deviations.
    CodeTable codes;                    // A vector's symbol has its levels as digits in base `maxLevel + 1`.
    std::span<const double> noiseFill;  // What replaces level 0, by the region's weight; empty where nothing does.
};

constexpr std::size_t CATEGORY_COUNT = 8;
constexpr std::size_t CATEGORY_UNSENT = 7;
constexpr std::size_t MIN_VECTOR_SIZE = 2;

// From the finest to the one that sends nothing.
extern const std::array<Category, CATEGORY_COUNT> CATEGORIES;

// The code for the step in power from `region - 1` to `region`; symbol 0 is the greatest fall.
CodeTable EnvelopeCodes(std::size_t region);

}  // namespace mirvale::g7221
