/*
 * Splits delayed audio into a tilted band and its residual, then weights each with its own gain.
 * The delayed doubles are narrowed to float and run through a frequency-domain EQ designed once
 * for the rate. When that EQ reports no filtered output, the whole signal is treated as the tilt
 * band, with a zero residual.
 */
#include "product/bandsplit/QNT0007BandRecombiner.h"
#include "product/chain/QNT0007DSPGlue.h"

#include "vector/QNTSIMDChoice.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double nepersToDecibels = 8.685889638065037; // 20 / ln 10

// Examples: 44.1 kHz has a negative log, clamped to 0, giving 512. 88.2 kHz has log2 ≈ 0.88,
// rounded up to 1, giving 1024. 192 kHz gives 2048.
unsigned lengthFor (double sampleRate)
{
    return 512u << static_cast<unsigned> (std::ceil (std::max (0.0, std::log2 (sampleRate / 48000.0))));
}
} // namespace

QNT0007BandRecombiner::QNT0007BandRecombiner (const QNTAudioConfig& config)
    : QNTCompositeBlock (config), numChannels (static_cast<unsigned> (config.numChannels)),
      length (lengthFor (config.sampleRate)), tilt (makeBuffer (numChannels, config.blockSize)),
      residual (makeBuffer (numChannels, config.blockSize)), floatBand (numChannels)
{
    // A block size of 0 still gets a one-sample buffer.
    floatBand.setSize (std::max (config.blockSize, 1u));

    // The band split's target: -10 log10 (1 + f / 300) dB, a gentle tilt whose complement is the
    // residual band.
    std::vector<double> grid (length);
    std::vector<double> magnitudes (length / 2);

    for (unsigned k = 0; k < length; ++k)
        grid[k] = static_cast<double> (k) * config.sampleRate / static_cast<double> (length);

    for (unsigned k = 0; k < length / 2; ++k)
        magnitudes[k] = nepersToDecibels * std::log (std::pow (1.0 + grid[k] / 300.0, -0.5));

    bandSplit.setup (config, length, false, 1.0);
    bandSplit.setMagnitudes (magnitudes.data());
}

void QNT0007BandRecombiner::reset() { bandSplit.reset(); }

void QNT0007BandRecombiner::process (const double* const* delayed, const QNTAudioBuffer<double>& tiltGain,
                                     const QNTAudioBuffer<double>& residualGain, QNTAudioBuffer<double>& out,
                                     unsigned n) noexcept
{
    for (unsigned c = 0; c < numChannels; ++c)
        QNT0007DSPGlue::narrow (delayed[c], floatBand.getWritePointer (c), n);

    // True only when the band split produced filtered output for this call.
    const bool filtered = bandSplit.process (floatBand, n);

    for (unsigned c = 0; c < numChannels; ++c)
    {
        if (filtered)
        {
            QNT0007DSPGlue::recombine (floatBand.getReadPointer (c), delayed[c], tiltGain.getReadPointer (c),
                                       residualGain.getReadPointer (c), out.getWritePointer (c), n);
            continue;
        }

        double* band = tilt.getWritePointer (c);
        std::copy (delayed[c], delayed[c] + n, band);
        // Here the residual is delayed − delayed, which is all zero, so out reduces to delayed ×
        // tiltGain.
        vQNT_simd->vSub (delayed[c], band, residual.getWritePointer (c), n);
        vQNT_simd->vMulMulAdd (band, tiltGain.getReadPointer (c), residual.getReadPointer (c),
                               residualGain.getReadPointer (c), out.getWritePointer (c), n);
    }
}
