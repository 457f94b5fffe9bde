/*
 * Checks the reduction kernels of every runnable implementation and the reduction front end. Exact
 * cases with small integers, zero counts, NaN and opposite infinities must hold in any summation
 * order. checkSummationOrder then requires bit-identical results from mean, sumSq, meanSq and the
 * dot products against orderedSum. orderedSum replays element by element the lane, accumulator,
 * fold, tree and tail order described by an Order. The lane counts come from unchangedLanesOf for
 * the means and sumSq, and from lanesOf with foldsWideLanes for the dot products. A 17-float case
 * shows an order change altering the result, and the front-end test covers sums, rms and the zero,
 * equality and NaN scans.
 */
#include "vector/VectorTestSupport.h"

#include "vector/frontend/reductions/vQNT_Reductions.h"

#include <cmath>
#include <limits>

using namespace corvane_test;

namespace
{
/** How an implementation must sum: lanes per vector, accumulators, whether the tail is a separate
    sum (sumSq, dot products) or is added onto the tree (mean), and whether each product is fused
    into its sum (the fused implementations' sums of products).
*/
struct Order
{
    unsigned int lanes;
    unsigned int accumulators;
    bool separateTail;
    bool fused = false;
    bool fold = false; // upper half of the lanes added onto the lower half before the tree
};

/** The stated summation order of the products x[i] y[i], evaluated element by element: each product
    rounded before its sum, or fused into it.
*/
template <typename T> T orderedSum (const std::vector<T>& x, const std::vector<T>& y, Order order)
{
    const auto count = static_cast<unsigned int> (x.size());
    // For 4 lanes and 2 accumulators a block is 8 elements, so a count of 19 gives whole = 16 and
    // a tail of 3.
    const unsigned int block = order.lanes * order.accumulators;
    const unsigned int whole = count - count % block;
    const auto accumulate = [&order] (T sum, T p, T q) { return order.fused ? std::fma (p, q, sum) : sum + p * q; };

    std::vector<T> lanes (order.lanes, T (0));
    for (unsigned int l = 0; l < order.lanes; ++l)
    {
        std::vector<T> acc (order.accumulators, T (0));
        for (unsigned int start = 0; start < whole; start += block)
            for (unsigned int m = 0; m < order.accumulators; ++m)
            {
                // With 4 lanes and 2 accumulators, lane 1 of accumulator 1 takes elements 5 and
                // 13.
                const unsigned int i = start + m * order.lanes + l;
                acc[m] = accumulate (acc[m], x[i], y[i]);
            }
        // Within a lane the accumulators are added left to right: acc[0] + acc[1] + acc[2] + …
        T combined = acc[0];
        for (unsigned int m = 1; m < order.accumulators; ++m)
            combined = combined + acc[m];
        lanes[l] = combined;
    }
    unsigned int treeWidth = order.lanes;
    // With 8 lanes and fold set, lanes 4 to 7 are added onto lanes 0 to 3 and the tree then starts
    // at width 4.
    if (order.fold)
    {
        treeWidth /= 2;
        for (unsigned int k = 0; k < treeWidth; ++k)
            lanes[k] = lanes[k] + lanes[k + treeWidth];
    }
    // Each pass writes lanes[2k] + lanes[2k + 1] into lanes[k]. Every read index is at least k, so
    // no value is overwritten before it is read. With 4 lanes this gives (l0 + l1) + (l2 + l3).
    for (unsigned int width = treeWidth; width > 1; width /= 2)
        for (unsigned int k = 0; k < width / 2; ++k)
            lanes[k] = lanes[2 * k] + lanes[2 * k + 1];
    T total = lanes[0];

    if (!order.separateTail)
    {
        for (unsigned int i = whole; i < count; ++i)
            total = accumulate (total, x[i], y[i]);
        return total;
    }
    // With no tail the total is returned as it is. Adding a tail of +0 would turn a −0 total into
    // +0 and fail the bit comparison.
    if (whole == count)
        return total;
    T tail = T (0);
    for (unsigned int i = whole; i < count; ++i)
        tail = accumulate (tail, x[i], y[i]);
    return order.fused ? tail + total : total + tail;
}

template <typename T> void checkExactCases (const QNTSIMD& simd)
{
    // The outputs start as NaN so that an unwritten result fails the first equality checks.
    const T nan = std::numeric_limits<T>::quiet_NaN();
    // Small integers: every summation order gives the same exact result.
    const std::vector<T> a{1, 2, 3}, b{4, 5, 6}, c{5, 6}, b2{3, 4};
    const std::vector<T> oneToFive{1, 2, 3, 4, 5}, alternating{1, -1, 1, -1}, threeFour{3, 4};
    T out = nan, outB = nan;
    simd.sumSq (threeFour.data(), &out, 2);
    EXPECT_EQ (out, T (25));
    simd.dotProduct (a.data(), b.data(), &out, 3);
    EXPECT_EQ (out, T (32));
    // dotProduct2 yields x·z and y·z: out = 1·5 + 2·6 = 17 and outB = 3·5 + 4·6 = 39.
    simd.dotProduct2 (a.data(), b2.data(), c.data(), &out, &outB, 2);
    EXPECT_EQ (out, T (17));
    EXPECT_EQ (outB, T (39));
    simd.mean (oneToFive.data(), &out, 5);
    EXPECT_EQ (out, T (3));
    simd.meanSq (alternating.data(), &out, 4);
    EXPECT_EQ (out, T (1));

    // A count of 0: the means divide 0 by 0, the sums stay +0.
    const T one = 1;
    // A count of 0 still needs a real address to pass, and one gives it without any element being
    // read.
    simd.mean (&one, &out, 0);
    EXPECT_TRUE (std::isnan (out));
    simd.meanSq (&one, &out, 0);
    EXPECT_TRUE (std::isnan (out));
    simd.sumSq (&one, &out, 0);
    EXPECT_TRUE (sameBits (out, T (0)));
    simd.dotProduct (&one, &one, &out, 0);
    EXPECT_TRUE (sameBits (out, T (0)));
    simd.dotProduct2 (&one, &one, &one, &out, &outB, 0);
    EXPECT_TRUE (sameBits (out, T (0)));
    EXPECT_TRUE (sameBits (outB, T (0)));

    // NaN and opposite infinities propagate.
    const std::vector<T> withNaN{1, nan, 2, 3, 4, 5, 6, 7, 8};
    simd.sumSq (withNaN.data(), &out, 9);
    EXPECT_TRUE (std::isnan (out));
    const T inf = std::numeric_limits<T>::infinity();
    const std::vector<T> infinities{inf, -inf};
    simd.mean (infinities.data(), &out, 2);
    EXPECT_TRUE (std::isnan (out));
}

template <typename T> void checkSummationOrder (const Implementation& impl)
{
    const auto simd = makeImplementation (impl);
    // The means and sumSq use the lane count from unchangedLanesOf. The dot products use lanesOf
    // and foldsWideLanes, with 2 accumulators for float and 4 for double.
    const unsigned int lanes = unchangedLanesOf<T> (impl);
    const unsigned int dotLanes = lanesOf<T> (impl);
    const bool fold = foldsWideLanes (impl);
    const unsigned int dotAccumulators = sizeof (T) == sizeof (float) ? 2 : 4;
    const bool fused = impl.fused;
    std::mt19937 rng (1234);

    auto counts = interestingCounts (lanes, lanes * 4);
    // Adds counts around the dot products' blocking to those around the mean and sumSq blocking,
    // then the dot block size and one either side of it.
    for (unsigned int c : interestingCounts (dotLanes, dotLanes * dotAccumulators))
        counts.push_back (c);
    for (unsigned int c : {dotLanes * dotAccumulators - 1, dotLanes * dotAccumulators, dotLanes * dotAccumulators + 1})
        counts.push_back (c);
    // Each count runs at offset 0 and 1 of the guarded arrays, so every kernel sees both starting
    // positions.
    for (unsigned int count : counts)
        for (unsigned int offset : {0u, 1u})
        {
            SCOPED_TRACE (testing::Message() << impl.name << " count " << count << " offset " << offset);
            // Wide magnitudes so that any change of order shows in the float result.
            GuardedArray<T> a (count, offset), b (count, offset), c (count, offset);
            a.fillRandom (rng, -1000.0, 1000.0);
            b.fillRandom (rng, -1.0, 1.0);
            c.fillRandom (rng, -0.001, 0.001);

            const std::vector<T> va (a.data(), a.data() + count), vb (b.data(), b.data() + count),
                vc (c.data(), c.data() + count), ones (count, T (1));

            T out = 0, outB = 0;
            simd->mean (a.data(), &out, count);
            // The mean model is one accumulator per lane with the tail added onto the tree. For
            // count 0 both sides are 0/0, a NaN whose bits are not compared.
            const T expectedMean = orderedSum (va, ones, {lanes, 1, false}) / static_cast<T> (count);
            EXPECT_TRUE (sameBits (out, expectedMean) || (std::isnan (out) && std::isnan (expectedMean)));

            // The sumSq model uses 4 accumulators per lane and a separate tail, with products
            // fused on fused implementations. meanSq must equal exactly this sum divided by count.
            const T expectedSumSq = orderedSum (va, va, {lanes, 4, true, fused});
            simd->sumSq (a.data(), &out, count);
            EXPECT_TRUE (sameBits (out, expectedSumSq));

            simd->meanSq (a.data(), &out, count);
            const T expectedMeanSq = expectedSumSq / static_cast<T> (count);
            EXPECT_TRUE (sameBits (out, expectedMeanSq) || (std::isnan (out) && count == 0));

            simd->dotProduct (a.data(), b.data(), &out, count);
            EXPECT_TRUE (sameBits (out, orderedSum (va, vb, {dotLanes, dotAccumulators, true, fused, fold})));

            // dotProduct2 must match two separate dot products, a·c and b·c, each in the
            // dot-product order.
            simd->dotProduct2 (a.data(), b.data(), c.data(), &out, &outB, count);
            EXPECT_TRUE (sameBits (out, orderedSum (va, vc, {dotLanes, dotAccumulators, true, fused, fold})));
            EXPECT_TRUE (sameBits (outB, orderedSum (vb, vc, {dotLanes, dotAccumulators, true, fused, fold})));

            EXPECT_TRUE (a.canariesIntact() && b.canariesIntact() && c.canariesIntact());
        }
}

TEST (ReductionsKernels, ExactCasesOnEveryImplementation)
{
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        const auto simd = makeImplementation (impl);
        checkExactCases<float> (*simd);
        checkExactCases<double> (*simd);
    }
}

