#include "MirvaleCodec/speech/g7221/Encoder.h"

#include <algorithm>

#include "MirvaleCodec/speech/g7221/CategoryChain.h"

namespace mirvale::g7221 {
namespace {

constexpr int POWER_OF_SILENCE = -24;
constexpr std::size_t FIRST_CONTROL_TRIED = 7;

struct Bits {
    std::uint32_t value;
    int count;
};

Bits Codeword(const CodeTable& table, std::size_t symbol) {
    return {table.values[symbol], table.lengths[symbol]};
}

// Most significant bit first. What does not fit is dropped, which is how the standard cuts off an overlong frame.
class CBitWriter {
public:
    explicit CBitWriter(std::span<std::uint8_t> bytes) : m_room(bytes) {}

    int Remaining() const { return static_cast<int>(8 * m_room.size()) - m_pending.count; }

    void Write(Bits bits) {
        m_pending = {m_pending.value << bits.count | bits.value, m_pending.count + bits.count};
        while (m_pending.count >= 8) {
            m_pending.count -= 8;
            if (!m_room.empty()) {
                m_room.front() = static_cast<std::uint8_t>(m_pending.value >> m_pending.count);
                m_room = m_room.subspan(1);
            }
        }
    }

    void PadWithOnes() {
        while (!m_room.empty()) {
            Write({0xFF, 8});
        }
    }

private:
    std::span<std::uint8_t> m_room;
    Bits m_pending{};  // Up to 7 bits wait here; the longest field has 21.
};

std::span<const double> Region(const Spectrum& spectrum, std::size_t region) {
    return std::span(spectrum).subspan(region * REGION_SIZE, REGION_SIZE);
}

int MeasurePower(std::span<const double> region) {
    double sum = 0;
    for (const double x : region) {
        sum += x * x;
    }
    // The factor turns ilogb's rounding down into rounding to the nearest.
    return sum > 0 ? std::ilogb(sum / REGION_SIZE * std::numbers::sqrt2) : POWER_OF_SILENCE;
}

// Steps too steep for the code are flattened by raising the quieter side, so that no region overloads its quantiser.
Envelope MeasureEnvelope(const Spectrum& spectrum) {
    Envelope envelope;
    for (std::size_t region = 0; region < REGIONS; ++region) {
        envelope[region] = MeasurePower(Region(spectrum, region));
    }
    for (std::size_t region = REGIONS - 1; region > 0; --region) {
        envelope[region - 1] = std::max(envelope[region - 1], envelope[region] - MAX_POWER_RISE);
    }
    envelope[0] = std::clamp(envelope[0], 1 - FIRST_POWER_BIAS, MAX_POWER);
    for (std::size_t region = 1; region < REGIONS; ++region) {
        const int lowest = std::max(MIN_POWER, envelope[region - 1] - MAX_POWER_FALL);
        envelope[region] = std::clamp(envelope[region], lowest, MAX_POWER);
    }
    return envelope;
}

void WriteEnvelope(CBitWriter& writer, const Envelope& envelope) {
    writer.Write({static_cast<std::uint32_t>(envelope[0] + FIRST_POWER_BIAS), FIRST_POWER_BITS});
    for (std::size_t region = 1; region < REGIONS; ++region) {
        const int symbol = envelope[region] - envelope[region - 1] + MAX_POWER_FALL;
        writer.Write(Codeword(EnvelopeCodes(region), static_cast<std::size_t>(symbol)));
    }
}

// The vector's codeword, followed by the signs of its non-zero levels.
Bits QuantiseVector(std::span<const double> vector, double step, const Category& category) {
    std::size_t symbol = 0;
    Bits signs{};
    for (const double x : vector) {
        const auto level =
            std::min(category.maxLevel, static_cast<unsigned>(std::abs(x) / step + category.deadZoneRounding));
        symbol = symbol * (category.maxLevel + 1) + level;
        if (level > 0) {
            signs = {signs.value << 1 | (x > 0 ? 1U : 0U), signs.count + 1};
        }
    }
    const Bits codeword = Codeword(category.codes, symbol);
    return {codeword.value << signs.count | signs.value, codeword.count + signs.count};
}

// A frame's vectors under the assignment tried last. Trying a neighbour quantises only the region that differs.
class CQuantiser {
public:
    CQuantiser(const Spectrum& spectrum, const Envelope& envelope) : m_spectrum(spectrum), m_envelope(envelope) {}

    // Returns the bits that the vectors take.
    int Try(const Assignment& assignment) {
        int bits = 0;
        for (std::size_t region = 0; region < REGIONS; ++region) {
            if (m_regions[region].category != assignment[region]) {
                m_regions[region] = Quantise(region, assignment[region]);
            }
            bits += m_regions[region].bits;
        }
        return bits;
    }

    void Write(CBitWriter& writer) const {
        for (const CodedRegion& region : m_regions) {
            for (const Bits vector : region.vectors) {
                writer.Write(vector);
            }
        }
    }

private:
    struct CodedRegion {
        std::size_t category = CATEGORY_UNSENT;
        int bits = 0;
        std::array<Bits, REGION_SIZE / MIN_VECTOR_SIZE> vectors{};  // Those not used have no bits.
    };

    CodedRegion Quantise(std::size_t region, std::size_t categoryIndex) const {
        CodedRegion coded{.category = categoryIndex};
        if (categoryIndex == CATEGORY_UNSENT) {
            return coded;
        }
        const Category& category = CATEGORIES[categoryIndex];
        const double step = Deviation(m_envelope[region]) * category.stepSize;
        for (std::size_t i = 0; i < REGION_SIZE / category.vectorSize; ++i) {
            const auto vector = Region(m_spectrum, region).subspan(i * category.vectorSize, category.vectorSize);
            coded.vectors[i] = QuantiseVector(vector, step, category);
            coded.bits += coded.vectors[i].count;
        }
        return coded;
    }

    const Spectrum& m_spectrum;
    const Envelope& m_envelope;
    std::array<CodedRegion, REGIONS> m_regions;
};

}  // namespace

void CEncoder::Encode(std::span<const std::int16_t, FRAME_SAMPLES> pcm, std::span<std::uint8_t> payload) {
    const Spectrum spectrum = m_analysis.Transform(pcm);
    const Envelope envelope = MeasureEnvelope(spectrum);

    CBitWriter writer(payload);
    WriteEnvelope(writer, envelope);
    const int available = writer.Remaining() - CONTROL_BITS;
    const CategoryChain chain = PlanCategories(envelope, available);

    // The bits taken do not always fall along the chain, so a bisection would end elsewhere than this walk does.
    CQuantiser quantiser(spectrum, envelope);
    std::size_t control = FIRST_CONTROL_TRIED;
    int taken = quantiser.Try(chain[control]);
    while (taken < available && control > 0) {
        taken = quantiser.Try(chain[--control]);
    }
    while (taken > available && control < LAST_CONTROL) {
        taken = quantiser.Try(chain[++control]);
    }

    writer.Write({static_cast<std::uint32_t>(control), CONTROL_BITS});
    quantiser.Write(writer);
    writer.PadWithOnes();
}

}  // namespace mirvale::g7221
