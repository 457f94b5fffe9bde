/*
 * Tests QNTFIRDesigner, which turns per-bin magnitudes into filter taps of a power-of-two length
 * with linear or minimum phase, and its static makeMinimumPhase, which converts existing taps.
 * Each design calls setup, writes getNumBins magnitudes through getMagnitudes, and then calls
 * design, whose flag says the magnitudes are in decibels. The checks use magnitudeAt, a direct DFT
 * of the taps at one frequency, and partialEnergy, the running sum of squared taps that shows
 * where the energy lies.
 */
#include "dsp/filters/QNTFIRDesigner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
// Mode value for linear phase. Mode 7 in the flat-response case is also expected to centre its
// impulse.
constexpr unsigned linearPhase = 1;

/** |DFT| of the taps at frequency f (cycles per sample). */
double magnitudeAt (std::vector<double> const& taps, double f)
{
    std::complex<double> sum = 0.0;

    for (size_t j = 0; j < taps.size(); ++j)
        sum += taps[j] * std::polar (1.0, -2.0 * M_PI * f * double (j));

    return std::abs (sum);
}

/** The limiter's tilt: −10·log10 (1 + f / 300) dB at 48 kHz. */
double tiltDb (unsigned bin, unsigned size)
{
    // Bin k of size points lies at k·48000/size Hz. Bin 0 gives 0 dB, and 300 Hz, bin 6.4 of 1024,
    // gives about −3.01 dB.
    const double f = bin * 48000.0 / size;
    return -10.0 * std::log10 (1.0 + f / 300.0);
}

std::vector<double> designTilt (unsigned mode, unsigned length)
{
    QNTFIRDesigner designer;
    const double rate = 48000.0;
    // setup takes a pointer to the sample rate, the length and the mode.
    designer.setup (&rate, length, mode);

    for (unsigned k = 0; k < designer.getNumBins(); ++k)
        designer.getMagnitudes()[k] = tiltDb (k, designer.getSize());

    std::vector<double> out (designer.getSize());
    // true: the magnitudes just written are in decibels.
    designer.design (out.data(), true);
    return out;
}

std::vector<double> partialEnergy (std::vector<double> const& taps)
{
    std::vector<double> e (taps.size());
    double sum = 0.0;

    for (size_t i = 0; i < taps.size(); ++i)
        e[i] = sum += taps[i] * taps[i];

    return e;
}
} // namespace

TEST (QNTFIRDesigner, TransformSizeIsNextPowerOfTwo)
{
    struct Case
    {
        unsigned length, size, bins;
        bool withRate;
    };

    const Case cases[] = {
        {1000, 1024, 512, true}, {1024, 1024, 512, false}, {1025, 2048, 1024, true}, {2, 2, 1, true}, {0, 0, 0, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "length " << c.length);
        QNTFIRDesigner designer;
        const double rate = 44100.0;
        designer.setup (c.withRate ? &rate : nullptr, c.length, linearPhase);

        EXPECT_EQ (designer.getSize(), c.size);
        EXPECT_EQ (designer.getNumBins(), c.bins);
        EXPECT_EQ (designer.getSampleRate(), c.withRate ? rate : 0.0);
        // ownerData holds one entry per bin only when a rate was given, and getSampleRate is 0
        // without one.
        EXPECT_EQ (designer.ownerData.size(), c.withRate ? c.bins : 0u);
    }
}

// Tolerance 1e-12: round trips through double FFTs of up to 1024 points.
TEST (QNTFIRDesigner, FlatResponseIsUnitImpulseAtCentreOrStart)
{
    struct Case
    {
        unsigned mode, length;
        bool inDecibels;
        unsigned impulseAt;
    };

    const Case cases[] = {
        {linearPhase, 1024, true, 512},
        {linearPhase, 64, false, 32},
        {QNTFIRDesigner::minimumPhase, 1024, true, 0},
        {QNTFIRDesigner::minimumPhase, 64, false, 0},
        {7, 16, true, 8},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << ", length " << c.length << ", dB " << c.inDecibels);
        QNTFIRDesigner designer;
        // No rate pointer is passed; design still works from the bins alone.
        designer.setup (nullptr, c.length, c.mode);

        for (unsigned k = 0; k < designer.getNumBins(); ++k)
            designer.getMagnitudes()[k] = c.inDecibels ? 0.0 : 1.0;

        // The taps are preset to -1, so any tap the design leaves unwritten fails the check.
        std::vector<double> out (designer.getSize(), -1.0);
        designer.design (out.data(), c.inDecibels);

        for (unsigned i = 0; i < out.size(); ++i)
            ASSERT_NEAR (out[i], i == c.impulseAt ? 1.0 : 0.0, 1e-12) << "tap " << i;
    }
}

