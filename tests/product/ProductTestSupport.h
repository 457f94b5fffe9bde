#pragma once

// Shared helpers for the product tests: seeded random signals and call-size sweeps, a plain
// linear convolution to compare the convolvers against, and a runner that feeds two channels
// through a convolver in calls of varying size.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace corvane_product_test
{
/** Two (or more) channels of audio, one vector per channel. */
using Signal = std::vector<std::vector<float>>;

/** n samples drawn evenly from [−scale, scale], the same for the same seed. */
template <typename T = float> std::vector<T> randomSignal (unsigned n, unsigned seed, T scale = T (1))
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<T> value (-scale, scale);
    std::vector<T> x (n);

    for (auto& v : x)
        v = value (generator);

    return x;
}

/** count call sizes drawn evenly from 1 … maxSize, the same for the same seed. */
inline std::vector<unsigned> randomSizes (unsigned seed, unsigned maxSize, unsigned count)
{
    std::mt19937 generator (seed);
    std::uniform_int_distribution<unsigned> size (1, maxSize);
    std::vector<unsigned> sizes (count);

    for (auto& s : sizes)
        s = size (generator);

    return sizes;
}

/** The first x.size() samples of x convolved with h, summed in double from silence. */
inline std::vector<double> convolve (std::vector<float> const& x, std::vector<float> const& h)
{
    std::vector<double> y (x.size(), 0.0);

    for (size_t t = 0; t < x.size(); ++t)
        for (size_t j = 0; j < h.size() && j <= t; ++j)
            y[t] += double (h[j]) * x[t - j];

    return y;
}

/** Σ |h|: the largest output a convolution with h can give for input in [−1, 1], the scale of
    its rounding errors.
*/
inline double sumOfMagnitudes (std::vector<float> const& h)
{
    double s = 0.0;

    for (float v : h)
        s += std::abs (v);

    return s;
}

/** Runs two channels through a convolver (anything with process (float* const*, n)) in calls
    of the given sizes, repeated, and returns what it wrote in place.
*/
template <typename Convolver>
Signal runInCalls (Convolver& convolver, Signal signal, std::vector<unsigned> const& sizes)
{
    const auto total = static_cast<unsigned> (signal[0].size());

    for (unsigned done = 0, call = 0; done < total; ++call)
    {
        const unsigned n = std::min (sizes[call % sizes.size()], total - done);
        float* channels[] = {signal[0].data() + done, signal[1].data() + done};
        convolver.process (channels, n);
        done += n;
    }

    return signal;
}

/** Fails unless calling function throws Error (or a class derived from it) whose text is
    exactly the one given.
*/
template <typename Error, typename Function> void expectThrowsWithText (Function&& function, const std::string& text)
{
    try
    {
        function();
        ADD_FAILURE() << "no exception; expected \"" << text << "\"";
    }
    catch (const Error& error)
    {
        EXPECT_EQ (std::string (error.what()), text);
    }
}

/** Checks that a sliding-window detector (constructed from (maxOutputs, maxSpan), with
    process (x, window, n) and output[]) reads only the window + n − 1 samples of its span and
    writes only its n outputs: the sample just past the span is NaN, the output just past the
    last stays 0. check (output, x, k, window) judges output k against the signal.
*/
template <typename Detector, typename Check> void expectReadsOnlyItsSpan (Check&& check)
{
    const unsigned window = 37, n = 20;
    auto x = randomSignal<double> (window + n, 5);
    x[window + n - 1] = std::numeric_limits<double>::quiet_NaN();

    Detector detector (n + 1, window + n);
    detector.process (x.data(), window, n);

    for (unsigned k = 0; k < n; ++k)
    {
        SCOPED_TRACE (testing::Message() << "output " << k);
        check (detector.output[k], x, k, window);
    }

    EXPECT_EQ (detector.output[n], 0.0);
}
} // namespace corvane_product_test
