/*
 * Checks a biquad cascade in two layers: the block kernel vBiquadProcess, run on each runnable
 * implementation, and the Biquad, Scalar and Vectorized classes that hold coefficients and state
 * around it. Callers give five normalised values per stage (b0, b1, b2, a1, a2); kernelLayout
 * turns them into six per stage with a 1 inserted, and each stage keeps two delay registers. The
 * kernel must give exact outputs on small binary-exact filters and match referenceCascade bit for
 * bit on long random runs, with state carried across blocks. The class tests cover stage-count
 * changes, capacity limits, copies, assignment, copyDelays and clear.
 */
#include "VectorTestSupport.h"

#include "vector/biquad/vQNT_biquad.h"

#include <cmath>
#include <limits>

using namespace corvane_test;
using vQNT_biquad::Biquad;
using vQNT_biquad::Scalar;
using vQNT_biquad::Vectorized;

namespace
{
/** Five normalised coefficients per stage, as setCoefficients takes them. */
using Rows = std::vector<double>;

/** The kernel layout (b0, b1, b2, 1, a1, a2 per stage) of normalised rows. */
template <typename T> std::vector<T> kernelLayout (const Rows& rows)
{
    // The loop condition k + 4 < size drops a trailing partial row. For example, {1, 0, 0, -1, 0}
    // becomes {1, 0, 0, 1, -1, 0}.
    std::vector<T> c;
    for (std::size_t k = 0; k + 4 < rows.size(); k += 5)
        for (double v : {rows[k], rows[k + 1], rows[k + 2], 1.0, rows[k + 3], rows[k + 4]})
            c.push_back (static_cast<T> (v));
    return c;
}

// One filter given as normalised rows, an input and the exact output expected from zeroed
// registers.
struct ResponseCase
{
    const char* name;
    Rows rows;
    std::vector<double> input, expected;
};

// Exact in binary, so every implementation and type must hit these values.
const ResponseCase responseCases[] = {
    {"integrator (a1 = -1 is subtracted)", {1, 0, 0, -1, 0}, {1, 0, 0, 0}, {1, 1, 1, 1}},
    {"one-pole halving", {0.5, 0, 0, -0.5, 0}, {1, 0, 0, 0}, {0.5, 0.25, 0.125, 0.0625}},
    {"one-sample delay", {0, 1, 0, 0, 0}, {1, 2, 3, 0}, {0, 1, 2, 3}},
    {"FIR 1 2 1", {1, 2, 1, 0, 0}, {1, 0, 0, 0, 0}, {1, 2, 1, 0, 0}},
    {"a2 = -1 resonator", {1, 0, 0, 0, -1}, {1, 0, 0, 0, 0}, {1, 0, 1, 0, 1}},
    {"two integrators make a ramp", {1, 0, 0, -1, 0, 1, 0, 0, -1, 0}, {1, 0, 0, 0}, {1, 2, 3, 4}},
    {"identity passes values", {1, 0, 0, 0, 0}, {3.5, -2, 1e-3, 7}, {3.5, -2, 1e-3, 7}},
};

// Runs each case in place from zeroed registers and compares with exact equality, so rounding must
// not differ anywhere. Worked example for the a2 = -1 resonator: y = x + s0, then s0 takes the old
// s1 and s1 becomes y, so y[n] = x[n] + y[n - 2], which gives 1, 0, 1, 0, 1 for an impulse.
template <typename T> void checkKernelResponses (const QNTSIMD& simd)
{
    for (const auto& c : responseCases)
    {
        SCOPED_TRACE (c.name);
        const auto coefficients = kernelLayout<T> (c.rows);
        // Five values per stage, so the ten-value ramp case runs two stages.
        const auto stages = static_cast<unsigned int> (c.rows.size() / 5);
        std::vector<T> delays (2 * stages, T (0));
        std::vector<T> samples (c.input.begin(), c.input.end());
        simd.vBiquadProcess (samples.data(), static_cast<unsigned int> (samples.size()), coefficients.data(),
                             delays.data(), stages);
        for (std::size_t i = 0; i < samples.size(); ++i)
            EXPECT_EQ (samples[i], static_cast<T> (c.expected[i])) << "sample " << i;
    }
}

TEST (vQNT_biquad, KernelResponsesOnEveryImplementation)
{
    // Both precisions run on each implementation the machine can execute.
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        const auto simd = makeImplementation (impl);
        checkKernelResponses<float> (*simd);
        checkKernelResponses<double> (*simd);
    }
}

