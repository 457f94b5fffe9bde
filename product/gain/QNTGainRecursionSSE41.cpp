#include "product/gain/QNTExpSSE41.h"
#include "product/gain/QNTGainRecursion.h"

#include <algorithm>
#include <limits>

namespace
{
using Lane = QNTGainRecursion::Lane;
using Shared = QNTGainRecursion::Shared;

// Samples per chunk: the statistics of a chunk are gathered into lane order before its steps and
// its states converted after them, in buffers that stay in the first-level cache.
constexpr unsigned chunk = 64;

/** The stage's target in dB: the same operations whether the lanes hold two passes or two samples. */
inline __m128d targetOf (__m128d level, __m128d ratio) noexcept
{
    const __m128d ceiling = _mm_set1_pd (QNTGainRecursion::ceilingDb);
    return _mm_and_pd (_mm_cmpgt_pd (level, ceiling), _mm_mul_pd (_mm_sub_pd (ceiling, level), ratio));
}

/** The crest factor clamped to 0.25 … 1 (0.25 also for NaN); min_pd (b, a) picks what std::min (a, b) picks. */
inline __m128d crestOf (__m128d mean, __m128d peak) noexcept
{
    const __m128d floor = _mm_set1_pd (0.25);
    const __m128d crest = _mm_div_pd (mean, _mm_add_pd (peak, _mm_set1_pd (0.0001)));
    return _mm_blendv_pd (floor, _mm_min_pd (_mm_set1_pd (1.0), crest), _mm_cmpgt_pd (crest, floor));
}

/** Two passes in the two lanes of one register, with their targets, crest factors and states of
    the current chunk in lane order (entry 2 i + r is lane r's value at the chunk's sample i).
*/
struct Pair
{
    const Lane* lane[2];
    __m128d attackFactor, releaseScaled, releaseFloor, current, lowest;
    alignas (16) double targets[2 * chunk];
    alignas (16) double crests[2 * chunk];
    alignas (16) double states[2 * chunk];

    Pair (const Lane& a, const Lane& b)
        : lane{&a, &b}, attackFactor (_mm_setr_pd (a.attackFactor, b.attackFactor)),
          releaseScaled (_mm_setr_pd (a.releaseScaled, b.releaseScaled)),
          releaseFloor (_mm_setr_pd (a.releaseFloorMs, b.releaseFloorMs)), current (_mm_setr_pd (a.state, b.state)),
          lowest (_mm_set1_pd (std::numeric_limits<double>::infinity()))
    {
    }

    /** Targets and crest factors of samples from … from + m − 1. Neither depends on the recursion's output. */
    void gather (double ratioFactor, unsigned from, unsigned m) noexcept
    {
        const __m128d ratio = _mm_set1_pd (ratioFactor);
        unsigned i = 0;

        for (; i + 2 <= m; i += 2)
        {
            const unsigned at = from + i;
            const __m128d target0 = targetOf (_mm_loadu_pd (lane[0]->peakDb + at), ratio);
            const __m128d target1 = targetOf (_mm_loadu_pd (lane[1]->peakDb + at), ratio);
            const __m128d crest0 = crestOf (_mm_loadu_pd (lane[0]->mean + at), _mm_loadu_pd (lane[0]->peak + at));
            const __m128d crest1 = crestOf (_mm_loadu_pd (lane[1]->mean + at), _mm_loadu_pd (lane[1]->peak + at));
            _mm_store_pd (targets + 2 * i, _mm_unpacklo_pd (target0, target1));
            _mm_store_pd (targets + 2 * i + 2, _mm_unpackhi_pd (target0, target1));
            _mm_store_pd (crests + 2 * i, _mm_unpacklo_pd (crest0, crest1));
            _mm_store_pd (crests + 2 * i + 2, _mm_unpackhi_pd (crest0, crest1));
        }

        if (i < m)
        {
            const unsigned at = from + i;
            _mm_store_pd (targets + 2 * i, targetOf (_mm_setr_pd (lane[0]->peakDb[at], lane[1]->peakDb[at]), ratio));
            _mm_store_pd (crests + 2 * i, crestOf (_mm_setr_pd (lane[0]->mean[at], lane[1]->mean[at]),
                                                   _mm_setr_pd (lane[0]->peak[at], lane[1]->peak[at])));
        }
    }

