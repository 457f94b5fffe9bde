/*
 * Checks the table lookup kernels: vTabi reads a table at position x × scale + offset with linear
 * interpolation and clamping at both ends, and vTabiExtrp continues past the ends along the first
 * and last slopes. Reference models reproduce the main-loop and element-by-element formulas, both
 * plain and with fused multiply-adds, and checkSweep picks between them by where each element
 * falls in the block split. Further tests pin exact points of a tanh shaper table, extrapolation
 * on both sides, one-entry and empty calls, a table ending at an unreadable page, and the front
 * end's float and range forms.
 */
#include "vector/VectorTestSupport.h"

#include "vector/frontend/elementwise/vQNT_TableLookup.h"

#include <cmath>
#include <limits>
#include <sys/mman.h>
#include <unistd.h>

using namespace corvane_test;

namespace
{
/** The limiter's first waveshaping table: 2047 entries over inputs -4 ... 4. */
template <typename T> std::vector<T> shaperTable()
{
    std::vector<T> table (2047);
    for (unsigned int k = 0; k < table.size(); ++k)
        table[k] = static_cast<T> (std::tanh ((static_cast<double> (k) - 1023.0) / 255.75));
    return table;
}

// Entry k of shaperTable holds tanh ((k - 1023) / 255.75), so entry 0 is tanh (-4), entry 1023 is
// 0 and entry 2046 is tanh (4). The position 255.75 x + 1023 therefore sends x = -4 to 0 and x = 4
// to 2046.
constexpr double shaperScale = 255.75;
constexpr double shaperOffset = 1023.0;

/** The stated results at position p: the main loop's and the element-by-element arrangement. */
template <typename T> T tabiModel (const std::vector<T>& t, T p, bool mainLoop)
{
    // In the main loop a NaN position reads entry 0 and every other position is clamped to [0,
    // last]. At last the entry is returned alone, so t[i + 1] is never read. The tail tests p < 0
    // and p < last instead, so a NaN fails both tests and reads the last entry. Its interior
    // blends (1 - f) t[q] + f t[q + 1], which can round differently from t[q] + f (t[q + 1] -
    // t[q]).
    const T last = static_cast<T> (t.size() - 1);
    if (mainLoop)
    {
        const T c = std::isnan (p) ? T (0) : std::min (std::max (p, T (0)), last);
        const auto i = static_cast<std::size_t> (std::trunc (c));
        if (i == t.size() - 1)
            return t[i];
        const T f = c - std::trunc (c);
        return t[i] + f * (t[i + 1] - t[i]);
    }
    if (p < T (0))
        return t[0];
    if (p < last)
    {
        const auto q = static_cast<std::size_t> (std::trunc (p));
        const T f = p - std::trunc (p);
        return (T (1) - f) * t[q] + f * t[q + 1];
    }
    return t.back();
}

template <typename T> T extrpModel (const std::vector<T>& t, T p, bool mainLoop)
{
    // In the main loop, below is the negative amount by which p lies under 0 and above is the
    // amount by which it lies over last; both are 0 inside the table. They add the first and last
    // slopes' continuation to the clamped lookup. For table {1, 3, 4, 10} at p = 5: c = 3 and
    // above = 2, giving 10 + 2 × 6 = 22. A NaN stays NaN here, and the tail gives NaN too by
    // reaching its last branch.
    const T last = static_cast<T> (t.size() - 1);
    const T firstSlope = t[1] - t[0];
    const T lastSlope = t.back() - t[t.size() - 2];
    if (mainLoop)
    {
        if (std::isnan (p))
            return p;
        const T below = p - std::max (p, T (0));
        const T above = p - std::min (p, last);
        const T c = std::min (std::max (p, T (0)), last);
        const auto i = static_cast<std::size_t> (std::trunc (c));
        const T interpolation = i == t.size() - 1 ? T (0) : (c - std::trunc (c)) * (t[i + 1] - t[i]);
        return (t[i] + (below * firstSlope + above * lastSlope)) + interpolation;
    }
    if (p < T (0))
        return p * firstSlope + t[0];
    if (p < last)
        return tabiModel (t, p, false);
    return lastSlope * (p - last) + t.back();
}

/** The fused implementations' results at position p = fma (x, scale, offset): each fused step of the
    main loop's and of the element-by-element arrangement written with std::fma.
*/
template <typename T> T fusedTabiModel (const std::vector<T>& t, T p, bool mainLoop)
{
    // Follows the same branches as tabiModel, but each multiply-add rounds once through std::fma.
    // The main loop computes fma (f, t[i + 1] - t[i], t[i]); the tail computes fma (1 - f, t[q], f
    // t[q + 1]), with f t[q + 1] rounded on its own first.
    const T last = static_cast<T> (t.size() - 1);
    if (mainLoop)
    {
        const T c = std::isnan (p) ? T (0) : std::min (std::max (p, T (0)), last);
        const auto i = static_cast<std::size_t> (std::trunc (c));
        if (i == t.size() - 1)
            return t[i];
        return std::fma (c - std::trunc (c), t[i + 1] - t[i], t[i]);
    }
    if (p < T (0))
        return t[0];
    if (p < last)
    {
        const auto q = static_cast<std::size_t> (std::trunc (p));
        const T f = p - std::trunc (p);
        return std::fma (T (1) - f, t[q], f * t[q + 1]);
    }
    return t.back();
}

template <typename T> T fusedExtrpModel (const std::vector<T>& t, T p, bool mainLoop)
{
    const T last = static_cast<T> (t.size() - 1);
    const T firstSlope = t[1] - t[0];
    const T lastSlope = t.back() - t[t.size() - 2];
    if (mainLoop)
    {
        if (std::isnan (p))
            return p;
        // These comparisons would send a NaN to 0, so the early return above is what keeps it NaN.
        const T low = p > T (0) ? p : T (0);
        const T c = low < last ? low : last;
        const auto i = static_cast<std::size_t> (std::trunc (c));
        // The slope continuation is a single fma that adds the last slope's share to the
        // separately rounded first-slope product. It is then added to t[i] before the final
        // interpolation fma, a rounding order that differs from extrpModel's.
        const T extension = std::fma (lastSlope, p - (p < last ? p : last), firstSlope * (p - low));
        const T s = t[i] + extension;
        return i == t.size() - 1 ? s : std::fma (c - std::trunc (c), t[i + 1] - t[i], s);
    }
    if (p < T (0))
        return std::fma (p, firstSlope, t[0]);
    if (p < last)
        return fusedTabiModel (t, p, false);
    return std::fma (p - last, lastSlope, t.back());
}

// Accepts identical bits, or any two NaNs regardless of their sign and payload.
bool sameValue (double a, double b) { return sameBits (a, b) || (std::isnan (a) && std::isnan (b)); }
bool sameValue (float a, float b) { return sameBits (a, b) || (std::isnan (a) && std::isnan (b)); }

template <typename T> void checkSweep (const Implementation& impl)
{
    const auto simd = makeImplementation (impl);
    const unsigned int lanes = lanesOf<T> (impl);
    // Four vectors a block, except for the AVX-512 class: 32 elements in both types.
    const unsigned int step = foldsWideLanes (impl) ? 32 : 4 * lanes;
    const auto table = shaperTable<T>();
    const T scale = T (shaperScale), offset = T (shaperOffset);
    // The seed is fixed, so every run draws the same inputs.
    std::mt19937 rng (31);

    for (unsigned int count : interestingCounts (lanes, step))
        for (unsigned int offsetElements : {0u, 1u})
            for (bool inPlace : {false, true})
            {
                SCOPED_TRACE (testing::Message() << impl.name << " count " << count << " offset " << offsetElements
                                                 << " in place " << inPlace);
                GuardedArray<T> x (count, offsetElements), out (count, offsetElements);
                // Inputs from -5 to 5 reach positions below 0 and above 2046, so both clamps and
                // both extrapolations are exercised.
                x.fillRandom (rng, -5.0, 5.0);
                // Specials spread over the main loop and the tail.
                const T specials[] = {std::numeric_limits<T>::quiet_NaN(),
                                      std::numeric_limits<T>::infinity(),
                                      -std::numeric_limits<T>::infinity(),
                                      T (0),
                                      T (4),
                                      T (-4)};
                // The multiplier 7919 scatters the six specials over the array modulo count. In
                // short arrays two positions can coincide, and a later special then overwrites an
                // earlier one.
                for (unsigned int k = 0; k < 6 && k < count; ++k)
                    x[(k * 7919u) % count] = specials[k];
                // The last element is forced to NaN, the case where the main-loop rule and the
                // tail rule read different entries.
                if (count > 0)
                    x[count - 1] = std::numeric_limits<T>::quiet_NaN();

                const std::vector<T> x0 (x.data(), x.data() + count);
                // Elements below mainLoop, the largest multiple of step not above count, are
                // checked against the main-loop rule and the rest against the tail rule. For
                // example, count 37 with step 16 gives 32 main-loop elements and 5 tail elements.
                const unsigned int mainLoop = count - count % step;

                T* target = inPlace ? x.data() : out.data();
                simd->vTabi (x.data(), scale, offset, table.data(), 2047, target, count);
                // Fused implementations are modelled from the position std::fma (x, scale,
                // offset), and unfused ones from scale * x + offset.
                for (unsigned int i = 0; i < count; ++i)
                    ASSERT_TRUE (sameValue (
                        target[i], impl.fused ? fusedTabiModel (table, std::fma (x0[i], scale, offset), i < mainLoop)
                                              : tabiModel (table, scale * x0[i] + offset, i < mainLoop)))
                        << "vTabi element " << i << " x " << x0[i];

                // When run in place, vTabi overwrote x, so the saved inputs are restored before
                // vTabiExtrp runs.
                std::copy (x0.begin(), x0.end(), x.data());
                simd->vTabiExtrp (x.data(), scale, offset, table.data(), 2047, target, count);
                for (unsigned int i = 0; i < count; ++i)
                    ASSERT_TRUE (sameValue (
                        target[i], impl.fused ? fusedExtrpModel (table, std::fma (x0[i], scale, offset), i < mainLoop)
                                              : extrpModel (table, scale * x0[i] + offset, i < mainLoop)))
                        << "vTabiExtrp element " << i << " x " << x0[i];

                EXPECT_TRUE (x.canariesIntact() && out.canariesIntact());
            }
}

TEST (TableLookupKernels, MainLoopAndTailFormulasOnEveryPath)
{
    for (const auto& impl : runnableImplementations())
    {
        checkSweep<float> (impl);
        checkSweep<double> (impl);
    }
}

template <typename T> void checkShaperPoints (const Implementation& impl)
{
    const auto simd = makeImplementation (impl);
    const auto table = shaperTable<T>();
    const T nan = std::numeric_limits<T>::quiet_NaN();
    const T inf = std::numeric_limits<T>::infinity();
    struct Case
    {
        T x;
        T mainLoop, tail; // expected from the vector path and from the element-by-element path
    };
    // x = 5 clamps to entry 2046. NaN reads entry 0 in the block but entry 2046 when alone. x =
    // 0.5 lands at position 0.5 × 255.75 + 1023 = 1150.875, so the block uses f = 0.875 and the
    // single element uses weights 0.125 and 0.875.
    const Case cases[] = {
        {T (-4), table[0], table[0]},
        {T (4), table[2046], table[2046]},
        {T (5), table[2046], table[2046]},
        {T (-5), table[0], table[0]},
        {T (0), table[1023], table[1023]},
        {T (0.5), table[1150] + T (0.875) * (table[1151] - table[1150]),
         T (0.125) * table[1150] + T (0.875) * table[1151]}, // position 1150.875
        {nan, table[0], table[2046]},
        {inf, table[2046], table[2046]},
        {-inf, table[0], table[0]},
    };
    // 64 values fill whole steps on both implementations; a single value is all tail.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << impl.name << " x " << c.x);
        std::vector<T> block (64, c.x), single (1, c.x);
        simd->vTabi (block.data(), T (shaperScale), T (shaperOffset), table.data(), 2047, block.data(), 64);
        simd->vTabi (single.data(), T (shaperScale), T (shaperOffset), table.data(), 2047, single.data(), 1);
        for (unsigned int i = 0; i < 64; ++i)
            ASSERT_TRUE (sameBits (block[i], c.mainLoop)) << "element " << i;
        EXPECT_TRUE (sameBits (single[0], c.tail));
    }
}

