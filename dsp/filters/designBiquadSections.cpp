/*
 * Designs unnormalised biquad coefficient rows for each QNTBiquadType. designBiquadSections clamps
 * the frequency below Nyquist and truncates the order. Butterworth types go to designButterworth:
 * one row per pole pair, plus a first-order row for odd orders. Linkwitz-Riley is a Butterworth of
 * half the order written twice, or one Q 0.5 section for order 2. Every other type gets one row
 * from designSingle. biquadSectionCount repeats that dispatch so callers can size their rows
 * first, so the two must change together.
 */
#include "dsp/filters/designBiquadSections.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;

// The order arrives as a double; NaN, negative and absurd values design nothing rather than
// overflowing the caller's rows.
unsigned truncatedOrder (double order) noexcept
{
    if (!(order >= 1.0))
        return 0;

    // Example: 2.9 gives 2 and 1e9 gives 65536, so a Butterworth never exceeds 32768 rows.
    return order >= 65536.0 ? 65536u : static_cast<unsigned> (order);
}

void setRow (double* row, double b0, double b1, double b2, double a0, double a1, double a2) noexcept
{
    row[0] = b0;
    row[1] = b1;
    row[2] = b2;
    row[3] = a0;
    row[4] = a1;
    row[5] = a2;
}

unsigned designButterworth (double rows[][6], bool highPass, double fs, double fc, double gainDb, unsigned n) noexcept
{
    // Prewarped bilinear frequency. The high-pass uses the low-pass prototype at the mirrored
    // frequency fs / 2 − fc with z negated, which is why its b1 and a1 change sign below.
    const double f = highPass ? std::tan (pi * (fs / 2.0 - fc) / fs) : std::tan (pi * fc / fs);
    const double f2 = f * f;
    const unsigned pairs = n / 2;

    if (pairs > 0)
    {
        // A gain raises every pair's Q by the same factor, so the cascade's peak grows by about
        // the gain.
        double g = -2.0;

        if (gainDb != 0.0)
        {
            // Example: gainDb 3 with two pairs gives r = 2^(1/4) ≈ 1.189, so each pair's damping
            // term d shrinks by that factor.
            const double r = std::pow (std::pow (2.0, gainDb / 3.0), 1.0 / static_cast<double> (pairs * 2));
            g = -2.0 / r;
        }

        for (unsigned k = 1; k <= pairs; ++k)
        {
            // Butterworth pole angles: for n = 4 without gain, theta is 5π/8 and 7π/8, giving d ≈
            // 0.765 and 1.848.
            const double theta = static_cast<double> (2 * k + n - 1) * pi / static_cast<double> (2 * n);
            const double d = g * std::cos (theta);

            if (highPass)
                setRow (rows[k - 1], f2, -2.0 * f2, f2, 1.0 + f2 + f * d, 2.0 - 2.0 * f2, 1.0 + f2 - f * d);
            else
                setRow (rows[k - 1], f2, 2.0 * f2, f2, 1.0 + f2 + f * d, 2.0 * f2 - 2.0, 1.0 + f2 - f * d);
        }
    }

    if (n % 2 == 1)
    {
        // One real pole for odd orders. The low-pass gain at DC is 2h / (1 − p) = 1 for any f.
        const double p = (1.0 - f) / (1.0 + f);
        const double h = (1.0 - p) / 2.0;

        if (highPass)
            setRow (rows[pairs], h, -h, 0.0, 1.0, p, 0.0);
        else
            setRow (rows[pairs], h, h, 0.0, 1.0, -p, 0.0);
    }

    // Order 5 gives two pair rows and one first-order row; order 0 writes nothing and returns 0.
    return pairs + n % 2;
}