    /** The chunk's states written to the two curves, as gains when asked for. A lane that repeats
        lane 0 computes lane 0's very values, so the order of the stores cannot change what stays.
    */
    void scatter (bool toGain, unsigned from, unsigned m) const noexcept
    {
        const __m128d toNeper = _mm_set1_pd (QNTGainRecursion::decibelsToNeper);
        unsigned i = 0;

        for (; i + 2 <= m; i += 2)
        {
            const __m128d a = _mm_load_pd (states + 2 * i);
            const __m128d b = _mm_load_pd (states + 2 * i + 2);
            const __m128d second = _mm_unpackhi_pd (a, b);
            const __m128d first = _mm_unpacklo_pd (a, b);
            _mm_storeu_pd (lane[1]->curve + from + i, toGain ? qntExp2 (_mm_mul_pd (second, toNeper)) : second);
            _mm_storeu_pd (lane[0]->curve + from + i, toGain ? qntExp2 (_mm_mul_pd (first, toNeper)) : first);
        }

        if (i < m)
        {
            const __m128d state = _mm_load_pd (states + 2 * i);
            const __m128d written = toGain ? qntExp2 (_mm_mul_pd (state, toNeper)) : state;
            _mm_storeh_pd (lane[1]->curve + from + i, written);
            _mm_storel_pd (lane[0]->curve + from + i, written);
        }
    }
};

// Both pairs step in one loop: each pass waits on its own previous output, so two independent
// chains keep the arithmetic units busier than one.
template <unsigned numPairs, bool depthMatters>
void steps (Pair (&pairs)[2], const Shared& shared, unsigned from, unsigned m) noexcept
{
    const __m128d zero = _mm_setzero_pd();
    const __m128d signBit = _mm_set1_pd (-0.0);
    const __m128d attackShortening = _mm_set1_pd (QNTGainRecursion::lnOf085);
    const __m128d lt = _mm_set1_pd (shared.lt);
    const __m128d k = _mm_set1_pd (shared.k);
    const __m128d one = _mm_set1_pd (1.0);
    const double* boostMs = shared.boostMs + from;

    for (unsigned i = 0; i < m; ++i)
    {
        const __m128d boost = _mm_set1_pd (boostMs[i]);

        for (unsigned p = 0; p < numPairs; ++p)
        {
            Pair& pair = pairs[p];
            const __m128d target = _mm_load_pd (pair.targets + 2 * i);
            const __m128d excess = _mm_sub_pd (pair.current, target);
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
                const __m128d depthArgument = _mm_mul_pd (_mm_xor_pd (excess, signBit), lt);
                const __m128d power =
                    qntExp2 (_mm_blendv_pd (depthArgument, _mm_mul_pd (attackShortening, excess), attacking));
                const __m128d attackMs = _mm_mul_pd (power, pair.attackFactor);
                const __m128d timeMs = _mm_blendv_pd (releaseTime (depthMatters ? power : one), attackMs, attacking);
                coefficient = qntExp2 (_mm_div_pd (k, timeMs));
            }
            else
            {
                // Both lanes release, at a time the state does not enter: the processor can work
                // this coefficient out before the previous step has finished.
                coefficient = qntExp2 (_mm_div_pd (k, releaseTime (one)));
            }

            const __m128d moved = _mm_add_pd (_mm_mul_pd (coefficient, excess), target);

            pair.current = _mm_blendv_pd (moved, target, _mm_cmpeq_pd (excess, zero));
            pair.lowest = _mm_min_pd (pair.current, pair.lowest);
            _mm_store_pd (pair.states + 2 * i, pair.current);
        }
    }
}

template <unsigned numPairs> void runPairs (Pair (&pairs)[2], const Shared& shared, unsigned n) noexcept
{
    for (unsigned from = 0; from < n; from += chunk)
    {
        const unsigned m = std::min (chunk, n - from);

        for (unsigned p = 0; p < numPairs; ++p)
            pairs[p].gather (shared.ratioFactor, from, m);

        if (shared.lt != 0.0)
            steps<numPairs, true> (pairs, shared, from, m);
        else
            steps<numPairs, false> (pairs, shared, from, m);

        // The conversion to gains is not part of the feedback: it runs over the chunk's states
        // afterwards, two samples of one lane per exponential.
        for (unsigned p = 0; p < numPairs; ++p)
            pairs[p].scatter (shared.toGain, from, m);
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

    if (numLanes > 2)
        runPairs<2> (pairs, shared, n);
    else
        runPairs<1> (pairs, shared, n);

    for (unsigned r = 0; r < numLanes; ++r)
    {
        alignas (16) double states[2];
        alignas (16) double lows[2];
        _mm_store_pd (states, pairs[r / 2].current);
        _mm_store_pd (lows, pairs[r / 2].lowest);
        lanes[r].state = states[r % 2];
        lanes[r].lowest = lows[r % 2];
    }
}
