#include "product/gain/QNTExpSSE41.h"
#include "product/gain/QNTGainRecursion.h"

#include <algorithm>
#include <limits>

namespace
{
using Lane = QNTGainRecursion::Lane;
using Shared = QNTGainRecursion::Shared;

// Samples per chunk: the statistics of a chunk are gathered into lane order before its steps and
// its states converted and spread to the curves after them, in buffers that stay in the first-level cache.
constexpr unsigned chunk = 64;

/** The stage's target in dB: the same operations whether the lanes hold two passes or two samples. */
inline __m128d targetOf (__m128d level, __m128d ratio) noexcept
{
    const __m128d ceiling = _mm_set1_pd (QNTGainRecursion::ceilingDb);
    return _mm_and_pd (_mm_cmpgt_pd (level, ceiling), _mm_mul_pd (_mm_sub_pd (ceiling, level), ratio));
}

/** The crest factor clamped to 0.25 … 1, 0.25 also for NaN: min_pd (1, c) picks what std::min (c, 1.0)
    picks, and max_pd returns its second operand, 0.25, for NaN.
*/
inline __m128d crestOf (__m128d mean, __m128d peak) noexcept
{
    const __m128d crest = _mm_div_pd (mean, _mm_add_pd (peak, _mm_set1_pd (0.0001)));
    return _mm_max_pd (_mm_min_pd (_mm_set1_pd (1.0), crest), _mm_set1_pd (0.25));
}

/** Two passes in the two lanes of one register, with their targets, crest factors and states of
    the current chunk in lane order (entry 2 i + r is lane r's value at the chunk's sample i).
*/
struct Pair
{
    const Lane* lane[2];
    __m128d attackFactor, releaseScaled, releaseFloor;
    alignas (16) double targets[2 * chunk];
    alignas (16) double crests[2 * chunk];
    alignas (16) double states[2 * chunk];

    Pair (const Lane& a, const Lane& b)
        : lane{&a, &b}, attackFactor (_mm_setr_pd (a.attackFactor, b.attackFactor)),
          releaseScaled (_mm_setr_pd (a.releaseScaled, b.releaseScaled)),
          releaseFloor (_mm_setr_pd (a.releaseFloorMs, b.releaseFloorMs))
    {
    }

    /** Targets and crest factors of samples from … from + m − 1. Neither depends on the recursion's output. */
    void gather (double ratioFactor, unsigned from, unsigned m) noexcept
    {
        const __m128d ratio = _mm_set1_pd (ratioFactor);
        const double* const peakDb0 = lane[0]->peakDb + from;
        const double* const peakDb1 = lane[1]->peakDb + from;
        const double* const mean0 = lane[0]->mean + from;
        const double* const mean1 = lane[1]->mean + from;
        const double* const peak0 = lane[0]->peak + from;
        const double* const peak1 = lane[1]->peak + from;
        unsigned i = 0;

        for (; i + 2 <= m; i += 2)
        {
            const __m128d target0 = targetOf (_mm_loadu_pd (peakDb0 + i), ratio);
            const __m128d target1 = targetOf (_mm_loadu_pd (peakDb1 + i), ratio);
            const __m128d crest0 = crestOf (_mm_loadu_pd (mean0 + i), _mm_loadu_pd (peak0 + i));
            const __m128d crest1 = crestOf (_mm_loadu_pd (mean1 + i), _mm_loadu_pd (peak1 + i));
            _mm_store_pd (targets + 2 * i, _mm_unpacklo_pd (target0, target1));
            _mm_store_pd (targets + 2 * i + 2, _mm_unpackhi_pd (target0, target1));
            _mm_store_pd (crests + 2 * i, _mm_unpacklo_pd (crest0, crest1));
            _mm_store_pd (crests + 2 * i + 2, _mm_unpackhi_pd (crest0, crest1));
        }

        if (i < m)
        {
            _mm_store_pd (targets + 2 * i, targetOf (_mm_setr_pd (peakDb0[i], peakDb1[i]), ratio));
            _mm_store_pd (crests + 2 * i, crestOf (_mm_setr_pd (mean0[i], mean1[i]), _mm_setr_pd (peak0[i], peak1[i])));
        }
    }