TEST (vQNT_biquad, IdentityStageTurnsNegativeZeroPositive)
{
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        const auto coefficients = kernelLayout<float> ({1, 0, 0, 0, 0});
        float delays[2] = {0, 0};
        float samples[2] = {-0.0f, 2.0f};
        makeImplementation (impl)->vBiquadProcess (samples, 2, coefficients.data(), delays, 1);
        // y = 1 * (-0) + 0 is +0 in round-to-nearest, so the sign bit must clear. This only holds
        // if the kernel always adds the zero register and never passes the sample straight
        // through; sameBits sees the sign, which == would not.
        EXPECT_TRUE (sameBits (samples[0], 0.0f));
        EXPECT_EQ (samples[1], 2.0f);
    }
}

/** A stable 4-stage design with inexact coefficients: any change of operation order shows. */
const Rows fourStages{0.0200833656, 0.0401667312, 0.0200833656, -1.5610180758, 0.6413515381, 0.2929, -0.5858,
                      0.2929,       -0.3333,      0.1111,       1.1,           -1.7,         0.71,   -1.62,
                      0.7,          0.9,          0.3,          -0.2,          0.4,          0.25};

// Seeded uniform values in [-1, 1), so every call with the same seed gives the same block.
template <typename T> std::vector<T> noise (unsigned int count, unsigned int seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    std::vector<T> v (count);
    for (auto& x : v)
        x = static_cast<T> (dist (rng));
    return v;
}

template <typename T> std::vector<T> cascadeThroughHeldObject (const Implementation& impl, const std::vector<T>& input)
{
    // Selects the implementation for the held object through vQNT_vSSETestInit with the case's
    // level and fma flag before the cascade is built.
    EXPECT_TRUE (vQNT_vSSETestInit (impl.level, impl.fma));
    Vectorized<T> cascade (4);
    EXPECT_TRUE (cascade.setCoefficients (4, fourStages.data()));
    auto block = input;
    // Uneven blocks: the state must carry across calls.
    cascade.process (block.data(), 100);
    cascade.process (block.data() + 100, 1);
    // 100 + 1 + 414 = 515, the length of the input checkSameBitsEverywhere passes.
    cascade.process (block.data() + 101, 414);
    return block;
}

// The per-sample path stays unfused, so the unfused classes' block kernel gives its bits exactly.
// The fused classes agree with each other exactly and with the per-sample path within a bound.
template <typename T> void checkSameBitsEverywhere()
{
    const auto input = noise<T> (515, 99);
    std::vector<std::vector<T>> outputs, fusedOutputs;

    // The flag passed to runnableImplementations keeps the two groups apart, so only like outputs
    // are compared bit for bit.
    for (const auto& impl : runnableImplementations (false))
        outputs.push_back (cascadeThroughHeldObject (impl, input));
    for (const auto& impl : runnableImplementations (true))
        fusedOutputs.push_back (cascadeThroughHeldObject (impl, input));
    // Called once every held-object run is done, before the per-sample Scalar and Biquad paths
    // run.
    vQNT_wrapperReset();

    Scalar<T> scalar (4);
    Biquad<T> base (4);
    ASSERT_TRUE (scalar.setCoefficients (4, fourStages.data()));
    ASSERT_TRUE (base.setCoefficients (4, fourStages.data()));
    auto viaScalar = input;
    auto viaBase = input;
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        scalar.processSample (&viaScalar[i]);
        base.processSample (&viaBase[i]);
    }
    outputs.push_back (viaScalar);
    outputs.push_back (viaBase);

    // Every unfused output and both per-sample outputs are compared with the first set, so any one
    // that differs fails.
    for (std::size_t k = 1; k < outputs.size(); ++k)
        for (std::size_t i = 0; i < input.size(); ++i)
            ASSERT_TRUE (sameBits (outputs[k][i], outputs[0][i])) << "output set " << k << " sample " << i;

    T peak = 0;
    for (T v : viaScalar)
        peak = std::max (peak, std::abs (v));
    // Bound taken from the per-sample output's peak: for float, 1e-4 of the peak, for double
    // 1e-12.
    const T bound = (sizeof (T) == sizeof (float) ? T (1e-4) : T (1e-12)) * peak;
    for (std::size_t k = 0; k < fusedOutputs.size(); ++k)
        for (std::size_t i = 0; i < input.size(); ++i)
        {
            ASSERT_TRUE (sameBits (fusedOutputs[k][i], fusedOutputs[0][i])) << "fused set " << k << " sample " << i;
            ASSERT_LE (std::abs (fusedOutputs[k][i] - viaScalar[i]), bound) << "fused set " << k << " sample " << i;
        }
}

