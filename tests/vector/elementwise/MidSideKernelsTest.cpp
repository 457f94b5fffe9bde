/*
 * Tests the mid/side matrix and the crossfade kernels on each runnable implementation, plus the
 * front-end forms of mid/side, scalar crossfade, reverse and circular shift. The kernel tests fill
 * guarded arrays with seeded random values and keep copies of the inputs before each call. They
 * require every output to match, bit for bit, a reference written in the order each path rounds,
 * including when the outputs overwrite the inputs. The front-end tests use small hand-worked
 * tables that include counts of zero and shifts past the array length, and check that overlapping
 * circular-shift arrays throw.
 */
#include "vector/VectorTestSupport.h"

#include "vector/frontend/elementwise/vQNT_MidSide.h"

#include <cmath>
#include <limits>

using namespace corvane_test;

namespace
{
/** Where the outputs of vMidSide go: separate arrays, or over the inputs in either pairing. */
enum class Outputs
{
    separate,
    // o1 over a, o2 over b.
    overInputs,
    // o1 over b, o2 over a, so each output is written over the other channel's input.
    overInputsSwapped
};

template <typename T> void checkMidSide (const Implementation& impl)
{
    const auto simd = makeImplementation (impl);
    const unsigned int lanes = lanesOf<T> (impl);
    // A fixed seed makes a failing count, offset and pairing repeat on the next run.
    std::mt19937 rng (7);

    // Counts come from the lane width, with 7, 8, 9 and 17 added so that small odd and even
    // lengths appear whatever the width.
    std::vector<unsigned int> counts = interestingCounts (lanes, 2 * lanes);
    for (unsigned int extra : {7u, 8u, 9u, 17u})
        counts.push_back (extra);

    for (unsigned int count : counts)
        for (unsigned int offset : {0u, 1u})
            for (bool encode : {true, false})
                for (Outputs outputs : {Outputs::separate, Outputs::overInputs, Outputs::overInputsSwapped})
                {
                    SCOPED_TRACE (testing::Message() << impl.name << " count " << count << " offset " << offset
                                                     << " encode " << encode << " outputs " << int (outputs));
                    GuardedArray<T> a (count, offset), b (count, offset), out1 (count, offset), out2 (count, offset);
                    a.fillRandom (rng);
                    b.fillRandom (rng);
                    // Copies taken before the call, since in the two aliased pairings the kernel
                    // overwrites a and b.
                    const std::vector<T> a0 (a.data(), a.data() + count), b0 (b.data(), b.data() + count);

                    T* o1 = outputs == Outputs::separate     ? out1.data()
                            : outputs == Outputs::overInputs ? a.data()
                                                             : b.data();
                    T* o2 = outputs == Outputs::separate     ? out2.data()
                            : outputs == Outputs::overInputs ? b.data()
                                                             : a.data();
                    simd->vMidSide (a.data(), b.data(), o1, o2, count, encode);

                    for (unsigned int i = 0; i < count; ++i)
                    {
                        // The same expression on every path: the factor 0.5 after the sum.
                        const T sum = encode ? (a0[i] + b0[i]) * T (0.5) : a0[i] + b0[i];
                        const T difference = encode ? (a0[i] - b0[i]) * T (0.5) : a0[i] - b0[i];
                        // ASSERT_TRUE returns from checkMidSide at the first mismatch, so one bad
                        // element ends the check for this implementation and type.
                        ASSERT_TRUE (sameBits (o1[i], sum)) << "element " << i;
                        ASSERT_TRUE (sameBits (o2[i], difference)) << "element " << i;
                    }
                    EXPECT_TRUE (a.canariesIntact() && b.canariesIntact() && out1.canariesIntact() &&
                                 out2.canariesIntact());
                }
}

template <typename T> void checkCrossfade (const Implementation& impl)
{
    const auto simd = makeImplementation (impl);
    const unsigned int lanes = unchangedLanesOf<T> (impl);
    // The main loop steps through whole blocks of two vectors and the rest is the tail: with 4
    // lanes and count 19, the block is 8, the main loop covers 16 elements and the last 3 are the
    // tail.
    const unsigned int block = 2 * lanes;
    std::mt19937 rng (11);

    for (unsigned int count : interestingCounts (lanes, block))
        for (unsigned int offset : {0u, 1u})
            for (int target : {0, 1, 2, 3}) // separate, over a, over b, over c
            {
                SCOPED_TRACE (testing::Message()
                              << impl.name << " count " << count << " offset " << offset << " target " << target);
                GuardedArray<T> a (count, offset), b (count, offset), c (count, offset), out (count, offset);
                a.fillRandom (rng, -10.0, 10.0);
                b.fillRandom (rng, -10.0, 10.0);
                // The weight c stays in [0, 1], while a and b range over [-10, 10].
                c.fillRandom (rng, 0.0, 1.0);
                const std::vector<T> a0 (a.data(), a.data() + count), b0 (b.data(), b.data() + count),
                    c0 (c.data(), c.data() + count);

                // Target 3 writes over the weight array c itself, so the kernel must read each
                // weight before overwriting it.
                T* o = target == 0 ? out.data() : target == 1 ? a.data() : target == 2 ? b.data() : c.data();
                simd->vCrossfade (a.data(), b.data(), c.data(), o, count);

                const unsigned int mainLoop = count - count % block;
                for (unsigned int i = 0; i < count; ++i)
                {
                    // The main loop and the tail arrange the same crossfade differently; the fused
                    // implementations take their own two sequences, each fused step rounded once.
                    const T expected = impl.fused
                                           ? (i < mainLoop ? std::fma (-b0[i], c0[i], std::fma (a0[i], c0[i], b0[i]))
                                                           : b0[i] + std::fma (c0[i], a0[i], -(c0[i] * b0[i])))
                                           : (i < mainLoop ? ((a0[i] * c0[i]) + b0[i]) - (b0[i] * c0[i])
                                                           : ((c0[i] * a0[i]) - (c0[i] * b0[i])) + b0[i]);
                    ASSERT_TRUE (sameBits (o[i], expected)) << "element " << i;
                }
                EXPECT_TRUE (a.canariesIntact() && b.canariesIntact() && c.canariesIntact() && out.canariesIntact());
            }
}

TEST (MidSideKernels, MatrixOnEveryPathAndPairing)
{
    for (const auto& impl : runnableImplementations())
    {
        checkMidSide<float> (impl);
        checkMidSide<double> (impl);
    }
}

TEST (MidSideKernels, CrossfadeMainLoopAndTail)
{
    for (const auto& impl : runnableImplementations())
    {
        checkCrossfade<float> (impl);
        checkCrossfade<double> (impl);
    }
}

TEST (MidSideKernels, CrossfadeEndWeights)
{
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        const auto simd = makeImplementation (impl);

        // A weight of 0 gives b exactly on every path (37 covers main loop and tail on both).
        std::vector<float> a (37), b (37), c (37, 0.0f), out (37);
        for (unsigned int i = 0; i < 37; ++i)
        {
            a[i] = 3.0f * static_cast<float> (i) + 0.1f;
            b[i] = 1.0f / static_cast<float> (i + 1);
        }
        simd->vCrossfade (a.data(), b.data(), c.data(), out.data(), 37);
        for (unsigned int i = 0; i < 37; ++i)
            EXPECT_EQ (out[i], b[i]) << "element " << i;

        // A weight of 1 gives (a + b) - b or (a - b) + b: a tiny a against b = 1 vanishes.
        const float tiny = 1e-8f, one = 1.0f;
        float result = 5.0f;
        // In float, 1 + 1e-8 rounds to 1 because 1e-8 is under half of epsilon (1.19e-7), so
        // subtracting b = 1 leaves exactly 0.
        simd->vCrossfade (&tiny, &one, &one, &result, 1);
        EXPECT_EQ (result, 0.0f);
    }
}