TEST (TableLookupKernels, LimiterShaperTablePoints)
{
    for (const auto& impl : runnableImplementations())
    {
        checkShaperPoints<float> (impl);
        checkShaperPoints<double> (impl);
    }
}

TEST (TableLookupKernels, ExtrapolationBeyondBothEnds)
{
    const std::vector<double> table{1, 3, 4, 10}; // slopes 2 at the start, 6 at the end
    struct Case
    {
        double position, expected;
    };
    const Case cases[] = {
        {5.0, 22.0},  // last + 2: 10 + 2 * 6
        {-2.0, -3.0}, // 1 - 2 * 2
        {1.0, 3.0},   // a whole position inside reads its entry
        {3.0, 10.0},  {0.0, 1.0},
    };
    for (const auto& impl : runnableImplementations())
    {
        const auto simd = makeImplementation (impl);
        // Count 1 goes entirely to the tail and 64 fills whole blocks, so both forms must give the
        // same exact result. The float pass copies the table and positions and expects the same
        // values, all of which are exact in float.
        for (const auto& c : cases)
            for (unsigned int count : {1u, 64u})
            {
                SCOPED_TRACE (testing::Message() << impl.name << " position " << c.position << " count " << count);
                std::vector<double> x (count, c.position), out (count);
                simd->vTabiExtrp (x.data(), 1.0, 0.0, table.data(), 4, out.data(), count);
                EXPECT_EQ (out, std::vector<double> (count, c.expected));
                std::vector<float> xf (count, float (c.position)), outf (count), tablef (table.begin(), table.end());
                simd->vTabiExtrp (xf.data(), 1.0f, 0.0f, tablef.data(), 4, outf.data(), count);
                EXPECT_EQ (outf, std::vector<float> (count, float (c.expected)));
            }
    }
}