/** The recursion written out plainly, one sample through every stage, registers in memory: the
    reference any faster arrangement of the kernel has to match bit for bit. The fused classes round
    only y a2 by itself and fuse every other product into its sum.
*/
template <typename T>
void referenceCascade (T* samples, unsigned int count, const T* coefficients, T* delays, unsigned int numStages,
                       bool fused)
{
    if (fused)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            T x = samples[i];
            for (unsigned int k = 0; k < numStages; ++k)
            {
                // Stage k reads its six coefficients at 6k and its two registers at 2k.
                const T* c = coefficients + 6 * k;
                T* s = delays + 2 * k;
                const T y = std::fma (x, c[0], s[0]);
                // The new s0 is computed into a local from the old s1 before s[1] is overwritten.
                // Writing s[0] first would be harmless, but writing s[1] first would feed the new
                // value into s0.
                const T s1 = std::fma (-y, c[4], std::fma (x, c[1], s[1]));
                s[1] = std::fma (c[2], x, -(y * c[5]));
                s[0] = s1;
                x = y;
            }
            samples[i] = x;
        }
        return;
    }

    for (unsigned int i = 0; i < count; ++i)
    {
        T x = samples[i];
        for (unsigned int k = 0; k < numStages; ++k)
        {
            const T* c = coefficients + 6 * k;
            T* s = delays + 2 * k;
            // The parentheses fix the order of each addition and subtraction. A kernel that
            // regroups these terms rounds differently and fails the bit-for-bit comparison.
            const T y = (c[0] * x) + s[0];
            const T s1 = ((x * c[1]) + s[1]) - (c[4] * y);
            s[1] = (c[2] * x) - (c[5] * y);
            s[0] = s1;
            x = y;
        }
        samples[i] = x;
    }
}

/** numStages random stable sections in the kernel layout: poles inside the unit circle, any zeros. */
template <typename T> std::vector<T> randomSections (unsigned int numStages, std::mt19937& rng)
{
    // A pole pair at r e^(±iθ) gives a1 = -2 r cos θ and a2 = r², with r at most 0.995, so every
    // section is stable. For example, r = 0.5 and θ = π/2 give a1 ≈ 0 and a2 = 0.25. The numerator
    // values are drawn freely.
    std::uniform_real_distribution<double> unit (-1.0, 1.0), radius (0.1, 0.995), angle (0.0, 3.14159);
    std::vector<T> c;
    for (unsigned int k = 0; k < numStages; ++k)
    {
        const double r = radius (rng), theta = angle (rng);
        for (double v : {unit (rng), unit (rng), unit (rng), 1.0, -2.0 * r * std::cos (theta), r * r})
            c.push_back (static_cast<T> (v));
    }
    return c;
}

// One long run: the number of stages and the block lengths fed to the kernel in turn. Zero-length
// blocks are allowed.
struct LongRunCase
{
    const char* name;
    unsigned int numStages;
    std::vector<unsigned int> blocks; // consecutive calls; the state must carry across them
};