TEST (MidSideFrontEnd, ModesAndScalarCrossfade)
{
    struct Case
    {
        vQNT_vMidSide_Mode mode;
        std::vector<double> out1, out2;
    };
    // Encoding halves the sum and the difference: (1 + 1)/2 = 1 and (1 - 1)/2 = 0, then (0.5 -
    // 0.5)/2 = 0 and (0.5 + 0.5)/2 = 0.5. Decoding drops the halving, giving 2, 0, 0 and 1.
    const std::vector<double> a{1.0, 0.5}, b{1.0, -0.5};
    const Case cases[] = {
        {vQNT_vMidSide_Mode_Encode, {1.0, 0.0}, {0.0, 0.5}},
        {vQNT_vMidSide_Mode_Decode, {2.0, 0.0}, {0.0, 1.0}},
        {static_cast<vQNT_vMidSide_Mode> (5), {2.0, 0.0}, {0.0, 1.0}}, // any non-zero mode decodes
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << int (c.mode));
        std::vector<double> out1 (2), out2 (2);
        vQNT_vMidSide (a.data(), b.data(), out1.data(), out2.data(), 2, c.mode);
        EXPECT_EQ (out1, c.out1);
        EXPECT_EQ (out2, c.out2);
        std::vector<float> af (a.begin(), a.end()), bf (b.begin(), b.end()), out1f (2), out2f (2);
        vQNT_vMidSide (af.data(), bf.data(), out1f.data(), out2f.data(), 2, c.mode);
        EXPECT_EQ (std::vector<double> (out1f.begin(), out1f.end()), c.out1);
        EXPECT_EQ (std::vector<double> (out2f.begin(), out2f.end()), c.out2);
    }

    const float four = 4.0f, zero = 0.0f;
    float out = -1.0f;
    // The result is 0 + 0.25 (4 - 0) = 1.
    vQNT_vsCrossfade (&four, &zero, 0.25f, &out, 1);
    EXPECT_EQ (out, 1.0f);

    // In place over either input: b + s (a - b) element by element.
    std::vector<double> x{4.0, 8.0, -2.0}, y{0.0, 4.0, 2.0};
    // Writing over b, each y becomes y + 0.25 (x - y): 0 + 1 = 1, 4 + 1 = 5 and 2 - 1 = 1.
    vQNT_vsCrossfade (x.data(), y.data(), 0.25, y.data(), 3);
    EXPECT_EQ (y, (std::vector<double>{1.0, 5.0, 1.0}));
    vQNT_vCrossfade (x.data(), x.data(), x.data(), x.data(), 0); // a count of 0 writes nothing
    EXPECT_EQ (x, (std::vector<double>{4.0, 8.0, -2.0}));
}