TEST (TableLookupKernels, OneEntryAndNoElements)
{
    const double only = 7.5;
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        const auto simd = makeImplementation (impl);
        // Seventeen positions, including negative ones, ones beyond the end and a NaN, are looked
        // up in place. With one entry, every rule must read that entry.
        std::vector<double> x{-3.0, 0.0, 0.2, 9.0, std::nan (""), 1.0, 2.0, 3.0, 4.0,
                              5.0,  6.0, 7.0, 8.0, 9.0,           1.0, 2.0, 3.0};
        const auto n = static_cast<unsigned int> (x.size());
        simd->vTabi (x.data(), 1.0, 0.0, &only, 1, x.data(), n);
        EXPECT_EQ (x, std::vector<double> (n, 7.5));

        // A zero count with a zero-length guarded destination: neither kernel may write anything.
        GuardedArray<double> none (0);
        const double table[] = {1.0, 2.0};
        simd->vTabi (x.data(), 1.0, 0.0, table, 2, none.data(), 0);
        simd->vTabiExtrp (x.data(), 1.0, 0.0, table, 2, none.data(), 0);
        EXPECT_TRUE (none.canariesIntact());
    }
}

TEST (TableLookupFrontEnd, FloatFormUsesTheElementRuleEverywhere)
{
    const auto table = shaperTable<float>();
    std::mt19937 rng (41);
    GuardedArray<float> x (100), out (100);
    x.fillRandom (rng, -5.0, 5.0);
    x[3] = std::numeric_limits<float>::quiet_NaN(); // the last entry, never a wild index
    x[50] = std::numeric_limits<float>::quiet_NaN();
    x[70] = std::numeric_limits<float>::infinity();

    // The front end's float vTabi must match, element by element, an unfused kernel called on one
    // element at a time, which follows the tail rule. So the NaN at element 3 must read entry
    // 2046, where a main loop would read entry 0.
    vQNT_vTabi (x.data(), 255.75f, 1023.0f, table.data(), 2047, out.data(), 100);
    // An unfused kernel on a single element takes the same element-by-element rule (a fused class
    // fuses its steps, so it is no reference for this form).
    const auto unfused = makeImplementation (runnableImplementations (false).back());
    for (unsigned int i = 0; i < 100; ++i)
    {
        float single = 0;
        unfused->vTabi (x.data() + i, 255.75f, 1023.0f, table.data(), 2047, &single, 1);
        ASSERT_TRUE (sameBits (out[i], single)) << "element " << i;
    }
    EXPECT_TRUE (sameBits (out[3], table[2046]));
    EXPECT_TRUE (out.canariesIntact());

    // In place gives the same.
    std::vector<float> inPlace (x.data(), x.data() + 100);
    vQNT_vTabi (inPlace.data(), 255.75f, 1023.0f, table.data(), 2047, inPlace.data(), 100);
    for (unsigned int i = 0; i < 100; ++i)
        ASSERT_TRUE (sameBits (inPlace[i], out[i])) << "element " << i;
}