TEST (ReductionsKernels, FixedSummationOrderForEveryCountAndAlignment)
{
    for (const auto& impl : runnableImplementations())
    {
        checkSummationOrder<float> (impl);
        checkSummationOrder<double> (impl);
    }
}

TEST (ReductionsKernels, SeventeenFloatsSplitAtTheBlock)
{
    // Squares 2^24, 1, 1 (elements 0, 1, 5) and 1 (element 16). Near 2^24 a float steps by 2, so
    // adding the ones one by one loses each of them, while adding them to each other first keeps them.
    // SSE4.1: elements 1 and 5 meet in lane 1 (sum 2), the tree gives 2^24 + 2, the tail adds
    // element 16: 2^24 + 3 rounds to 2^24 + 4. AVX: 17 is below its 32-element block, so all 17
    // are summed one by one from 2^24 and every 1 is lost.
    std::vector<float> values (17, 0.0f);
    values[0] = 4096.0f;
    values[1] = 1.0f;
    values[5] = 1.0f;
    values[16] = 1.0f;
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        float out = 0;
        makeImplementation (impl)->sumSq (values.data(), &out, 17);
        // An implementation with 4 float lanes keeps the pair of ones and must give 2^24 + 4; any
        // other lane count must lose every 1.
        EXPECT_EQ (out, impl.floatLanes == 4 ? 16777220.0f : 16777216.0f);
    }
}