TEST (MidSideFrontEnd, Reverse)
{
    struct Case
    {
        std::vector<double> in, expected;
    };
    // Odd and even lengths check that the middle element stays put; a single element and an empty
    // array must come back unchanged.
    const Case cases[] = {
        {{1, 2, 3}, {3, 2, 1}},
        {{1, 2, 3, 4}, {4, 3, 2, 1}},
        {{7}, {7}},
        {{}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "size " << c.in.size());
        auto d = c.in;
        vQNT_vReverse (d.data(), static_cast<unsigned int> (d.size()));
        EXPECT_EQ (d, c.expected);
        std::vector<float> f (c.in.begin(), c.in.end());
        vQNT_vReverse (f.data(), static_cast<unsigned int> (f.size()));
        EXPECT_EQ (std::vector<double> (f.begin(), f.end()), c.expected);
    }
}

TEST (MidSideFrontEnd, CircularShift)
{
    struct Case
    {
        unsigned int shift;
        std::vector<float> expected;
    };
    const std::vector<float> source{1, 2, 3, 4, 5};
    // Element i of the source lands at (i + shift) mod 5, so shift 2 puts the value 1 at index 2;
    // 7 and 12 both reduce to 2.
    const Case cases[] = {
        {2, {4, 5, 1, 2, 3}},
        {0, {1, 2, 3, 4, 5}},
        {4, {2, 3, 4, 5, 1}},
        // A shift of the length or more wraps round instead of leaving the destination unwritten.
        {5, {1, 2, 3, 4, 5}},
        {7, {4, 5, 1, 2, 3}},
        {12, {4, 5, 1, 2, 3}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "shift " << c.shift);
        GuardedArray<float> dst (5);
        vQNT_vCircShift (source.data(), c.shift, dst.data(), 5u);
        EXPECT_EQ (std::vector<float> (dst.data(), dst.data() + 5), c.expected);
        EXPECT_TRUE (dst.canariesIntact());

        const std::vector<double> sourceD (source.begin(), source.end());
        // The destination is prefilled with -1, so any element left unwritten would show.
        std::vector<double> dstD (5, -1.0);
        vQNT_vCircShift (sourceD.data(), c.shift, dstD.data(), 5u);
        EXPECT_EQ (dstD, std::vector<double> (c.expected.begin(), c.expected.end()));
    }

    std::vector<double> same{1, 2, 3};
    try
    {
        // Using the same array as source and destination must throw runtime_error with this
        // message and leave the array as it was.
        vQNT_vCircShift (same.data(), 1u, same.data(), 3u);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ (e.what(), "Overlapping arrays in vQNT_vCircShift");
    }
    EXPECT_EQ (same, (std::vector<double>{1, 2, 3}));

    GuardedArray<double> empty (0);
    const double one = 1.0;
    // A count of 0 must write nothing, whatever the shift.
    vQNT_vCircShift (&one, 3u, empty.data(), 0u);
    EXPECT_TRUE (empty.canariesIntact());
}
} // namespace