TEST (TableLookupFrontEnd, RangeFormsMapTheInputRangeOntoThePositions)
{
    const auto tableD = shaperTable<double>();
    const auto tableF = shaperTable<float>();
    std::mt19937 rng (43);
    GuardedArray<double> x (77);
    x.fillRandom (rng, -6.0, 6.0);
    std::vector<float> xf (x.data(), x.data() + 77);

    // {-4, 4} onto {0, 2046}: scale 255.75 and offset 1023, both exact.
    struct Case
    {
        const char* name;
        bool extrapolate;
    };
    const Case cases[] = {{"vTabi", false}, {"vTabiExtrp", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<double> viaRange (77), viaScale (77);
        std::vector<float> viaRangeF (77), viaScaleF (77);
        if (c.extrapolate)
        {
            vQNT_vTabiExtrp (x.data(), QNTRange<double>{-4, 4}, QNTRange<double>{0, 2046}, tableD.data(), 2047,
                             viaRange.data(), 77);
            vQNT_simd->vTabiExtrp (x.data(), 255.75, 1023.0, tableD.data(), 2047, viaScale.data(), 77);
            vQNT_vTabiExtrp (xf.data(), QNTRange<float>{-4, 4}, QNTRange<float>{0, 2046}, tableF.data(), 2047,
                             viaRangeF.data(), 77);
            vQNT_simd->vTabiExtrp (xf.data(), 255.75f, 1023.0f, tableF.data(), 2047, viaScaleF.data(), 77);
        }
        else
        {
            vQNT_vTabi (x.data(), QNTRange<double>{-4, 4}, QNTRange<double>{0, 2046}, tableD.data(), 2047,
                        viaRange.data(), 77);
            vQNT_vTabi (x.data(), 255.75, 1023.0, tableD.data(), 2047, viaScale.data(), 77);
            vQNT_vTabi (xf.data(), QNTRange<float>{-4, 4}, QNTRange<float>{0, 2046}, tableF.data(), 2047,
                        viaRangeF.data(), 77);
            vQNT_vTabi (xf.data(), 255.75f, 1023.0f, tableF.data(), 2047, viaScaleF.data(), 77);
        }
        // The range form must give exactly what the scale form gives, because 2046 / 8 = 255.75
        // and 0 - (-4) × 255.75 = 1023 are both exact.
        EXPECT_EQ (viaRange, viaScale);
        EXPECT_EQ (viaRangeF, viaScaleF);
    }

    // in.min lands on pos.min although neither the scale nor in.min is exact in binary.
    const std::vector<double> ramp{0.0, 1.0, 2.0};
    const double in = 0.1;
    double out = -1.0;
    // The scale 2 / 0.6 and the input 0.1 are both rounded, so a position just above 0 would give
    // a small nonzero result. EXPECT_EQ requires ramp[0] exactly.
    vQNT_vTabi (&in, QNTRange<double>{0.1, 0.7}, QNTRange<double>{0, 2}, ramp.data(), 3, &out, 1);
    EXPECT_EQ (out, 0.0);
}
// The table's last entry just before an unreadable page: positions at and above the top must read
// nothing past it, in the body (gathers on the AVX-512 class, pair loads on the 256-bit classes'
// doubles) and in the tail. 67 elements put 64 in the body of every class and 3 in its tail. A table
// of one entry reads that entry everywhere.
template <typename T> void checkLastEntryBeforeUnreadablePage (unsigned int entries)
{
    // Maps two private anonymous pages and makes the second inaccessible. The table is placed so
    // that its last entry ends exactly at that page, so any read past the end faults.
    const auto page = static_cast<std::size_t> (sysconf (_SC_PAGESIZE));
    void* mapping = mmap (nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE (mapping, MAP_FAILED);
    char* guard = static_cast<char*> (mapping) + page;
    ASSERT_EQ (mprotect (guard, page, PROT_NONE), 0);
    T* table = reinterpret_cast<T*> (guard) - entries;
    // Entry k holds 0.5 (k + 64 - entries). With 64 entries that is k / 2, and a single entry also
    // holds 31.5, so the top value is 31.5 in every case.
    for (unsigned int k = 0; k < entries; ++k)
        table[k] = T (0.5) * static_cast<T> (k + 64 - entries);

    // Position = x (scale 1, offset 0); with 64 entries the top is 63, where the table holds 31.5.
    // Exact values.
    struct Case
    {
        T x;
        T tabi;
        T extrapolated;
        bool checkExtrapolated;
    };
    const T inf = std::numeric_limits<T>::infinity();
    // x = 63.5 extrapolates half a position at slope 0.5 to 31.75, x = 1000 extrapolates to 31.5 +
    // 0.5 × 937 = 500, and x = 62.5 interpolates to 31.25.
    const Case wide[] = {{T (63), T (31.5), T (31.5), true},
                         {T (63.5), T (31.5), T (31.75), true},
                         {T (62.5), T (31.25), T (31.25), true},
                         {T (1000), T (31.5), T (500), true},
                         {inf, T (31.5), T (0), false}}; // an infinite position's continuation differs by class
    // With one entry every position reads that entry; extrapolation is not checked for it.
    const Case single[] = {
        {T (0), T (31.5), T (0), false}, {T (5), T (31.5), T (0), false}, {inf, T (31.5), T (0), false}};
    constexpr unsigned int count = 67;
    for (const auto& impl : runnableImplementations())
    {
        const auto simd = makeImplementation (impl);
        for (const auto& c : entries == 1 ? std::vector<Case> (std::begin (single), std::end (single))
                                          : std::vector<Case> (std::begin (wide), std::end (wide)))
        {
            SCOPED_TRACE (testing::Message() << impl.name << " entries " << entries << " x " << c.x);
            GuardedArray<T> x (count), y (count);
            for (unsigned int i = 0; i < count; ++i)
                x[i] = c.x;
            simd->vTabi (x.data(), T (1), T (0), table, entries, y.data(), count);
            for (unsigned int i = 0; i < count; ++i)
                ASSERT_EQ (y[i], c.tabi) << "vTabi element " << i;
            if (c.checkExtrapolated)
            {
                simd->vTabiExtrp (x.data(), T (1), T (0), table, entries, y.data(), count);
                for (unsigned int i = 0; i < count; ++i)
                    ASSERT_EQ (y[i], c.extrapolated) << "vTabiExtrp element " << i;
            }
        }
    }
    munmap (mapping, 2 * page);
}

TEST (TableLookupKernels, LastEntryBeforeAnUnreadablePage)
{
    for (unsigned int entries : {64u, 1u})
    {
        checkLastEntryBeforeUnreadablePage<float> (entries);
        checkLastEntryBeforeUnreadablePage<double> (entries);
    }
}

// A NaN position reads entry 0 in the body and the last entry in the tail, so it shows where the
// double split lies: 16 elements are one block of the 256-bit fused classes but below the AVX-512
// class's block of 32.
TEST (TableLookupKernels, NaNShowsTheDoubleBlock)
{
    const std::vector<double> table{1.0, 2.0, 3.0, 4.0};
    for (const auto& impl : runnableImplementations (true))
        for (unsigned int count : {16u, 32u})
        {
            SCOPED_TRACE (testing::Message() << impl.name << " count " << count);
            // block is the same split as in checkSweep. y[0] is NaN: it reads entry 0 (value 1)
            // when it lies in a block and the last entry 4 when count is below the block, while
            // y[1] at position 0.5 blends 1 and 2 to 1.5 either way. A block of 16 reads 1 at both
            // counts; a block of 32 reads 4 at count 16.
            const unsigned int block = foldsWideLanes (impl) ? 32 : 4 * lanesOf<double> (impl);
            std::vector<double> x (count, 0.5), y (count);
            x[0] = std::numeric_limits<double>::quiet_NaN();
            makeImplementation (impl)->vTabi (x.data(), 1.0, 0.0, table.data(), 4, y.data(), count);
            EXPECT_EQ (y[0], count >= block ? 1.0 : 4.0);
            EXPECT_EQ (y[1], 1.5);
        }
}
} // namespace