    /** The chunk's states written to the two curves, as gains when asked for. A lane that repeats
        lane 0 computes lane 0's very values, so the order of the stores cannot change what stays.
    */
    template <bool toGain> void scatter (unsigned from, unsigned m) const noexcept
    {
        const __m128d toNeper = _mm_set1_pd (QNTGainRecursion::decibelsToNeper);
        const auto converted = [toNeper] (__m128d state)
        { return toGain ? qntExp2 (_mm_mul_pd (state, toNeper)) : state; };
        double* const curve0 = lane[0]->curve + from;
        double* const curve1 = lane[1]->curve + from;
        unsigned i = 0;

        for (; i + 2 <= m; i += 2)
        {
            const __m128d a = _mm_load_pd (states + 2 * i);
            const __m128d b = _mm_load_pd (states + 2 * i + 2);
            _mm_storeu_pd (curve1 + i, converted (_mm_unpackhi_pd (a, b)));
            _mm_storeu_pd (curve0 + i, converted (_mm_unpacklo_pd (a, b)));
        }

        if (i < m)
        {
            const __m128d value = converted (_mm_load_pd (states + 2 * i));
            _mm_storeh_pd (curve1 + i, value);
            _mm_storel_pd (curve0 + i, value);
        }
    }
};

/** One step of one pair: each lane takes the scalar form's steps with the same operands, and where
    the scalar form picks a branch the lanes compute both and blend. Returns the new states.
*/
template <bool depthMatters>
inline __m128d step (Pair& pair, unsigned i, __m128d current, __m128d& lowest, __m128d boost, __m128d k,
                     __m128d lt) noexcept
{
    const __m128d zero = _mm_setzero_pd();
    const __m128d target = _mm_load_pd (pair.targets + 2 * i);
    const __m128d excess = _mm_sub_pd (current, target);
    const __m128d attacking = _mm_cmpgt_pd (excess, zero);

    const __m128d crest = _mm_load_pd (pair.crests + 2 * i);
    const auto releaseTime = [&] (__m128d depth)
    {
        const __m128d releaseMs = _mm_max_pd (pair.releaseFloor, _mm_mul_pd (depth, pair.releaseScaled));
        return _mm_add_pd (_mm_mul_pd (_mm_mul_pd (releaseMs, crest), crest), boost);
    };

    __m128d coefficient;

    if (depthMatters || _mm_movemask_pd (attacking) != 0)
    {
        // One exponential serves both branches: exp (ln 0.85 × E) or exp (-E × lt). A release
        // that does not depend on its depth ignores its lane of it.
        const __m128d attackArgument = _mm_mul_pd (_mm_set1_pd (QNTGainRecursion::lnOf085), excess);
        const __m128d power =
            qntExp2 (depthMatters ? _mm_blendv_pd (_mm_mul_pd (_mm_xor_pd (excess, _mm_set1_pd (-0.0)), lt),
                                                   attackArgument, attacking)
                                  : attackArgument);
        const __m128d attackMs = _mm_mul_pd (power, pair.attackFactor);
        const __m128d timeMs =
            _mm_blendv_pd (releaseTime (depthMatters ? power : _mm_set1_pd (1.0)), attackMs, attacking);
        coefficient = qntExp2 (_mm_div_pd (k, timeMs));
    }
    else
    {
        // Both lanes release, at a time the state does not enter: the processor can work this
        // coefficient out before the previous step has finished.
        coefficient = qntExp2 (_mm_div_pd (k, releaseTime (_mm_set1_pd (1.0))));
    }

    const __m128d moved = _mm_add_pd (_mm_mul_pd (coefficient, excess), target);

    // On target the scalar form takes the target itself; min_pd (b, a) picks what std::min (a, b) picks.
    const __m128d state = _mm_blendv_pd (moved, target, _mm_cmpeq_pd (excess, zero));
    lowest = _mm_min_pd (state, lowest);

    _mm_store_pd (pair.states + 2 * i, state);
    return state;
}

// Both pairs step in one loop: each pass waits on its own previous output, so two independent
// chains keep the arithmetic units busier than one.
template <unsigned numPairs, bool depthMatters>
void steps (Pair (&pairs)[2], const Shared& shared, unsigned from, unsigned m, __m128d (&current)[2],
            __m128d (&lowest)[2]) noexcept
{
    const __m128d lt = _mm_set1_pd (shared.lt);
    const __m128d k = _mm_set1_pd (shared.k);
    const double* boostMs = shared.boostMs + from;

    // In registers for the loop, not in the arrays.
    __m128d state0 = current[0], state1 = current[1];
    __m128d lowest0 = lowest[0], lowest1 = lowest[1];

    for (unsigned i = 0; i < m; ++i)
    {
        const __m128d boost = _mm_set1_pd (boostMs[i]);
        state0 = step<depthMatters> (pairs[0], i, state0, lowest0, boost, k, lt);

        if constexpr (numPairs == 2)
            state1 = step<depthMatters> (pairs[1], i, state1, lowest1, boost, k, lt);
    }

    current[0] = state0;
    current[1] = state1;
    lowest[0] = lowest0;
    lowest[1] = lowest1;
}

template <unsigned numPairs, bool depthMatters, bool toGain>
void runPairs (Pair (&pairs)[2], const Shared& shared, unsigned n, __m128d (&current)[2], __m128d (&lowest)[2]) noexcept
{
    for (unsigned from = 0; from < n; from += chunk)
    {
        const unsigned m = std::min (chunk, n - from);

        for (unsigned p = 0; p < numPairs; ++p)
            pairs[p].gather (shared.ratioFactor, from, m);

        steps<numPairs, depthMatters> (pairs, shared, from, m, current, lowest);

        // The conversion to gains is not part of the feedback: outside the serial loop it runs at
        // the processor's full width instead of crowding the steps' chain.
        for (unsigned p = 0; p < numPairs; ++p)
            pairs[p].template scatter<toGain> (from, m);
    }
}

template <unsigned numPairs>
void runPairs (Pair (&pairs)[2], const Shared& shared, unsigned n, __m128d (&current)[2], __m128d (&lowest)[2]) noexcept
{
    // The release law and the output's unit are fixed for the call: one loop for each.
    if (shared.lt != 0.0)
    {
        if (shared.toGain)
            runPairs<numPairs, true, true> (pairs, shared, n, current, lowest);
        else
            runPairs<numPairs, true, false> (pairs, shared, n, current, lowest);
    }
    else if (shared.toGain)
    {
        runPairs<numPairs, false, true> (pairs, shared, n, current, lowest);
    }
    else
    {
        runPairs<numPairs, false, false> (pairs, shared, n, current, lowest);
    }
}
} // namespace