// Stage counts below, at and past the kernel's stage groups and their remainders; blocks of every
// size from empty to long.
const LongRunCase longRunCases[] = {
    {"1 stage, one long block", 1, {4099}},
    {"2 stages, uneven blocks", 2, {1, 0, 7, 512, 3, 2000, 1}},
    {"3 stages, one long block", 3, {3001}},
    {"4 stages, uneven blocks", 4, {513, 2, 1, 64, 2500}},
    {"5 stages, uneven blocks", 5, {17, 1000, 1, 1, 2000}},
    {"8 stages, one long block", 8, {2048}},
    {"9 stages, uneven blocks", 9, {3, 999, 0, 1100}},
    {"13 stages, uneven blocks", 13, {1, 2, 3, 1500}},
};

template <typename T> void checkLongRunsAgainstReference (const QNTSIMD& simd, bool fused)
{
    // One generator serves all cases in order, so each case's coefficients and data depend on the
    // draws of the cases before it. Changing or reordering the list changes them all.
    std::mt19937 rng (2024);
    for (const auto& c : longRunCases)
    {
        SCOPED_TRACE (c.name);
        const auto coefficients = randomSections<T> (c.numStages, rng);

        // A running filter: the kernel must start from the registers it is given.
        GuardedArray<T> delays (2 * c.numStages, 1);
        delays.fillRandom (rng, -0.5, 0.5);
        std::vector<T> expectedDelays (delays.data(), delays.data() + delays.count());

        // For the two-stage case, total = 1 + 0 + 7 + 512 + 3 + 2000 + 1 = 2524.
        unsigned int total = 0;
        for (auto n : c.blocks)
            total += n;
        GuardedArray<T> samples (total, 3);
        samples.fillRandom (rng);
        std::vector<T> expected (samples.data(), samples.data() + total);

        unsigned int start = 0;
        for (auto n : c.blocks)
        {
            // The kernel and the reference process the same block with their own copies of the
            // registers, so the state must match after every block, even an empty one.
            simd.vBiquadProcess (samples.data() + start, n, coefficients.data(), delays.data(), c.numStages);
            referenceCascade (expected.data() + start, n, coefficients.data(), expectedDelays.data(), c.numStages,
                              fused);
            start += n;

            for (unsigned int k = 0; k < 2 * c.numStages; ++k)
                ASSERT_TRUE (sameBits (delays[k], expectedDelays[k]))
                    << "register " << k << " after " << start << " samples: " << delays[k] << " vs "
                    << expectedDelays[k];
        }

        // Samples are compared only at the end, since each block's output already depended on the
        // registers checked above.
        for (unsigned int i = 0; i < total; ++i)
            ASSERT_TRUE (sameBits (samples[i], expected[i]))
                << "sample " << i << ": " << samples[i] << " vs " << expected[i];
        EXPECT_TRUE (samples.canariesIntact());
        EXPECT_TRUE (delays.canariesIntact());
    }
}

TEST (vQNT_biquad, LongRandomRunsMatchTheReferenceBitForBit)
{
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        const auto simd = makeImplementation (impl);
        // impl.fused selects the matching branch of referenceCascade.
        checkLongRunsAgainstReference<float> (*simd, impl.fused);
        checkLongRunsAgainstReference<double> (*simd, impl.fused);
    }
}

TEST (vQNT_biquad, SameBitsOnEveryImplementationAndPerSample)
{
    checkSameBitsEverywhere<float>();
    checkSameBitsEverywhere<double>();
}

// Until setCoefficients is called, a four-stage cascade has identity stages and zero registers, so
// block and per-sample processing leave data unchanged. getDelays writes eight zeros (two per
// stage), and the two trailing -1 show it writes no further.
TEST (vQNT_biquad, FreshCascadePassesDataThrough)
{
    Vectorized<float> cascade (4);
    auto block = noise<float> (37, 1);
    const auto original = block;
    cascade.process (block.data(), 37);
    EXPECT_EQ (block, original);

    auto sample = original[0];
    cascade.processSample (&sample);
    EXPECT_EQ (sample, original[0]);

    std::vector<float> dst (10, -1.0f);
    cascade.getDelays (dst.data());
    EXPECT_EQ (dst, (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, -1, -1}));
    EXPECT_EQ (cascade.getMaxDelayLength(), 8u);
    EXPECT_EQ (cascade.getDelayLength(), 0u);

    // Identity stages and zero registers from the start.
    ASSERT_EQ (cascade.coefficients.size(), 24u);
    for (unsigned int k = 0; k < 4; ++k)
        EXPECT_EQ (
            (std::vector<float> (cascade.coefficients.begin() + 6 * k, cascade.coefficients.begin() + 6 * k + 6)),
            (std::vector<float>{1, 0, 0, 1, 0, 0}));
    // Both the coefficient and register blocks must pass vQNT_isAligned.
    EXPECT_TRUE (vQNT_isAligned (cascade.coefficients.data()) && vQNT_isAligned (cascade.delays.data()));
}