TEST (ReductionsFrontEnd, SumsAndScans)
{
    const std::vector<double> d{1, 2, 3, 4};
    const std::vector<float> f{1, 2, 3, 4};
    double outD = 0;
    float outF = 0;
    vQNT_sum (d.data(), &outD, 4);
    EXPECT_EQ (outD, 10.0);
    vQNT_sum (f.data(), &outF, 4);
    EXPECT_EQ (outF, 10.0f);
    vQNT_mean (d.data(), &outD, 4);
    EXPECT_EQ (outD, 2.5);
    vQNT_mean (f.data(), &outF, 4);
    EXPECT_EQ (outF, 2.5f);
    vQNT_rms (d.data(), &outD, 4);
    // For {1, 2, 3, 4} the mean square is 30 / 4 = 7.5. The rms is sqrt(7.5), compared within a
    // few ulps instead of exactly.
    EXPECT_DOUBLE_EQ (outD, std::sqrt (7.5));
    vQNT_rms (f.data(), &outF, 4);
    EXPECT_FLOAT_EQ (outF, std::sqrt (7.5f));
    vQNT_sumSq (d.data(), &outD, 4);
    EXPECT_EQ (outD, 30.0);
    vQNT_meanSq (f.data(), &outF, 4);
    EXPECT_EQ (outF, 7.5f);
    vQNT_dotProduct (d.data(), d.data(), &outD, 4);
    EXPECT_EQ (outD, 30.0);
    double outB = 0;
    vQNT_dotProduct2 (d.data(), d.data(), d.data(), &outD, &outB, 4);
    EXPECT_EQ (outD, 30.0);
    EXPECT_EQ (outB, 30.0);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        std::vector<double> a, b;
        bool isZero, equals, containsNaN;
    };
    // isZero and equals compare values, so −0 counts as zero and equals +0. A NaN makes equals
    // false even against itself. An empty array is zero, equal and free of NaN.
    const Case cases[] = {
        {{0.0, -0.0}, {-0.0, 0.0}, true, true, false},
        {{0.0, nan}, {0.0, nan}, false, false, true},
        {{inf, -inf}, {inf, -inf}, false, true, false},
        {{0.0, 1.0}, {0.0, 2.0}, false, false, false},
        {{}, {}, true, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "first " << (c.a.empty() ? 99.0 : c.a[0]) << " size " << c.a.size());
        const auto n = static_cast<unsigned int> (c.a.size());
        EXPECT_EQ (vQNT_isZero (c.a.data(), n), c.isZero);
        EXPECT_EQ (vQNT_equals (c.a.data(), c.b.data(), n), c.equals);
        EXPECT_EQ (vQNT_containsNaN (c.a.data(), n), c.containsNaN);
        // The same cases again through the float overloads, with the values converted from double.
        std::vector<float> af (c.a.begin(), c.a.end()), bf (c.b.begin(), c.b.end());
        EXPECT_EQ (vQNT_isZero (af.data(), n), c.isZero);
        EXPECT_EQ (vQNT_equals (af.data(), bf.data(), n), c.equals);
        EXPECT_EQ (vQNT_containsNaN (af.data(), n), c.containsNaN);
    }
}
} // namespace
