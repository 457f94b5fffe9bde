/*
 * Tests QNTFFTConvolver, which computes the valid part of the linear convolution of a fixed filter
 * with an input. It chooses a transform size and a crossover between direct and FFT evaluation
 * from the tap count. largestError builds random taps and input, runs convolve, and returns the
 * worst deviation from a long double reference. It also checks that nothing past the requested
 * outputs is written.
 */
#include "dsp/filters/QNTFFTConvolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
std::vector<double> randomSignal (unsigned n, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> distribution (-1.0, 1.0);
    std::vector<double> x (n);

    for (auto& v : x)
        v = distribution (generator);

    return x;
}

// y[k] = sum over j of h[j] x[k + N - 1 - j], summed in long double as the reference.
std::vector<double> validConvolution (const std::vector<double>& h, const std::vector<double>& x, unsigned n)
{
    // Output k uses inputs k through k + taps - 1, so x must hold n + taps - 1 samples.
    const auto taps = static_cast<unsigned> (h.size());
    std::vector<double> y (n);

    for (unsigned k = 0; k < n; ++k)
    {
        // Accumulating in long double keeps the reference well below the tolerances being checked.
        long double sum = 0;

        for (unsigned j = 0; j < taps; ++j)
            sum += static_cast<long double> (h[j]) * static_cast<long double> (x[k + taps - 1 - j]);

        y[k] = static_cast<double> (sum);
    }

    return y;
}

template <typename T> double largestError (unsigned numTaps, unsigned n)
{
    const auto h = randomSignal (numTaps, 11 + numTaps);
    // An input length of n + numTaps - 1 gives exactly n valid outputs. The seeds depend on the
    // sizes, so each case uses different data.
    const auto x = randomSignal (n + numTaps - 1, 97 + n);
    const auto expected = validConvolution (h, x, n);

    std::vector<T> hT (h.begin(), h.end());
    std::vector<T> xT (x.begin(), x.end());
    // The one extra slot holds the sentinel 12345, which must survive convolve.
    std::vector<T> y (n + 1, T (12345));

    QNTFFTConvolver<T> convolver (hT.data(), numTaps);
    convolver.convolve (xT.data(), y.data(), n);

    EXPECT_EQ (y[n], T (12345)) << "wrote past the requested outputs";

    double worst = 0.0;

    for (unsigned k = 0; k < n; ++k)
        worst = std::max (worst, std::abs (static_cast<double> (y[k]) - expected[k]));

    return worst;
}
} // namespace

TEST (QNTFFTConvolver, TransformSizeAndCrossoverFollowTheFilterLength)
{
    struct Case
    {
        unsigned numTaps;
        unsigned size;
        // Signed: for 5 taps it is -38, below any output count, so that filter always goes through
        // the FFT.
        long crossover;
    };

    // The host's filters: 133, 169 and 261 taps (2x at 88.2/96, 48 and 44.1 kHz); 293 at 8 kHz.
    const Case cases[] = {
        {5, 16, -38}, {133, 512, 948}, {169, 512, 623}, {261, 1024, 779}, {293, 1024, 667},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.numTaps);
        std::vector<double> taps (c.numTaps, 0.1);
        QNTFFTConvolver<double> convolver (taps.data(), c.numTaps);
        EXPECT_EQ (convolver.getTransformSize(), c.size);
        // The output counts in the next test sit on either side of these crossovers, for example
        // 622 and 623 for 169 taps.
        EXPECT_EQ (convolver.getCrossover(), c.crossover);
    }
}

TEST (QNTFFTConvolver, EqualsTheValidLinearConvolutionOnBothPaths)
{
    struct Case
    {
        unsigned numTaps;
        unsigned n;
        const char* path;
    };

    // Output counts around the crossover and the FFT block (B = 256 for 169 taps), partial last
    // blocks included. Tolerances: rounding of a length-512/1024 FFT against an exact sum.
    const Case cases[] = {
        {1, 7, "direct, one tap"},
        {2, 9, "direct, two taps"},
        {5, 1, "fft, single output"},
        {5, 100, "fft, short filter"},
        {169, 1, "direct"},
        {169, 622, "direct below crossover"},
        {169, 623, "fft at crossover"},
        {169, 768, "fft, whole blocks"},
        {169, 1025, "fft, partial block"},
        {261, 778, "direct"},
        {261, 1024, "fft"},
        {261, 2047, "fft, partial block"},
        {133, 947, "direct"},
        {133, 1000, "fft"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.numTaps << " taps, " << c.n << " outputs (" << c.path << ")");
        EXPECT_LT (largestError<double> (c.numTaps, c.n), 1e-12);
        EXPECT_LT (largestError<float> (c.numTaps, c.n), 2e-5);
    }
}

TEST (QNTFFTConvolver, NoTapsIsRefused)
{
    const double tap = 1.0;
    // Zero taps makes the constructor throw std::runtime_error.
    EXPECT_THROW (QNTFFTConvolver<double> (&tap, 0), std::runtime_error);
}
