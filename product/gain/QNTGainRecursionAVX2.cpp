#include "product/gain/QNTExpAVX2.h"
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

/** The stage's target in dB: the same operations whether the lanes hold four passes or four samples. */
inline __m256d targetOf (__m256d level, __m256d ratio) noexcept
{
    const __m256d ceiling = _mm256_set1_pd (QNTGainRecursion::ceilingDb);
    return _mm256_and_pd (_mm256_cmp_pd (level, ceiling, _CMP_GT_OQ),
                          _mm256_mul_pd (_mm256_sub_pd (ceiling, level), ratio));
}

/** The crest factor clamped to 0.25 … 1, 0.25 also for NaN: min_pd (1, c) picks what std::min (c, 1.0)
    picks, and max_pd returns its second operand, 0.25, for NaN.
*/
inline __m256d crestOf (__m256d mean, __m256d peak) noexcept
{
    const __m256d crest = _mm256_div_pd (mean, _mm256_add_pd (peak, _mm256_set1_pd (0.0001)));
    return _mm256_max_pd (_mm256_min_pd (_mm256_set1_pd (1.0), crest), _mm256_set1_pd (0.25));
}

/** Rows a … d become columns: out[j] holds element j of a, b, c and d. */
inline void transpose (__m256d a, __m256d b, __m256d c, __m256d d, __m256d* out) noexcept
{
    const __m256d ab0 = _mm256_unpacklo_pd (a, b);
    const __m256d ab1 = _mm256_unpackhi_pd (a, b);
    const __m256d cd0 = _mm256_unpacklo_pd (c, d);
    const __m256d cd1 = _mm256_unpackhi_pd (c, d);
    out[0] = _mm256_permute2f128_pd (ab0, cd0, 0x20);
    out[1] = _mm256_permute2f128_pd (ab1, cd1, 0x20);
    out[2] = _mm256_permute2f128_pd (ab0, cd0, 0x31);
    out[3] = _mm256_permute2f128_pd (ab1, cd1, 0x31);
}

/** Targets and crest factors of samples from … from + m − 1 of the four lanes, in lane order
    (entry 4 i + r is lane r's value at sample from + i): the recursion then reads one vector of
    each per step. Neither depends on the recursion's output.
*/
void gather (const Lane* const* source, const Shared& shared, unsigned from, unsigned m, double* targets,
             double* crests) noexcept
{
    const __m256d ratio = _mm256_set1_pd (shared.ratioFactor);

    // Read once: a store into the buffers could otherwise, for all the compiler knows, move them.
    const double* peakDb[4];
    const double* mean[4];
    const double* peak[4];

    for (unsigned r = 0; r < 4; ++r)
    {
        peakDb[r] = source[r]->peakDb + from;
        mean[r] = source[r]->mean + from;
        peak[r] = source[r]->peak + from;
    }

    unsigned i = 0;

    for (; i + 4 <= m; i += 4)
    {
        __m256d target[4];
        __m256d crest[4];

        for (unsigned r = 0; r < 4; ++r)
        {
            target[r] = targetOf (_mm256_loadu_pd (peakDb[r] + i), ratio);
            crest[r] = crestOf (_mm256_loadu_pd (mean[r] + i), _mm256_loadu_pd (peak[r] + i));
        }

        __m256d columns[4];
        transpose (target[0], target[1], target[2], target[3], columns);

        for (unsigned j = 0; j < 4; ++j)
            _mm256_store_pd (targets + 4 * (i + j), columns[j]);

        transpose (crest[0], crest[1], crest[2], crest[3], columns);

        for (unsigned j = 0; j < 4; ++j)
            _mm256_store_pd (crests + 4 * (i + j), columns[j]);
    }

    for (; i < m; ++i)
    {
        const auto lanes = [i] (const double* const(&field)[4])
        { return _mm256_setr_pd (field[0][i], field[1][i], field[2][i], field[3][i]); };
        _mm256_store_pd (targets + 4 * i, targetOf (lanes (peakDb), ratio));
        _mm256_store_pd (crests + 4 * i, crestOf (lanes (mean), lanes (peak)));
    }
}

/** The states of samples from … from + m − 1 (lane order) written to the four curves, as gains
    when the caller asks for them. Unused lanes repeat lane 0 and write its curve before lane 0
    does, with the same values.
*/
template <bool toGain>
void scatter (const Lane* const* source, unsigned from, unsigned m, const double* states) noexcept
{
    const __m256d toNeper = _mm256_set1_pd (QNTGainRecursion::decibelsToNeper);
    const auto converted = [toNeper] (__m256d state)
    { return toGain ? qntExp4 (_mm256_mul_pd (state, toNeper)) : state; };
    double* curves[4];

    for (unsigned r = 0; r < 4; ++r)
        curves[r] = source[r]->curve + from;

    unsigned i = 0;

    for (; i + 4 <= m; i += 4)
    {
        __m256d rows[4];
        transpose (_mm256_load_pd (states + 4 * i), _mm256_load_pd (states + 4 * i + 4),
                   _mm256_load_pd (states + 4 * i + 8), _mm256_load_pd (states + 4 * i + 12), rows);
        _mm256_storeu_pd (curves[3] + i, converted (rows[3]));
        _mm256_storeu_pd (curves[2] + i, converted (rows[2]));
        _mm256_storeu_pd (curves[1] + i, converted (rows[1]));
        _mm256_storeu_pd (curves[0] + i, converted (rows[0]));
    }

    for (; i < m; ++i)
        for (unsigned r = 4; r-- > 0;)
        {
            const double state = states[4 * i + r];
            curves[r][i] = toGain ? QNTExp::exp (state * QNTGainRecursion::decibelsToNeper) : state;
        }
}

