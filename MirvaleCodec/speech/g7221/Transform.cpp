/*
 * Converts between samples and spectra with a windowed, folded cosine transform. Analysis folds
 * the previous and the current frame into 320 values and transforms them; synthesis transforms
 * back, unfolds, and adds the half kept from the frame before, which cancels the folding's mirror
 * images. Both go through the same cosine transform, computed by a 160-point complex Fourier
 * transform, and share constant tables built at program start.
 */
#include "MirvaleCodec/speech/g7221/Transform.h"

#include <algorithm>

namespace mirvale::g7221 {
namespace {

constexpr std::size_t N = FRAME_SAMPLES;
constexpr std::size_t HALF = N / 2;

// std::complex would check every product for infinities.
struct Complex {
    double re;
    double im;

    Complex operator+(Complex z) const { return {re + z.re, im + z.im}; }
    Complex operator-(Complex z) const { return {re - z.re, im - z.im}; }
    Complex operator*(Complex z) const { return {re * z.re - im * z.im, re * z.im + im * z.re}; }
    Complex operator*(double x) const { return {re * x, im * x}; }
    Complex TimesI() const { return {-im, re}; }
};

// A turn by a negative angle, as the forward Fourier transform needs: half of a half turn gives
// -i.
Complex Clockwise(double halfTurns) {
    return {std::cos(std::numbers::pi * halfTurns), -std::sin(std::numbers::pi * halfTurns)};
}

struct Constants {
    std::array<double, N> window{};  // Its rising half.
    std::array<Complex, HALF> roots{};
    std::array<Complex, HALF> before{};
    std::array<Complex, HALF> after{};

    Constants() noexcept {
        for (std::size_t t = 0; t < N; ++t) {
            // The squares of window[t] and window[N - 1 - t] add up to 1, which lets the
            // overlapped halves restore the sound at its original level.
            window[t] = std::sin(std::numbers::pi * (static_cast<double>(t) + 0.5) / (2 * N));
        }
        for (std::size_t k = 0; k < HALF; ++k) {
            const auto x = static_cast<double>(k);
            roots[k] = Clockwise(2 * x / HALF);
            before[k] = Clockwise((x + 0.25) / N);
            after[k] = Clockwise(x / N) * std::sqrt(2.0 / N);
        }
    }
};

const Constants CONSTANTS;

// The Fourier transform of every (HALF / SIZE)th value from `in` on. 160 points halve five times, down to 5.
template <std::size_t SIZE>
void Fft(const Complex* in, Complex* out) {
    constexpr std::size_t STRIDE = HALF / SIZE;
    if constexpr (SIZE == 5) {
        const Complex w1 = CONSTANTS.roots[STRIDE];
        const Complex w2 = CONSTANTS.roots[2 * STRIDE];
        // Inputs 1 and 4, like 2 and 3, meet conjugate roots. Their sums need just the real parts
        // and their differences the imaginary ones, so outputs 1 and 4, and 2 and 3, differ only
        // in the odd part's sign.
        const Complex sum1 = in[STRIDE] + in[4 * STRIDE];
        const Complex sum2 = in[2 * STRIDE] + in[3 * STRIDE];
        const Complex difference1 = in[STRIDE] - in[4 * STRIDE];
        const Complex difference2 = in[2 * STRIDE] - in[3 * STRIDE];
        const Complex even1 = in[0] + sum1 * w1.re + sum2 * w2.re;
        const Complex even2 = in[0] + sum1 * w2.re + sum2 * w1.re;
        const Complex odd1 = (difference1 * w1.im + difference2 * w2.im).TimesI();
        const Complex odd2 = (difference1 * w2.im - difference2 * w1.im).TimesI();
        out[0] = in[0] + sum1 + sum2;
        out[1] = even1 + odd1;
        out[2] = even2 + odd2;
        out[3] = even2 - odd2;
        out[4] = even1 - odd1;
    } else {
        Complex* const upper = out + SIZE / 2;
        Fft<SIZE / 2>(in, out);
        Fft<SIZE / 2>(in + STRIDE, upper);
        for (std::size_t k = 0; k < SIZE / 2; ++k) {
            const Complex turned = upper[k] * CONSTANTS.roots[k * STRIDE];
            // The upper half is written first because it still needs the old out[k]. `in` and
            // `out` must not overlap.
            upper[k] = out[k] - turned;
            out[k] = out[k] + turned;
        }
    }
}

// The type IV cosine transform, which is its own inverse, as a complex Fourier transform of half the length.
void Dct(Spectrum& x, double gain) {
    std::array<Complex, HALF> packed;
    std::array<Complex, HALF> transformed;
    for (std::size_t k = 0; k < HALF; ++k) {
        // Even entries go in forwards and odd ones backwards. Packing copies all of `x` before the
        // results overwrite it.
        packed[k] = Complex{x[2 * k], x[N - 1 - 2 * k]} * CONSTANTS.before[k];
    }
    Fft<HALF>(packed.data(), transformed.data());
    for (std::size_t k = 0; k < HALF; ++k) {
        const Complex z = transformed[k] * CONSTANTS.after[k] * gain;
        x[2 * k] = z.re;
        x[N - 1 - 2 * k] = -z.im;
    }
}

std::int16_t ToSample(double x) {
    // Adding half and truncating rounds to the nearest, halves away from zero: -2.5 becomes -3.
    // The clamp comes before the cast, which is undefined for values out of range.
    return static_cast<std::int16_t>(std::clamp<double>(x + std::copysign(0.5, x), INT16_MIN, INT16_MAX));
}

}  // namespace

Spectrum CAnalysis::Transform(std::span<const std::int16_t, FRAME_SAMPLES> pcm) {
    const auto& w = CONSTANTS.window;
    Spectrum folded;
    for (std::size_t t = 0; t < HALF; ++t) {
        const std::size_t mirror = N - 1 - t;
        folded[HALF - 1 - t] = w[t] * m_previous[t] + w[mirror] * m_previous[mirror];
        folded[HALF + t] = w[mirror] * pcm[t] - w[t] * pcm[mirror];
    }
    // The current frame becomes the previous one only after folding has used the old one.
    std::ranges::copy(pcm, m_previous.begin());
    Dct(folded, 1 / SPECTRUM_SCALE);
    return folded;
}

void CSynthesis::Transform(Spectrum spectrum, std::span<std::int16_t, FRAME_SAMPLES> pcm) {
    const auto& w = CONSTANTS.window;
    Dct(spectrum, SPECTRUM_SCALE);
    for (std::size_t t = 0; t < HALF; ++t) {
        const std::size_t mirror = N - 1 - t;
        const double rising = spectrum[HALF - 1 - t];
        // `rising` holds w[t] * a + w[mirror] * b for the wanted samples a and b, and the overlap
        // holds w[mirror] * a - w[t] * b. In this sum b cancels and a remains; the next line does
        // the reverse.
        pcm[t] = ToSample(w[t] * rising + w[mirror] * m_overlap[t]);
        pcm[mirror] = ToSample(w[mirror] * rising - w[t] * m_overlap[t]);
        m_overlap[t] = spectrum[HALF + t];
    }
}

}  // namespace mirvale::g7221
