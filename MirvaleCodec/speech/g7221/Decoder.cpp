/*
 * Turns a payload's bits back into a spectrum and then into samples. Bits must be read in the
 * order envelope, control value, levels, padding, because the first two settle each region's
 * category and so how its levels are coded. A spectrum that reads as valid passes the loudness
 * guard before synthesis; a rejected one is replaced. Noise history, guard, replacement and
 * synthesis overlap carry over between frames, so a stream's frames must be decoded in order.
 */
#include "MirvaleCodec/speech/g7221/Decoder.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

#include "MirvaleCodec/speech/g7221/CategoryChain.h"

namespace mirvale::g7221 {
namespace {

// Random bytes do not pass as four valid frames in a row.
constexpr int MAX_DOUBTFUL_FRAMES = 3;
// The sum of a spectrum's squares for sound at a tenth of full scale, which is ordinary speech.
constexpr double HARMLESS_COEFFICIENT = 32768 / 10.0 / SPECTRUM_SCALE;
constexpr double HARMLESS_ENERGY = FRAME_SAMPLES * HARMLESS_COEFFICIENT * HARMLESS_COEFFICIENT;

// Most significant bit first. Past the end it gives zeros and remembers that the frame ran out.
class CBitReader {
public:
    explicit CBitReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    // Goes negative once more bits were asked for than exist, because the position keeps counting
    // past the end. Exactly 0 means used up, not run out.
    int Remaining() const { return static_cast<int>(8 * m_bytes.size()) - static_cast<int>(m_position); }
    bool RanOut() const { return Remaining() < 0; }

    unsigned Bit() {
        const std::size_t at = m_position++;
        return at / 8 < m_bytes.size() ? unsigned{m_bytes[at / 8]} >> (7 - at % 8) & 1U : 0U;
    }

    unsigned Field(int bits) {
        unsigned value = 0;
        while (bits-- > 0) {
            value = value << 1 | Bit();
        }
        return value;
    }

    bool RestIsOnes() {
        while (Remaining() > 0) {
            if (Bit() == 0) {
                return false;
            }
        }
        return true;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};

// A code table turned round for reading. The tables are complete codes, so any run of bits ends at a symbol.
class CCodeTree {
public:
    explicit CCodeTree(const CodeTable& table) : m_nodes(1) {
        // Some rare vectors share a codeword, which stands for the lowest of them: that one is entered last.
        for (std::size_t symbol = table.values.size(); symbol-- > 0;) {
            const unsigned codeword = table.values[symbol];
            std::size_t node = 0;
            for (int bit = table.lengths[symbol] - 1; bit > 0; --bit) {
                const unsigned side = codeword >> bit & 1U;
                // No branch leads back to the root, node 0, so 0 can mark a branch not made yet.
                // The index is stored before the node is added, while size() still equals it.
                if (m_nodes[node][side] == 0) {
                    m_nodes[node][side] = static_cast<std::uint16_t>(m_nodes.size());
                    m_nodes.emplace_back();
                }
                node = m_nodes[node][side];
            }
            m_nodes[node][codeword & 1U] = static_cast<std::uint16_t>(LEAF + symbol);
        }
    }

    unsigned Read(CBitReader& reader) const {
        unsigned next = 0;
        // Node numbers stay below LEAF, so a larger value ends the walk. The zeros past the
        // payload's end also lead to a symbol, which is why ReadSpectrum() checks RanOut().
        while (next < LEAF) {
            next = m_nodes[next][reader.Bit()];
        }
        return next - LEAF;
    }

private:
    static constexpr unsigned LEAF = 0x8000;
    std::vector<std::array<std::uint16_t, 2>> m_nodes;  // For each bit, the next node or LEAF plus the symbol.
};

struct CodeTrees {
    std::vector<CCodeTree> envelope;  // From region 1 on.
    std::vector<CCodeTree> vectors;   // By category.

