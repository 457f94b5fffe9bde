/*
 * Steps the gain recursion for up to four lanes held as two pairs of SSE registers, taking the
 * four-lane form's steps in the same order. runSSE41 builds the pairs, with unused lanes copying
 * lane 0, and picks how many pairs run. runPairs then advances every pair one sample at a time and
 * writes each lane's curve. Afterwards the final state and the lowest value reached are stored
 * back into each used lane.
 */
#include "product/QNTExpSSE41.h"
#include "product/QNTGainRecursion.h"

#include <limits>

namespace
{
using Lane = QNTGainRecursion::Lane;
using Shared = QNTGainRecursion::Shared;

/** Two passes in the two lanes of one register: the four-lane form's steps with the same operands. */
struct Pair
{
    const double* peakDb[2];
    const double* peak[2];
    const double* mean[2];
    double* curve[2];
    // Per-lane constants and the running state, one lane in each half of a register.
    __m128d attackFactor, releaseScaled, releaseFloor, current, lowest;

    Pair (const Lane& a, const Lane& b)
        : peakDb { a.peakDb, b.peakDb }, peak { a.peak, b.peak }, mean { a.mean, b.mean }, curve { a.curve, b.curve },
          attackFactor (_mm_setr_pd (a.attackFactor, b.attackFactor)),
          releaseScaled (_mm_setr_pd (a.releaseScaled, b.releaseScaled)),
          releaseFloor (_mm_setr_pd (a.releaseFloorMs, b.releaseFloorMs)), current (_mm_setr_pd (a.state, b.state)),
          lowest (_mm_set1_pd (std::numeric_limits<double>::infinity()))
    {
    }
};

// Both pairs step in one loop: each pass waits on its own previous output, so two independent
// chains keep the arithmetic units busier than one.
template <unsigned numPairs>
void runPairs (Pair (&pairs)[2], const Shared& shared, unsigned n) noexcept
{
    const __m128d ceiling = _mm_set1_pd (QNTGainRecursion::ceilingDb);
    const __m128d ratio = _mm_set1_pd (shared.ratioFactor);
    const __m128d zero = _mm_setzero_pd();
    const __m128d signBit = _mm_set1_pd (-0.0);
    const __m128d attackShortening = _mm_set1_pd (QNTGainRecursion::lnOf085);
    const __m128d lt = _mm_set1_pd (shared.lt);
    const bool depthMatters = shared.lt != 0.0;
    const __m128d k = _mm_set1_pd (shared.k);
    const __m128d crestFloor = _mm_set1_pd (0.25);
    const __m128d one = _mm_set1_pd (1.0);
    const __m128d crestGuard = _mm_set1_pd (0.0001);
    const __m128d toNeper = _mm_set1_pd (QNTGainRecursion::decibelsToNeper);

    for (unsigned i = 0; i < n; ++i)
    {
        // The boost is the same for every lane, so it is loaded once per sample rather than once
        // per pair.
        const __m128d boost = _mm_set1_pd (shared.boostMs[i]);

        for (unsigned p = 0; p < numPairs; ++p)
        {
            Pair& pair = pairs[p];
            const __m128d level = _mm_setr_pd (pair.peakDb[0][i], pair.peakDb[1][i]);
            const __m128d over = _mm_cmpgt_pd (level, ceiling);
            // The mask zeroes the target wherever the level is not above the ceiling. Otherwise
            // the target is (ceiling − level) × ratio.
            const __m128d target = _mm_and_pd (over, _mm_mul_pd (_mm_sub_pd (ceiling, level), ratio));
            const __m128d excess = _mm_sub_pd (pair.current, target);
            // A positive excess means the state lies above its target, which selects the attack
            // branch.
            const __m128d attacking = _mm_cmpgt_pd (excess, zero);

            __m128d power = one;

            // When no lane attacks and lt is 0, the release ignores depth, so power stays 1 and
            // the exponential is skipped.
            if (depthMatters || _mm_movemask_pd (attacking) != 0)
            {
                // Flipping the sign bit gives −excess, so this argument is −excess × lt.
                const __m128d depthArgument = _mm_mul_pd (_mm_xor_pd (excess, signBit), lt);
                power = qntExp2 (_mm_blendv_pd (depthArgument, _mm_mul_pd (attackShortening, excess), attacking));
            }

            const __m128d attackMs = _mm_mul_pd (power, pair.attackFactor);

            const __m128d peak = _mm_setr_pd (pair.peak[0][i], pair.peak[1][i]);
            const __m128d mean = _mm_setr_pd (pair.mean[0][i], pair.mean[1][i]);
            __m128d crest = _mm_div_pd (mean, _mm_add_pd (peak, crestGuard));
            // Clamps the crest to 0.25 … 1. A NaN fails the compare and also takes the floor.
            // Example: mean 0.1 and peak 0.9999 give 0.1, which is raised to 0.25.
            crest = _mm_blendv_pd (crestFloor, _mm_min_pd (one, crest), _mm_cmpgt_pd (crest, crestFloor));

            const __m128d depth = depthMatters ? power : one;
            __m128d releaseMs = _mm_max_pd (pair.releaseFloor, _mm_mul_pd (depth, pair.releaseScaled));
            // The release is scaled by the crest squared, then the boost is added. A crest of 0.5
            // quarters it.
            releaseMs = _mm_add_pd (_mm_mul_pd (_mm_mul_pd (releaseMs, crest), crest), boost);

            const __m128d timeMs = _mm_blendv_pd (releaseMs, attackMs, attacking);
            // The coefficient is exp (k / time). The new state is target + coefficient × excess.
            const __m128d coefficient = qntExp2 (_mm_div_pd (k, timeMs));
            const __m128d moved = _mm_add_pd (_mm_mul_pd (coefficient, excess), target);

            pair.current = _mm_blendv_pd (moved, target, _mm_cmpeq_pd (excess, zero));
            pair.lowest = _mm_min_pd (pair.current, pair.lowest);

            // With toGain set, the dB state is written as a linear gain, exp (dB ×
            // decibelsToNeper).
            const __m128d written = shared.toGain ? qntExp2 (_mm_mul_pd (pair.current, toNeper)) : pair.current;
            // A lane that repeats lane 0 computes lane 0's very values, so the order of these
            // stores cannot change what stays.
            _mm_storeh_pd (pair.curve[1] + i, written);
            _mm_storel_pd (pair.curve[0] + i, written);
        }
    }
}
} // namespace

void QNTGainRecursion::runSSE41 (Lane* lanes, unsigned numLanes, const Shared& shared, unsigned n) noexcept
{
    if (numLanes == 0)
        return;

    // Unused lanes repeat lane 0; with two lanes or fewer the second pair is not needed at all.
    const auto source = [&] (unsigned r) -> const Lane& { return lanes[r < numLanes ? r : 0]; };
    // The second pair is always built, but with two lanes or fewer its sources are all lane 0 and
    // it is not run.
    Pair pairs[2] = { Pair (source (0), source (1)), Pair (source (2), source (3)) };

    if (numLanes > 2)
        runPairs<2> (pairs, shared, n);
    else
        runPairs<1> (pairs, shared, n);

    for (unsigned r = 0; r < numLanes; ++r)
    {
        alignas (16) double states[2];
        alignas (16) double lows[2];
        // Lane r sits in pair r / 2, at half r % 2.
        _mm_store_pd (states, pairs[r / 2].current);
        _mm_store_pd (lows, pairs[r / 2].lowest);
        lanes[r].state = states[r % 2];
        lanes[r].lowest = lows[r % 2];
    }
}