unsigned designSingle (double* row, unsigned type, double fs, double frequency, double fc, double gainDb,
                       double q) noexcept
{
    // a is the square root of the linear gain: 6 dB gives a ≈ 1.413 and linearGain ≈ 1.995.
    const double a = std::pow (10.0, gainDb / 40.0);
    const double w0 = 2.0 * pi * fc / fs;
    // Shelves and peaking use the clamped fc; the other shapes use frequency as passed.
    const double w = 2.0 * pi * frequency / fs;
    const double linearGain = std::exp (gainDb * 0.11512925464970228);

    switch (type)
    {
        case lowShelf:
        case highShelf:
        {
            // A shelf at 0 dB is flat, so a unity row is written.
            if (gainDb == 0.0)
            {
                setRow (row, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0);
                return 1;
            }

            // The largest slope for which the square root's argument stays non-negative; a larger
            // q is capped to it. At 6 dB the limit is about 17.6.
            const double maximumSlope = (a * a + 1.0) / ((a - 1.0) * (a - 1.0));
            const double alpha =
                std::sin (w0) / 2.0 * std::sqrt ((1.0 / std::min (q, maximumSlope) - 1.0) * (a + 1.0 / a) + 2.0);
            const double cosine = std::cos (w0);
            const double twoRootAAlpha = 2.0 * std::sqrt (a) * alpha;

            if (type == lowShelf)
                setRow (row, a * ((a + 1.0) - (a - 1.0) * cosine + twoRootAAlpha),
                        2.0 * a * ((a - 1.0) - (a + 1.0) * cosine),
                        a * ((a + 1.0) - (a - 1.0) * cosine - twoRootAAlpha),
                        (a + 1.0) + (a - 1.0) * cosine + twoRootAAlpha, -2.0 * ((a - 1.0) + (a + 1.0) * cosine),
                        (a + 1.0) + (a - 1.0) * cosine - twoRootAAlpha);
            else
                setRow (row, a * ((a + 1.0) + (a - 1.0) * cosine + twoRootAAlpha),
                        -2.0 * a * ((a - 1.0) + (a + 1.0) * cosine),
                        a * ((a + 1.0) + (a - 1.0) * cosine - twoRootAAlpha),
                        (a + 1.0) - (a - 1.0) * cosine + twoRootAAlpha, 2.0 * ((a - 1.0) - (a + 1.0) * cosine),
                        (a + 1.0) - (a - 1.0) * cosine - twoRootAAlpha);
            return 1;
        }

        case peaking:
        {
            const double alpha = std::sin (w0) / (2.0 * q);
            const double cosine = std::cos (w0);
            // At 0 dB a is 1 and the numerator equals the denominator, a flat response.
            setRow (row, 1.0 + alpha * a, -2.0 * cosine, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * cosine,
                    1.0 - alpha / a);
            return 1;
        }

        case bandPass:
        {
            const double alpha = std::sin (w) / (2.0 * q);
            // The peak gain at w is linearGain rather than 1.
            setRow (row, linearGain * alpha, 0.0, -linearGain * alpha, 1.0 + alpha, -2.0 * std::cos (w), 1.0 - alpha);
            return 1;
        }

        case firstOrderAllPass:
        {
            // Unwarped bilinear transform, with b0 = −a1 and b1 = −a0, so the magnitude is 1
            // everywhere while the gain runs from −1 at DC to +1 at Nyquist.
            const double c = fs / (2.0 * pi * frequency);
            setRow (row, 2.0 * c - 1.0, -2.0 * c - 1.0, 0.0, 2.0 * c + 1.0, 1.0 - 2.0 * c, 0.0);
            return 1;
        }

        case gainOnly:
            setRow (row, linearGain, 0.0, 0.0, 1.0, 0.0, 0.0);
            return 1;

        case secondOrderLowPass:
        case secondOrderHighPass:
        case notch:
        {
            const double alpha = std::sin (w) / (2.0 * q);
            const double cosine = std::cos (w);

            if (type == secondOrderLowPass)
                setRow (row, (1.0 - cosine) / 2.0, 1.0 - cosine, (1.0 - cosine) / 2.0, 1.0 + alpha, -2.0 * cosine,
                        1.0 - alpha);
            else if (type == secondOrderHighPass)
                setRow (row, (1.0 + cosine) / 2.0, -(1.0 + cosine), (1.0 + cosine) / 2.0, 1.0 + alpha, -2.0 * cosine,
                        1.0 - alpha);
            else
                setRow (row, 1.0, -2.0 * cosine, 1.0, 1.0 + alpha, -2.0 * cosine, 1.0 - alpha);
            return 1;
        }

        default:
            // Unknown types write nothing, and biquadSectionCount gives 0 for them too.
            return 0;
    }
}
} // namespace

unsigned designBiquadSections (double rows[][6], unsigned type, bool invert, double sampleRate, double frequency,
                               double gainDb, double q, double order) noexcept
{
    const double fs = sampleRate;
    // Keeps the cutoff below Nyquist so tan stays finite: at 48 kHz, a request for 30 kHz becomes
    // 23760 Hz.
    const double fc = std::min (frequency, fs * 0.5 * 0.99);
    const unsigned n = truncatedOrder (order);
    unsigned count = 0;

    switch (type)
    {
        case butterworthLowPass:
        case butterworthHighPass:
            count = designButterworth (rows, type == butterworthHighPass, fs, fc, gainDb, n);
            break;

        case linkwitzRileyLowPass:
        case linkwitzRileyHighPass:
        {
            const bool highPass = type == linkwitzRileyHighPass;

            // Order 2 is one second-order section with Q 0.5 at the unclamped frequency and no
            // gain.
            if (n == 2)
            {
                count = designSingle (rows[0], highPass ? secondOrderHighPass : secondOrderLowPass, fs, frequency, fc,
                                      0.0, 0.5);
                break;
            }

            // A Butterworth of half the order is copied after itself, which squares its response:
            // order 8 gives two rows, then four, and order 5 uses a Butterworth of order 2. The
            // flat copy works because the rows are contiguous and the destination starts where the
            // source ends.
            const unsigned half = designButterworth (rows, highPass, fs, fc, gainDb, n / 2);
            std::copy (rows[0], rows[0] + 6 * half, rows[half]);
            count = 2 * half;
            break;
        }

        default:
            count = designSingle (rows[0], type, fs, frequency, fc, gainDb, q);
            break;
    }

    // Negating one section's numerator flips the polarity of the whole cascade.
    if (invert && count > 0)
        for (int i = 0; i < 3; ++i)
            rows[0][i] = -rows[0][i];

    return count;
}

unsigned biquadSectionCount (unsigned type, double order) noexcept
{
    const unsigned n = truncatedOrder (order);

    if (type == butterworthLowPass || type == butterworthHighPass)
        return n / 2 + n % 2;

    if (type == linkwitzRileyLowPass || type == linkwitzRileyHighPass)
        return n == 2 ? 1u : 2 * (n / 4 + (n / 2) % 2);

    // Every other known type is one row.
    return type <= notch ? 1u : 0u;
}