void QNTGainRecursion::runSSE41 (Lane* lanes, unsigned numLanes, const Shared& shared, unsigned n) noexcept
{
    if (numLanes == 0)
        return;

    // Unused lanes repeat lane 0; with two lanes or fewer the second pair is not needed at all.
    const auto source = [&] (unsigned r) -> const Lane& { return lanes[r < numLanes ? r : 0]; };
    Pair pairs[2] = {Pair (source (0), source (1)), Pair (source (2), source (3))};
    __m128d current[2] = {_mm_setr_pd (source (0).state, source (1).state),
                          _mm_setr_pd (source (2).state, source (3).state)};
    __m128d lowest[2] = {_mm_set1_pd (std::numeric_limits<double>::infinity()),
                         _mm_set1_pd (std::numeric_limits<double>::infinity())};

    if (numLanes > 2)
        runPairs<2> (pairs, shared, n, current, lowest);
    else
        runPairs<1> (pairs, shared, n, current, lowest);

    for (unsigned r = 0; r < numLanes; ++r)
    {
        alignas (16) double states[2];
        alignas (16) double lows[2];
        _mm_store_pd (states, current[r / 2]);
        _mm_store_pd (lows, lowest[r / 2]);
        lanes[r].state = states[r % 2];
        lanes[r].lowest = lows[r % 2];
    }
}