/** A 4-stage double cascade whose eight registers are all non-zero. */
Vectorized<double> runningCascade()
{
    // 64 samples through the four fourStages sections leave all eight registers non-zero, which
    // the tests below rely on when they check which registers survive.
    Vectorized<double> cascade (4);
    EXPECT_TRUE (cascade.setCoefficients (4, fourStages.data()));
    auto block = noise<double> (64, 5);
    cascade.process (block.data(), 64);
    return cascade;
}

std::vector<double> registersOf (const Biquad<double>& cascade)
{
    return std::vector<double> (cascade.delays.begin(), cascade.delays.end());
}

// Going from four stages to two keeps the registers of stages 0 and 1 (indices 0 to 3) and zeroes
// those of stages 2 and 3. fourStages + 10 starts at the third row, so coefficients[4] (stage 0's
// a1) is fourStages[13], and the inserted 1 sits at index 3.
TEST (vQNT_biquad, StageCountChangeClearsOnlyTheStagesBeyondIt)
{
    auto cascade = runningCascade();
    const auto before = registersOf (cascade);
    for (double r : before)
        ASSERT_NE (r, 0.0);

    ASSERT_TRUE (cascade.setCoefficients (2, fourStages.data() + 10));
    auto after = registersOf (cascade);
    EXPECT_EQ (std::vector<double> (after.begin(), after.begin() + 4),
               std::vector<double> (before.begin(), before.begin() + 4));
    EXPECT_EQ (std::vector<double> (after.begin() + 4, after.end()), std::vector<double> (4, 0.0));
    EXPECT_EQ (cascade.numStages, 2u);
    EXPECT_EQ (cascade.coefficients[0], fourStages[10]);
    EXPECT_EQ (cascade.coefficients[3], 1.0);
    EXPECT_EQ (cascade.coefficients[4], fourStages[13]);
    // Stages 2 and 3 keep their old coefficients.
    EXPECT_EQ (cascade.coefficients[12], fourStages[10]);

    // The same count again only replaces coefficients: the state carries over.
    const Rows other{0.5, 0.1, 0.2, 0.3, 0.4, 0.6, 0.7, 0.8, 0.9, 0.05};
    // Index 6 is stage 1's b0, the sixth of the new values: 0.6.
    ASSERT_TRUE (cascade.setCoefficients (2, other.data()));
    EXPECT_EQ (registersOf (cascade), after);
    EXPECT_EQ (cascade.coefficients[6], 0.6);
}

TEST (vQNT_biquad, TooManyStagesAreRefused)
{
    auto cascade = runningCascade();
    const auto registers = registersOf (cascade);
    const std::vector<double> coefficients (cascade.coefficients.begin(), cascade.coefficients.end());

    Rows five (25, 0.25);
    // Five stages exceed the capacity of four, so the call returns false and changes nothing: the
    // count, the registers and the coefficients stay as they were.
    EXPECT_FALSE (cascade.setCoefficients (5, five.data()));
    EXPECT_EQ (cascade.numStages, 4u);
    EXPECT_EQ (registersOf (cascade), registers);
    EXPECT_EQ (std::vector<double> (cascade.coefficients.begin(), cascade.coefficients.end()), coefficients);

    // A default Scalar has no capacity: one stage is refused, and zero stages is accepted.
    Scalar<float> empty;
    EXPECT_FALSE (empty.setCoefficients (1, five.data()));
    EXPECT_TRUE (empty.setCoefficients (0, five.data()));
}

