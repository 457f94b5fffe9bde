/*
 * Checks the FIR kernels of every runnable implementation bit for bit against scalar models that
 * repeat their stated summation order, then checks the front-end vQNT_ functions. firModel sums
 * one output at a time with lane sums, a pairwise tree and a plain tail; checkKernelsAgainstModel
 * drives vDownsample, vDownsample2 and vConv through it over many output and tap counts, while
 * symmetricModel plays the same part for vSymmetricFir. Other tests cover reversed filter strides,
 * empty filters and outputs, agreement between two implementations, arbitrary strides, and that
 * the front end gives what the held vQNT_simd object gives.
 */
#include "vector/VectorTestSupport.h"

#include "vector/frontend/complex/vQNT_Convolution.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace corvane_test;

namespace
{
/** The stated lane accumulation, one output at a time: whole blocks of L outputs sum taps in L
    lanes, add the lanes as a pairwise tree, then the leftover taps; later outputs sum in tap order.
    Each product is rounded before its sum, or fused into it (the fused implementations). With fold,
    the upper half of the lanes is first added onto the lower half (the AVX-512 decimators).
*/
template <typename T>
std::vector<T> firModel (const T* input, long step, const std::function<T (unsigned int)>& tap, unsigned int numTaps,
                         unsigned int numOutputs, unsigned int lanes, bool fused, bool fold = false)
{
    // Without FMA the product x * h is rounded to T before the add; std::fma rounds once, which is
    // why the model needs the fused flag to match bits.
    const auto accumulate = [fused] (T sum, T x, T h) { return fused ? std::fma (x, h, sum) : sum + x * h; };
    std::vector<T> out (numOutputs);
    // Only whole blocks of lanes take the lane path. With 4 lanes, 10 outputs and 9 taps, blocked
    // and grouped are both 8: outputs 0 to 7 sum taps l and l + 4 in lane l, reduce the four
    // lanes, then add tap 8; outputs 8 and 9 sum taps 0 to 8 in order.
    const unsigned int blocked = numOutputs - numOutputs % lanes;
    const unsigned int grouped = numTaps - numTaps % lanes;
    for (unsigned int n = 0; n < numOutputs; ++n)
    {
        // Output n starts step samples after output n - 1; step is the decimation factor, or 1 for
        // correlation.
        const T* x = input + static_cast<long> (n) * step;
        T sum = T (0);
        unsigned int p = 0;
        if (n < blocked)
        {
            std::vector<T> laneSums (lanes, T (0));
            for (unsigned int q = 0; q < grouped; q += lanes)
                for (unsigned int l = 0; l < lanes; ++l)
                    laneSums[l] = accumulate (laneSums[l], x[q + l], tap (q + l));
            unsigned int treeWidth = lanes;
            if (fold)
            {
                // Folding halves the width first: with 16 lanes, lane k gains lane k + 8, and the
                // tree then reduces 8 lanes.
                treeWidth /= 2;
                for (unsigned int k = 0; k < treeWidth; ++k)
                    laneSums[k] = laneSums[k] + laneSums[k + treeWidth];
            }
            // Pairwise tree of adjacent lanes written back in place: with 4 lanes it gives (l0 +
            // l1) + (l2 + l3). Slot k is written after slots 2k and 2k + 1 are read, and the lower
            // slots already hold results, so ascending k never overwrites an unread sum.
            for (unsigned int width = treeWidth; width > 1; width /= 2)
                for (unsigned int k = 0; k < width / 2; ++k)
                    laneSums[k] = laneSums[2 * k] + laneSums[2 * k + 1];
            sum = laneSums[0];
            p = grouped;
        }
        // Leftover taps, or all taps for outputs past the last block, are added one at a time onto
        // the tree result.
        for (; p < numTaps; ++p)
            sum = accumulate (sum, x[p], tap (p));
        out[n] = sum;
    }
    return out;
}

template <typename T> void checkKernelsAgainstModel (const Implementation& impl)
{
    const auto simd = makeImplementation (impl);
    // The decimators run on the class's own lanes; the convolution keeps the 256-bit lanes.
    const unsigned int lanes = lanesOf<T> (impl);
    const unsigned int convLanes = unchangedLanesOf<T> (impl);
    // fold comes from the implementation, so only those whose decimators fold wide lanes get the
    // extra halving step in the model.
    const bool fold = foldsWideLanes (impl);
    std::mt19937 rng (3);

    struct Shape
    {
        unsigned int numOutputs, numTaps;
        int factor;
    };
    // Fixed shapes first, including no outputs, no taps and a single tap; each triple is outputs,
    // taps and factor.
    std::vector<Shape> shapes{{5, 9, 1}, {5, 9, 2}, {0, 7, 1}, {9, 0, 3}, {1, 1, 1}};
    // Then output counts around the lane width and tap counts on each side of both lane widths,
    // each with factors 1 to 3.
    for (unsigned int n : interestingCounts (lanes, 2 * lanes))
        for (unsigned int p :
             {1u, convLanes - 1, convLanes, convLanes + 1, lanes - 1, lanes, lanes + 1, 3 * lanes + 2, 64u})
            for (int factor : {1, 2, 3})
                shapes.push_back ({n, p, factor});

    for (const auto& s : shapes)
    {
        SCOPED_TRACE (testing::Message() << impl.name << " N " << s.numOutputs << " P " << s.numTaps << " factor "
                                         << s.factor);
        // Output N - 1 reads up to sample (N - 1) * factor + P - 1, so N * factor + P + 1 samples
        // leave room: 5 outputs, 9 taps and factor 2 give 20 samples, with the last read at 16.
        const unsigned int signalLength = s.numOutputs * static_cast<unsigned int> (s.factor) + s.numTaps + 1;
        // The second arguments differ so the arrays are not placed alike; the filter has one spare
        // tap and the output canaries are checked at the end.
        GuardedArray<T> signal (signalLength, 1), signal2 (signalLength, 3), filter (s.numTaps + 1, 2);
        signal.fillRandom (rng, -100.0, 100.0);
        signal2.fillRandom (rng, -1.0, 1.0);
        filter.fillRandom (rng, -1.0, 1.0);
        const T* f = filter.data();

        GuardedArray<T> out (s.numOutputs, 1), out2 (s.numOutputs, 2), reference (s.numOutputs, 0);
        const auto forward = [f] (unsigned int p) { return f[p]; };
        // The model gets the same lane count, fused flag and fold as the implementation, so a
        // bit-exact match checks the order of every add.
        const auto expected =
            firModel<T> (signal.data(), s.factor, forward, s.numTaps, s.numOutputs, lanes, impl.fused, fold);
        const auto expected2 =
            firModel<T> (signal2.data(), s.factor, forward, s.numTaps, s.numOutputs, lanes, impl.fused, fold);

        simd->vDownsample (signal.data(), s.factor, f, s.numTaps, out.data(), s.numOutputs);
        for (unsigned int n = 0; n < s.numOutputs; ++n)
            ASSERT_TRUE (sameBits (out[n], expected[n])) << "vDownsample output " << n;

        // vDownsample2 filters two signals with one filter and must give, for the first, exactly
        // what vDownsample gave; out already holds that result and is overwritten.
        simd->vDownsample2 (signal.data(), signal2.data(), s.factor, f, s.numTaps, out.data(), out2.data(),
                            s.numOutputs);
        for (unsigned int n = 0; n < s.numOutputs; ++n)
        {
            ASSERT_TRUE (sameBits (out[n], expected[n])) << "vDownsample2 first output " << n;
            ASSERT_TRUE (sameBits (out2[n], expected2[n])) << "vDownsample2 second output " << n;
        }

        if (s.factor == 1)
        {
            // Correlation is decimation by 1; convolution reads the taps backwards from the last one.
            const auto correlation =
                firModel<T> (signal.data(), 1, forward, s.numTaps, s.numOutputs, convLanes, impl.fused);
            // Strides of 1 throughout: vConv with a forward filter is the correlation, modelled on
            // convLanes without folding.
            simd->vConv (signal.data(), 1, f, 1, reference.data(), 1, s.numOutputs, s.numTaps);
            for (unsigned int n = 0; n < s.numOutputs; ++n)
                ASSERT_TRUE (sameBits (reference[n], correlation[n])) << "vConv output " << n;

            const T* lastTap = f + s.numTaps - 1;
            // Tap p of the backward filter is the tap p places before the last one, f[P - 1 - p].
            const auto backward = [lastTap] (unsigned int p) { return lastTap[-static_cast<long> (p)]; };
            const auto convolution =
                firModel<T> (signal.data(), 1, backward, s.numTaps, s.numOutputs, convLanes, impl.fused);
            // With no taps lastTap would point one before the filter, so the reversed call runs
            // only when there is a tap.
            if (s.numTaps > 0)
            {
                // The kernel never reads the signal and result strides: both arrays are contiguous.
                simd->vConv (signal.data(), 5, lastTap, -1, reference.data(), 7, s.numOutputs, s.numTaps);
                for (unsigned int n = 0; n < s.numOutputs; ++n)
                    ASSERT_TRUE (sameBits (reference[n], convolution[n])) << "reversed vConv output " << n;
            }
        }

        EXPECT_TRUE (out.canariesIntact() && out2.canariesIntact() && reference.canariesIntact());
    }
}

TEST (ConvolutionKernels, LaneAccumulationMatchesTheStatedOrder)
{
    for (const auto& impl : runnableImplementations())
    {
        checkKernelsAgainstModel<float> (impl);
        checkKernelsAgainstModel<double> (impl);
    }
}

TEST (ConvolutionKernels, ReversedStrideEqualsTheReversedFilter)
{
    std::mt19937 rng (5);
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        const auto simd = makeImplementation (impl);
        for (unsigned int numTaps : {1u, 3u, 8u, 13u, 64u})
        {
            SCOPED_TRACE (testing::Message() << "P " << numTaps);
            const unsigned int numOutputs = 37;
            // The signal covers the last output's window exactly: output 36 reads up to sample 36
            // + P - 1.
            GuardedArray<float> signal (numOutputs + numTaps), filter (numTaps), reversed (numTaps);
            signal.fillRandom (rng);
            filter.fillRandom (rng);
            for (unsigned int p = 0; p < numTaps; ++p)
                reversed[p] = filter[numTaps - 1 - p];

            std::vector<float> viaStride (numOutputs), viaReversed (numOutputs);
            // Starting at the last tap with stride -1 reads the taps in the same order as the
            // reversed copy with stride 1, so the two calls must agree bit for bit.
            simd->vConv (signal.data(), 1, filter.data() + numTaps - 1, -1, viaStride.data(), 1, numOutputs, numTaps);
            simd->vConv (signal.data(), 1, reversed.data(), 1, viaReversed.data(), 1, numOutputs, numTaps);
            for (unsigned int n = 0; n < numOutputs; ++n)
                ASSERT_TRUE (sameBits (viaStride[n], viaReversed[n])) << "output " << n;

            // The front end gives the same pairing, in its own summation order.
            vQNT_vConv (signal.data(), 1, filter.data() + numTaps - 1, -1, viaStride.data(), 1, numOutputs, numTaps);
            vQNT_vConv (signal.data(), 1, reversed.data(), 1, viaReversed.data(), 1, numOutputs, numTaps);
            for (unsigned int n = 0; n < numOutputs; ++n)
                ASSERT_TRUE (sameBits (viaStride[n], viaReversed[n])) << "front-end output " << n;
        }
    }
}