TEST (QNTFIRDesigner, LinearPhaseHitsRequestedMagnitudeAtEveryBinAndIsSymmetric)
{
    const auto taps = designTilt (linearPhase, 1024);

    for (unsigned k = 0; k < 512; ++k)
    {
        const double requested = std::pow (10.0, tiltDb (k, 1024) / 20.0);
        // Relative tolerance: each bin's magnitude must match 10^(dB/20) to one part in 10^9.
        ASSERT_NEAR (magnitudeAt (taps, k / 1024.0), requested, 1e-9 * requested) << "bin " << k;
    }

    for (unsigned j = 1; j < 512; ++j)
        ASSERT_NEAR (taps[512 + j], taps[512 - j], 1e-12) << "offset " << j;
}

// Tolerance 0.01 dB: the cepstrum is cut to the transform size, which aliases a little.
TEST (QNTFIRDesigner, MinimumPhaseKeepsMagnitudeAndPutsEnergyUpFront)
{
    const auto linear = designTilt (linearPhase, 1024);
    const auto minimum = designTilt (QNTFIRDesigner::minimumPhase, 1024);

    for (unsigned k = 0; k < 512; k += 3)
    {
        const double a = 20.0 * std::log10 (magnitudeAt (minimum, k / 1024.0));
        const double b = 20.0 * std::log10 (magnitudeAt (linear, k / 1024.0));
        // At every third bin, minimum phase keeps the linear design's magnitude within 0.01 dB.
        ASSERT_NEAR (a, b, 0.01) << "bin " << k;
    }

    const auto eMin = partialEnergy (minimum);
    const auto eLin = partialEnergy (linear);
    // The same magnitude implies the same total energy, by Parseval's theorem.
    EXPECT_NEAR (eMin.back(), eLin.back(), 1e-6 * eLin.back());

    for (unsigned i = 0; i < 1024; ++i)
        ASSERT_GE (eMin[i], eLin[i] - 1e-6 * eLin.back()) << "prefix " << i;

    // The first 32 minimum-phase taps hold over 90% of the energy, while the first 256
    // linear-phase taps hold under 10%.
    EXPECT_GT (eMin[31], 0.9 * eMin.back());
    EXPECT_LT (eLin[255], 0.1 * eLin.back());
}

TEST (QNTFIRDesigner, RepeatedDesignsFromRefilledBinsAgree)
{
    for (unsigned mode : {linearPhase, QNTFIRDesigner::minimumPhase})
    {
        SCOPED_TRACE (testing::Message() << "mode " << mode);
        QNTFIRDesigner designer;
        designer.setup (nullptr, 256, mode);
        std::vector<double> first (256), second (256);

        for (auto* out : {&first, &second})
        {
            // The same bins are written before each design, and the two outputs must then be
            // exactly equal.
            for (unsigned k = 0; k < 128; ++k)
                designer.getMagnitudes()[k] = tiltDb (k, 256);

            designer.design (out->data(), true);
        }

        EXPECT_EQ (first, second);
    }
}

// Tolerance 1e-2 of full scale: the conversion keeps the first n of many more taps, and the
// window's zeros on the unit circle, clipped before the logarithm, alias in the cepstrum.
TEST (QNTFIRDesigner, MakeMinimumPhaseKeepsMagnitudeOfTheTaps)
{
    struct Case
    {
        unsigned n;
        double cutoff;
    };

    const Case cases[] = {{63, 0.2}, {64, 0.1}, {31, 0.3}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.n << " taps, cutoff " << c.cutoff);
        std::vector<double> taps (c.n);
        const double centre = (c.n - 1) / 2.0;

        for (unsigned i = 0; i < c.n; ++i)
        {
            const double t = i - centre;
            // Windowed-sinc low-pass with the cutoff in cycles per sample. At the centre, t = 0,
            // the sinc takes its limit 2·cutoff.
            const double sinc = t == 0.0 ? 2.0 * c.cutoff : std::sin (2.0 * M_PI * c.cutoff * t) / (M_PI * t);
            // Hamming window, which is zero-free but small at both ends.
            taps[i] = sinc * (0.54 - 0.46 * std::cos (2.0 * M_PI * i / (c.n - 1)));
        }

        auto minimum = taps;
        // Converts the taps in place, keeping their count n.
        QNTFIRDesigner::makeMinimumPhase (minimum.data(), c.n);

        for (unsigned k = 0; k <= 64; ++k)
            ASSERT_NEAR (magnitudeAt (minimum, k / 128.0), magnitudeAt (taps, k / 128.0), 1e-2)
                << "frequency " << k << "/128";

        const auto eMin = partialEnergy (minimum);
        const auto eLin = partialEnergy (taps);
        // After conversion the first quarter of the taps holds more energy than before, and over
        // 90% of the total.
        EXPECT_GT (eMin[c.n / 4], eLin[c.n / 4]);
        EXPECT_GT (eMin[c.n / 4], 0.9 * eMin.back());
    }
}

TEST (QNTFIRDesigner, MakeMinimumPhaseOfOneTapKeepsIt)
{
    double tap = 0.5;
    QNTFIRDesigner::makeMinimumPhase (&tap, 1);
    // A single positive tap is already minimum phase and must come back as 0.5.
    EXPECT_NEAR (tap, 0.5, 1e-12);
}