TEST (vQNT_biquad, FloatCoefficientsAreTheNearestFloats)
{
    Scalar<float> cascade (1);
    const Rows row{0.1, 1.0 / 3.0, -0.7, 1e-9, 2.0 / 3.0};
    ASSERT_TRUE (cascade.setCoefficients (1, row.data()));
    // Each double is rounded to the nearest float with 1 inserted at index 3, and a value as small
    // as 1e-9 is kept, not flushed.
    const std::vector<float> expected{0.1f, 1.0f / 3.0f, -0.7f, 1.0f, 1e-9f, 2.0f / 3.0f};
    EXPECT_EQ (std::vector<float> (cascade.coefficients.begin(), cascade.coefficients.end()), expected);
}

TEST (vQNT_biquad, GetDelaysWritesOnlyTheStagesInUse)
{
    auto cascade = runningCascade();
    // Cutting to three stages zeroes stage 3's registers. getDelays then writes six values and
    // leaves dst[6] and dst[7] at -1.
    ASSERT_TRUE (cascade.setCoefficients (3, fourStages.data()));
    std::vector<double> dst (8, -1.0);
    cascade.getDelays (dst.data());
    const auto registers = registersOf (cascade);
    EXPECT_EQ (std::vector<double> (dst.begin(), dst.begin() + 6),
               std::vector<double> (registers.begin(), registers.begin() + 6));
    EXPECT_EQ (dst[6], -1.0);
    EXPECT_EQ (dst[7], -1.0);
}

TEST (vQNT_biquad, CopiesCarryCoefficientsAndState)
{
    const auto source = runningCascade();
    // The copy gets its own register block: same values, different address.
    Vectorized<double> copy (source);
    EXPECT_EQ (copy.maxStages, 4u);
    EXPECT_EQ (copy.numStages, 4u);
    EXPECT_EQ (registersOf (copy), registersOf (source));
    EXPECT_NE (copy.delays.data(), source.delays.data());

    // The copy goes on exactly as the original would.
    auto a = noise<double> (50, 8);
    auto b = a;
    // source is const, so it is copied again. Both copies then run 50 samples and must give
    // identical outputs.
    auto original = source;
    original.process (a.data(), 50);
    copy.process (b.data(), 50);
    EXPECT_EQ (a, b);
}

TEST (vQNT_biquad, AssignmentTakesTheOtherCapacity)
{
    // Assigning a smaller cascade takes its capacity: two stages, so four registers and twelve
    // coefficients.
    auto smaller = Vectorized<double> (2);
    ASSERT_TRUE (smaller.setCoefficients (2, fourStages.data()));
    auto block = noise<double> (20, 4);
    smaller.process (block.data(), 20);

    auto target = runningCascade();
    target = smaller;
    EXPECT_EQ (target.maxStages, 2u);
    EXPECT_EQ (target.numStages, 2u);
    EXPECT_EQ (target.delays.size(), 4u);
    EXPECT_EQ (target.getMaxDelayLength(), 4u);
    EXPECT_EQ (target.coefficients.size(), 12u);
    EXPECT_EQ (registersOf (target), registersOf (smaller));

    // Equal capacities: no new block, and registers past the other's stages stay.
    auto equal = runningCascade();
    const auto block2 = equal.delays.data();
    const auto before = registersOf (equal);
    // oneStage is never run, so its stage 0 registers are zero. After assignment only the target's
    // first two registers change, and the same block address shows nothing was reallocated.
    Vectorized<double> oneStage (4);
    ASSERT_TRUE (oneStage.setCoefficients (1, fourStages.data()));
    equal = oneStage;
    EXPECT_EQ (equal.delays.data(), block2);
    EXPECT_EQ (equal.numStages, 1u);
    const auto after = registersOf (equal);
    EXPECT_EQ (after[0], 0.0);
    EXPECT_EQ (after[1], 0.0);
    EXPECT_EQ (std::vector<double> (after.begin() + 2, after.end()),
               std::vector<double> (before.begin() + 2, before.end()));
}