TEST (ConvolutionKernels, EmptyFilterAndEmptyOutput)
{
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        const auto simd = makeImplementation (impl);
        const std::vector<double> signal (40, 1.0), filter (8, 1.0);

        // No taps: every output is +0 whatever the output held.
        GuardedArray<double> out (11);
        // Primed with -7 so an unwritten element shows; sameBits against 0.0 also rejects a
        // negative zero.
        for (unsigned int n = 0; n < 11; ++n)
            out[n] = -7.0;
        simd->vConv (signal.data(), 1, filter.data(), 1, out.data(), 1, 11, 0);
        for (unsigned int n = 0; n < 11; ++n)
            EXPECT_TRUE (sameBits (out[n], 0.0)) << "vConv " << n;
        for (unsigned int n = 0; n < 11; ++n)
            out[n] = -7.0;
        simd->vDownsample (signal.data(), 2, filter.data(), 0, out.data(), 11);
        for (unsigned int n = 0; n < 11; ++n)
            EXPECT_TRUE (sameBits (out[n], 0.0)) << "vDownsample " << n;

        // No outputs: nothing is written.
        GuardedArray<double> none (0), none2 (0);
        // none and none2 have length 0, so any write by these calls lands on their canaries.
        simd->vConv (signal.data(), 1, filter.data(), 1, none.data(), 1, 0, 8);
        simd->vDownsample (signal.data(), 2, filter.data(), 8, none.data(), 0);
        simd->vDownsample2 (signal.data(), signal.data(), 2, filter.data(), 8, none.data(), none2.data(), 0);
        EXPECT_TRUE (out.canariesIntact() && none.canariesIntact() && none2.canariesIntact());
    }
}