    CodeTrees() noexcept {
        for (std::size_t region = 1; region < REGIONS; ++region) {
            envelope.emplace_back(EnvelopeCodes(region));
        }
        for (std::size_t category = 0; category < CATEGORY_UNSENT; ++category) {
            vectors.emplace_back(CATEGORIES[category].codes);
        }
    }
};

// Built at program start and constant afterwards, so decoders share it and reading a frame
// allocates nothing.
const CodeTrees TREES;

using Levels = std::array<int, REGION_SIZE>;

std::optional<Envelope> ReadEnvelope(CBitReader& reader) {
    Envelope envelope;
    envelope[0] = static_cast<int>(reader.Field(FIRST_POWER_BITS)) - FIRST_POWER_BIAS;
    for (std::size_t region = 1; region < REGIONS; ++region) {
        const int step = static_cast<int>(TREES.envelope[region - 1].Read(reader)) - MAX_POWER_FALL;
        envelope[region] = envelope[region - 1] + step;
    }
    // Each step may be legal while their sum is not: 13 falls of 12 from -7 would reach -163.
    const auto [lowest, highest] = std::ranges::minmax(envelope);
    return lowest >= MIN_POWER && highest <= MAX_POWER ? std::optional(envelope) : std::nullopt;
}

// One region's levels with their signs.
Levels ReadLevels(CBitReader& reader, std::size_t categoryIndex) {
    Levels levels{};
    if (categoryIndex == CATEGORY_UNSENT) {
        return levels;
    }
    const Category& category = CATEGORIES[categoryIndex];
    const unsigned base = category.maxLevel + 1;
    for (std::size_t start = 0; start < REGION_SIZE; start += category.vectorSize) {
        const auto vector = std::span(levels).subspan(start, category.vectorSize);
        unsigned symbol = TREES.vectors[categoryIndex].Read(reader);
        // The last level is the lowest digit, so the vector is filled from its end: in base 3,
        // symbol 5 gives 2 for the second of two levels and 1 for the first.
        for (std::size_t i = vector.size(); i-- > 0; symbol /= base) {
            vector[i] = static_cast<int>(symbol % base);
        }
        for (int& level : vector) {
            // The zero test must come first: a zero level has no sign bit, and reading one would
            // shift everything after it.
            if (level != 0 && reader.Bit() == 0) {
                level = -level;
            }
        }
    }
    return levels;
}

// The more of the region's power its non-zero levels hold, the less is left for the noise between them.
void FillNoise(std::span<double> region, const Levels& levels, const Category& category, double deviation,
               CNoiseSigns& noise) {
    std::size_t weight = 0;
    for (const int level : levels) {
        weight += static_cast<std::size_t>(level * level);
    }
    // Heavier regions share the table's last entry. The table must not be empty, or size() - 1
    // would wrap; Dequantise() checks that.
    const double amplitude = deviation * category.noiseFill[std::min(weight, category.noiseFill.size() - 1)];

    unsigned signs = 0;
    for (std::size_t i = 0; i < REGION_SIZE; ++i) {
        // Each half region draws a word even when it has no zero level, so the sequence advances
        // equally whatever the levels are. A half uses at most 10 of the 16 bits.
        if (i % (REGION_SIZE / 2) == 0) {
            signs = noise.Next();
        }
        if (levels[i] == 0) {
            region[i] = (signs & 1U) != 0 ? amplitude : -amplitude;
            signs >>= 1;
        }
    }
}

void Dequantise(std::span<double> region, const Levels& levels, const Category& category, double deviation,
                CNoiseSigns& noise) {
    if (!category.centroids.empty()) {
        std::ranges::transform(levels, region.begin(), [&](int level) {
            return std::copysign(deviation * category.centroids[static_cast<std::size_t>(std::abs(level))], level);
        });
    }
    if (!category.noiseFill.empty()) {
        FillNoise(region, levels, category, deviation, noise);
    }
}

std::optional<Spectrum> ReadSpectrum(CBitReader reader, CNoiseSigns& noise) {
    const std::optional<Envelope> envelope = ReadEnvelope(reader);
    const std::size_t control = reader.Field(CONTROL_BITS);
    if (!envelope || reader.RanOut()) {
        return std::nullopt;
    }
    // The count must equal the one the encoder planned with, so the control value has to be read
    // before this call.
    const Assignment assignment = PlanCategories(*envelope, reader.Remaining())[control];

    Spectrum spectrum{};
    for (std::size_t region = 0; region < REGIONS; ++region) {
        std::size_t category = assignment[region];
        Levels levels = ReadLevels(reader, category);
        // Once the reader has run out it stays so: the region that hit the end and all later ones
        // count as unsent, and levels made from the reader's zeros are dropped.
        if (reader.RanOut()) {
            category = CATEGORY_UNSENT;
            levels = {};
        }
        Dequantise(std::span(spectrum).subspan(region * REGION_SIZE, REGION_SIZE), levels, CATEGORIES[category],
                   Deviation((*envelope)[region]), noise);
    }

    // An encoder cuts a frame off only when even the leanest assignment is too long.
    const bool sound = reader.RanOut() ? control == LAST_CONTROL : reader.RestIsOnes();
    return sound ? std::optional(spectrum) : std::nullopt;
}

}  // namespace

// Adds the newest and the oldest of the four words modulo 65536, and 1 more when the top bit is
// set. From four ones it yields 2, 3, 4, 5, 7.
std::uint16_t CNoiseSigns::Next() {
    auto word = static_cast<std::uint16_t>(m_history[0] + m_history[3]);
    if (word >= 0x8000) {
        ++word;
    }
    m_history = {word, m_history[0], m_history[1], m_history[2]};
    return word;
}

void CLoudnessGuard::NoteDamage() {
    m_doubtfulFrames = std::min(m_doubtfulFrames + 1, MAX_DOUBTFUL_FRAMES);
}

void CLoudnessGuard::Limit(Spectrum& spectrum) {
    const double energy = std::inner_product(spectrum.begin(), spectrum.end(), spectrum.begin(), 0.0);
    if (m_doubtfulFrames == 0) {
        // Energy is remembered only outside doubt, so a loud frame that passed by chance cannot
        // raise the ceiling for the next one.
        m_trustedEnergy = energy;
        return;
    }
    --m_doubtfulFrames;
    const double ceiling = std::max(m_trustedEnergy, HARMLESS_ENERGY);
    if (energy > ceiling) {
        // Energy grows with the square of the gain: at four times the ceiling, the coefficients
        // are halved.
        const double gain = std::sqrt(ceiling / energy);
        for (double& coefficient : spectrum) {
            coefficient *= gain;
        }
    }
}

bool CDecoder::Decode(std::span<const std::uint8_t> payload, std::span<std::int16_t, FRAME_SAMPLES> pcm) {
    std::optional<Spectrum> spectrum = ReadSpectrum(CBitReader(payload), m_noise);
    if (spectrum) {
        m_guard.Limit(*spectrum);
    } else {
        m_guard.NoteDamage();
    }
    // Synthesis also runs for a damaged frame, so its overlap stays in step. The replacement is
    // used before it is overwritten: the first bad frame repeats the last spectrum, as limited by
    // the guard, and leaves silence for the next.
    m_synthesis.Transform(spectrum.value_or(m_replacement), pcm);
    m_replacement = spectrum.value_or(Spectrum{});
    return spectrum.has_value();
}

}  // namespace mirvale::g7221