TEST (vQNT_biquad, CopyDelaysTakesOnlyWhatFits)
{
    const auto large = runningCascade(); // 4 stages in use, 8 registers
    const auto registers = registersOf (large);

    struct Case
    {
        const char* name;
        unsigned int capacity, stagesInUse;
        std::vector<double> expected;
    };
    // The number of registers taken follows the target's capacity, not its stages in use. The
    // equal-capacity case has one stage in use yet takes all eight. Zero capacity takes nothing.
    const Case cases[] = {
        {"smaller cascade takes the first registers", 2, 2, {registers[0], registers[1], registers[2], registers[3]}},
        {"one stage", 1, 1, {registers[0], registers[1]}},
        {"no capacity: nothing to write into", 0, 0, {}},
        {"equal capacity", 4, 1, registers},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Vectorized<double> target (c.capacity);
        // A zero-capacity target cannot take any stages, so setCoefficients is skipped.
        if (c.stagesInUse > 0)
        {
            ASSERT_TRUE (target.setCoefficients (c.stagesInUse, fourStages.data()));
        }
        auto block = noise<double> (16, 2);
        // Running 16 samples first gives the target its own state, so the test shows copyDelays
        // overwrites it.
        target.process (block.data(), 16);
        target.copyDelays (large);
        EXPECT_EQ (registersOf (target), c.expected);
    }

    // A larger target: the other's registers, zeros beyond them.
    Biquad<double> bigger (6);
    ASSERT_TRUE (bigger.setCoefficients (6, Rows (30, 0.1).data()));
    auto block = noise<double> (16, 3);
    bigger.process (block.data(), 16);
    Biquad<double> twoStages (4);
    ASSERT_TRUE (twoStages.setCoefficients (2, fourStages.data()));
    auto block2 = noise<double> (16, 6);
    twoStages.process (block2.data(), 16);
    bigger.copyDelays (twoStages);
    // The source has eight registers but only its first four (two stages in use) are copied. The
    // remaining eight of the target's twelve become zero.
    auto expected = registersOf (twoStages);
    expected.resize (4);
    expected.resize (12, 0.0);
    EXPECT_EQ (registersOf (bigger), expected);

    // A source with no stages in use gives zeros.
    bigger.copyDelays (Biquad<double> (9));
    EXPECT_EQ (registersOf (bigger), std::vector<double> (12, 0.0));
}

TEST (vQNT_biquad, FrontEndSkipsEmptyCascades)
{
    const auto coefficients = kernelLayout<double> ({1, 0, 0, -1, 0});
    std::vector<double> delays{5.0, 6.0};
    std::vector<double> samples{1, 0, 0};
    // With zero stages the call leaves both samples and registers as given, including the 5 and 6.
    vQNT_vBiquadProcess (samples.data(), 3, coefficients.data(), delays.data(), 0);
    EXPECT_EQ (samples, (std::vector<double>{1, 0, 0}));
    EXPECT_EQ (delays, (std::vector<double>{5.0, 6.0}));

    // The registers are reset first, because the 5 and 6 would otherwise feed into the
    // integrator's output.
    delays = {0.0, 0.0};
    vQNT_vBiquadProcess (samples.data(), 3, coefficients.data(), delays.data(), 1);
    EXPECT_EQ (samples, (std::vector<double>{1, 1, 1}));

    const auto coefficientsF = kernelLayout<float> ({0.5, 0, 0, -0.5, 0});
    std::vector<float> delaysF{0.0f, 0.0f}, samplesF{1, 0};
    // The float overload with one-pole halving gives 0.5 and then 0.25 from an impulse.
    vQNT_vBiquadProcess (samplesF.data(), 2, coefficientsF.data(), delaysF.data(), 1);
    EXPECT_EQ (samplesF, (std::vector<float>{0.5f, 0.25f}));
}

TEST (vQNT_biquad, ClearResetsTheState)
{
    auto cascade = runningCascade();
    // clear zeroes all eight registers, including those of stages that were in use.
    cascade.clear();
    EXPECT_EQ (registersOf (cascade), std::vector<double> (8, 0.0));
    // A default Biquad has no capacity, so clear has no registers to touch.
    Biquad<float> empty;
    empty.clear(); // nothing to clear, nothing to crash
    EXPECT_EQ (empty.getMaxDelayLength(), 0u);
}
} // namespace