TEST (ConvolutionKernels, ImplementationsAgreeWhenNoLanesAreFilled)
{
    const auto impls = runnableImplementations();
    if (impls.size() < 2)
        GTEST_SKIP() << "only one implementation runs here";

    std::mt19937 rng (9);
    struct Case
    {
        unsigned int numOutputs, numTaps;
    };
    // Fewer than 4 float taps or outputs: every output is a plain sum in tap order on both.
    const Case cases[] = {{3, 40}, {40, 3}, {1, 1}, {2, 64}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "N " << c.numOutputs << " P " << c.numTaps);
        // Factor 2, so output n reads up to sample 2n + P - 1, inside the 2N + P samples.
        GuardedArray<float> signal (c.numOutputs * 2 + c.numTaps), filter (c.numTaps);
        signal.fillRandom (rng, -100.0, 100.0);
        filter.fillRandom (rng);
        std::vector<float> first (c.numOutputs), second (c.numOutputs);
        // Only the first two runnable implementations are compared.
        makeImplementation (impls[0])->vDownsample (signal.data(), 2, filter.data(), c.numTaps, first.data(),
                                                    c.numOutputs);
        makeImplementation (impls[1])->vDownsample (signal.data(), 2, filter.data(), c.numTaps, second.data(),
                                                    c.numOutputs);
        for (unsigned int n = 0; n < c.numOutputs; ++n)
            EXPECT_TRUE (sameBits (first[n], second[n])) << "output " << n;
    }
}