/** The four passes in the lanes of one register over one chunk; each lane takes the scalar
    form's steps with the same operands, and where the scalar form picks a branch the lanes
    compute both and blend.
*/
template <bool depthMatters>
void steps (const Lane* const* source, const Shared& shared, unsigned from, unsigned m, const double* targets,
            const double* crests, double* states, __m256d& stateInOut, __m256d& lowestInOut) noexcept
{
    // In registers for the loop: through the references every step would store and load them.
    __m256d current = stateInOut;
    __m256d lowest = lowestInOut;

    const __m256d zero = _mm256_setzero_pd();
    const __m256d signBit = _mm256_set1_pd (-0.0);
    const __m256d attackShortening = _mm256_set1_pd (QNTGainRecursion::lnOf085);
    const __m256d lt = _mm256_set1_pd (shared.lt);
    const __m256d k = _mm256_set1_pd (shared.k);
    const __m256d one = _mm256_set1_pd (1.0);
    const __m256d attackFactor = _mm256_setr_pd (source[0]->attackFactor, source[1]->attackFactor,
                                                 source[2]->attackFactor, source[3]->attackFactor);
    const __m256d releaseScaled = _mm256_setr_pd (source[0]->releaseScaled, source[1]->releaseScaled,
                                                  source[2]->releaseScaled, source[3]->releaseScaled);
    const __m256d releaseFloor = _mm256_setr_pd (source[0]->releaseFloorMs, source[1]->releaseFloorMs,
                                                 source[2]->releaseFloorMs, source[3]->releaseFloorMs);
    const double* boostMs = shared.boostMs + from;

    for (unsigned i = 0; i < m; ++i)
    {
        const __m256d target = _mm256_load_pd (targets + 4 * i);
        const __m256d excess = _mm256_sub_pd (current, target);
        const __m256d attacking = _mm256_cmp_pd (excess, zero, _CMP_GT_OQ);

        const __m256d crest = _mm256_load_pd (crests + 4 * i);
        const __m256d boost = _mm256_broadcast_sd (boostMs + i);
        // max_pd (b, a) picks what std::max (a, b) picks.
        const auto releaseTime = [&] (__m256d depth)
        {
            const __m256d releaseMs = _mm256_max_pd (releaseFloor, _mm256_mul_pd (depth, releaseScaled));
            return _mm256_add_pd (_mm256_mul_pd (_mm256_mul_pd (releaseMs, crest), crest), boost);
        };

        __m256d coefficient;

        if (depthMatters || _mm256_movemask_pd (attacking) != 0)
        {
            // One exponential serves both branches: exp (ln 0.85 × E) or exp (-E × lt). A release
            // that does not depend on its depth ignores its lane of it.
            const __m256d attackArgument = _mm256_mul_pd (attackShortening, excess);
            const __m256d power =
                qntExp4 (depthMatters ? _mm256_blendv_pd (_mm256_mul_pd (_mm256_xor_pd (excess, signBit), lt),
                                                          attackArgument, attacking)
                                      : attackArgument);
            const __m256d attackMs = _mm256_mul_pd (power, attackFactor);
            const __m256d timeMs = _mm256_blendv_pd (releaseTime (depthMatters ? power : one), attackMs, attacking);
            coefficient = qntExp4 (_mm256_div_pd (k, timeMs));
        }
        else
        {
            // Every lane releases, at a time the state does not enter: the processor can work
            // this coefficient out before the previous step has finished.
            coefficient = qntExp4 (_mm256_div_pd (k, releaseTime (one)));
        }

        const __m256d moved = _mm256_add_pd (_mm256_mul_pd (coefficient, excess), target);

        // On target the scalar form takes the target itself.
        current = _mm256_blendv_pd (moved, target, _mm256_cmp_pd (excess, zero, _CMP_EQ_OQ));
        // min_pd (b, a) picks what std::min (a, b) picks.
        lowest = _mm256_min_pd (current, lowest);

        _mm256_store_pd (states + 4 * i, current);
    }

    stateInOut = current;
    lowestInOut = lowest;
}
} // namespace

void QNTGainRecursion::runAVX2 (Lane* lanes, unsigned numLanes, const Shared& shared, unsigned n) noexcept
{
    if (numLanes == 0)
        return;

    // Unused lanes repeat lane 0.
    const Lane* source[maxLanes];

    for (unsigned r = 0; r < maxLanes; ++r)
        source[r] = &lanes[r < numLanes ? r : 0];

    __m256d current = _mm256_setr_pd (source[0]->state, source[1]->state, source[2]->state, source[3]->state);
    __m256d lowest = _mm256_set1_pd (std::numeric_limits<double>::infinity());

    alignas (32) double targets[4 * chunk];
    alignas (32) double crests[4 * chunk];
    alignas (32) double states[4 * chunk];

    // The release law is fixed for the call: one loop for each.
    const auto stepsOf = shared.lt != 0.0 ? &steps<true> : &steps<false>;

    for (unsigned from = 0; from < n; from += chunk)
    {
        const unsigned m = std::min (chunk, n - from);
        gather (source, shared, from, m, targets, crests);
        stepsOf (source, shared, from, m, targets, crests, states, current, lowest);

        // The conversion to gains is not part of the feedback: outside the serial loop it runs at
        // the processor's full width instead of crowding the steps' chain, four samples of one
        // lane per exponential.
        if (shared.toGain)
            scatter<true> (source, from, m, states);
        else
            scatter<false> (source, from, m, states);
    }

    alignas (32) double finalStates[maxLanes];
    alignas (32) double lows[maxLanes];
    _mm256_store_pd (finalStates, current);
    _mm256_store_pd (lows, lowest);

    for (unsigned r = 0; r < numLanes; ++r)
    {
        lanes[r].state = finalStates[r];
        lanes[r].lowest = lows[r];
    }
}