/** The symmetric filter's stated order: from the outer pair inwards, each pair's samples added
    before the multiply, the centre tap last, starting from the output when accumulating. */
template <typename T> T symmetricModel (const T* x, const T* taps, unsigned int numTaps, T start, bool fused)
{
    // mulAdd(a, b, c) is a * b + c, rounded twice without FMA and once with it.
    const auto mulAdd = [fused] (T a, T b, T c) { return fused ? std::fma (a, b, c) : a * b + c; };
    T sum = start;
    // With 5 taps: (x0 + x4) * t0, then (x1 + x3) * t1 are added onto the start value, then x2 *
    // t2 as the centre; with 4 taps there is no centre step.
    for (unsigned int i = 0; i < numTaps / 2; ++i)
        sum = mulAdd (x[i] + x[numTaps - 1 - i], taps[i], sum);
    if (numTaps % 2 == 1)
        sum = mulAdd (x[numTaps / 2], taps[numTaps / 2], sum);
    return sum;
}

template <typename T> void checkSymmetricFir (const Implementation& impl)
{
    const auto simd = makeImplementation (impl);
    // Output counts are chosen around the same lane count the convolution uses.
    const unsigned int lanes = unchangedLanesOf<T> (impl);
    std::mt19937 rng (17);

    // Tap counts: none, a lone centre, one pair, odd and even around the two-pair step, and the
    // two branches of the host's 2x converters at 48 kHz (85 and 84).
    for (unsigned int numTaps : {0u, 1u, 2u, 3u, 4u, 5u, 84u, 85u})
        for (unsigned int numOutputs : interestingCounts (lanes, 4 * lanes))
            for (bool accumulate : {false, true})
            {
                SCOPED_TRACE (testing::Message() << impl.name << " P " << numTaps << " N " << numOutputs
                                                 << (accumulate ? " accumulating" : ""));
                GuardedArray<T> signal (numOutputs + numTaps + 1, 1), out (numOutputs, 2);
                signal.fillRandom (rng, -100.0, 100.0);
                out.fillRandom (rng, -1.0, 1.0);
                // The full symmetric filter; the kernel gets only its first half, followed by NaN
                // so that a read past the half shows.
                std::vector<T> full (numTaps), half ((numTaps + 1) / 2 + 4, std::numeric_limits<T>::quiet_NaN());
                // half holds the (P + 1) / 2 stored taps, 43 for 85, then four NaNs, so a read
                // past them turns the output into NaN and fails the bit comparison.
                std::uniform_real_distribution<double> tap (-1.0, 1.0);
                // One draw fills both mirrored taps of full and the stored tap; for odd P the
                // centre is written twice with the same value. With P = 0 nothing is drawn and
                // half is only the NaNs.
                for (unsigned int i = 0; i < (numTaps + 1) / 2; ++i)
                    half[i] = full[i] = full[numTaps - 1 - i] = static_cast<T> (tap (rng));
                // The output's prior contents, the starting sums when accumulating.
                const std::vector<T> before (out.data(), out.data() + numOutputs);

                simd->vSymmetricFir (signal.data(), half.data(), numTaps, out.data(), numOutputs, accumulate);

                for (unsigned int n = 0; n < numOutputs; ++n)
                {
                    const T* x = signal.data() + n;
                    const T start = accumulate ? before[n] : T (0);
                    ASSERT_TRUE (sameBits (out[n], symmetricModel (x, half.data(), numTaps, start, impl.fused)))
                        << "output " << n;

                    // And it is the plain FIR of the whole filter, to the rounding of its sum.
                    long double plain = start, magnitude = std::abs (start);
                    for (unsigned int p = 0; p < numTaps; ++p)
                    {
                        plain += static_cast<long double> (x[p]) * full[p];
                        magnitude += std::abs (static_cast<long double> (x[p]) * full[p]);
                    }
                    // The bound grows with the number of roundings: for 85 taps it is 87 epsilon
                    // times the summed magnitudes.
                    const auto bound = (numTaps + 2) * std::numeric_limits<T>::epsilon() * magnitude;
                    ASSERT_LE (std::abs (static_cast<long double> (out[n]) - plain), bound) << "output " << n;
                }
                EXPECT_TRUE (out.canariesIntact() && signal.canariesIntact());
            }
}

TEST (ConvolutionKernels, SymmetricFilterMatchesTheStatedOrderAndThePlainFilter)
{
    for (const auto& impl : runnableImplementations())
    {
        checkSymmetricFir<float> (impl);
        checkSymmetricFir<double> (impl);
    }
}

TEST (ConvolutionFrontEnd, SymmetricFilterForwardsToTheHeldObject)
{
    std::mt19937 rng (19);
    GuardedArray<double> input (300), taps (43);
    input.fillRandom (rng);
    taps.fillRandom (rng);
    std::vector<double> viaObject (200, 1.0), viaFrontEnd (200, 1.0);
    // 85 taps read through the 43 stored ones, accumulating onto outputs that start at 1; the
    // front end must give the same values.
    vQNT_simd->vSymmetricFir (input.data(), taps.data(), 85, viaObject.data(), 200, true);
    vQNT_vSymmetricFir (input.data(), taps.data(), 85, viaFrontEnd.data(), 200, true);
    EXPECT_EQ (viaFrontEnd, viaObject);
}

TEST (ConvolutionFrontEnd, HonoursEveryStride)
{
    // Small integers: every product and sum is exact, so only the indexing can go wrong.
    std::vector<double> signal (64);
    // Values are integers from -5 to 5, so every product and every sum of four is exact.
    for (unsigned int i = 0; i < signal.size(); ++i)
        signal[i] = static_cast<double> ((i * 7) % 11) - 5.0;
    const std::vector<double> taps{1, -2, 3, 4}; // as laid out in memory

    struct Case
    {
        int signalStride, filterStride, resultStride;
    };
    const Case cases[] = {{1, 1, 1}, {2, 1, 1}, {1, -1, 1}, {3, -1, 2}, {1, 2, 3}, {2, -2, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "strides " << c.signalStride << " " << c.filterStride << " "
                                         << c.resultStride);
        // A filter of 4 taps spread at |filterStride|; a negative stride names the last tap.
        const unsigned int spread = static_cast<unsigned int> (std::abs (c.filterStride));
        // Memory between the used taps holds 99, so reading the filter at the wrong stride changes
        // the sum.
        std::vector<double> filterMemory (4 * spread, 99.0);
        for (unsigned int p = 0; p < 4; ++p)
            filterMemory[p * spread] = taps[p];
        // A negative stride takes the last tap's address: with stride -2 the memory is 8 long and
        // filter points at index 6, walking back through 4, 2 and 0.
        const double* filter = c.filterStride > 0 ? filterMemory.data() : filterMemory.data() + 3 * spread;

        const unsigned int numOutputs = 6;
        // Gaps between strided results start at -1 and are checked to stay so.
        std::vector<double> result (numOutputs * static_cast<unsigned int> (c.resultStride), -1.0);
        vQNT_vConv (signal.data(), c.signalStride, filter, c.filterStride, result.data(), c.resultStride, numOutputs,
                    4);

        for (unsigned int n = 0; n < numOutputs; ++n)
        {
            double expected = 0;
            for (unsigned int p = 0; p < 4; ++p)
            {
                // A negative filter stride pairs signal sample n + p with taps[3 - p], the memory
                // order read backwards.
                const double tap = c.filterStride > 0 ? taps[p] : taps[3 - p];
                // Sample indices count in signal strides: with stride 3, output 5 reads samples
                // 15, 18, 21 and 24.
                expected += signal[(n + p) * static_cast<unsigned int> (c.signalStride)] * tap;
            }
            EXPECT_EQ (result[n * static_cast<unsigned int> (c.resultStride)], expected) << "output " << n;
            for (int gap = 1; gap < c.resultStride; ++gap)
                EXPECT_EQ (result[n * static_cast<unsigned int> (c.resultStride) + static_cast<unsigned int> (gap)],
                           -1.0);
        }

        // The float run uses the same layout and values; inputs and all results are small
        // integers, so float gives the double result exactly.
        std::vector<float> signalF (signal.begin(), signal.end()), filterF (filterMemory.begin(), filterMemory.end());
        std::vector<float> resultF (result.size(), -1.0f);
        const float* filterPtr = c.filterStride > 0 ? filterF.data() : filterF.data() + 3 * spread;
        vQNT_vConv (signalF.data(), c.signalStride, filterPtr, c.filterStride, resultF.data(), c.resultStride,
                    numOutputs, 4);
        for (unsigned int i = 0; i < result.size(); ++i)
            EXPECT_EQ (static_cast<double> (resultF[i]), result[i]) << "float element " << i;
    }
}

TEST (ConvolutionFrontEnd, DecimatorsForwardToTheHeldObject)
{
    std::mt19937 rng (13);
    GuardedArray<double> input1 (200), input2 (200), filter (17);
    input1.fillRandom (rng);
    input2.fillRandom (rng);
    filter.fillRandom (rng);

    std::vector<double> viaObject (45), viaFrontEnd (45), second (45);
    // Factor 4 and 17 taps: output 44 reads up to sample 44 * 4 + 16 = 192, within the 200.
    vQNT_simd->vDownsample (input1.data(), 4, filter.data(), 17, viaObject.data(), 45);
    vQNT_vDownsample (input1.data(), 4, filter.data(), 17, viaFrontEnd.data(), 45);
    EXPECT_EQ (viaFrontEnd, viaObject);

    // Cleared so that a front end leaving the output alone cannot pass on stale values.
    std::fill (viaFrontEnd.begin(), viaFrontEnd.end(), 0.0);
    vQNT_vDownsample2 (input1.data(), input2.data(), 4, filter.data(), 17, viaFrontEnd.data(), second.data(), 45);
    EXPECT_EQ (viaFrontEnd, viaObject);
    // vDownsample2's second output must equal vDownsample of input2 alone.
    vQNT_simd->vDownsample (input2.data(), 4, filter.data(), 17, viaObject.data(), 45);
    EXPECT_EQ (second, viaObject);
}
} // namespace
