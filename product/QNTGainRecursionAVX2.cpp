#include "product/QNTExpAVX2.h"
#include "product/QNTGainRecursion.h"

#include <limits>

void QNTGainRecursion::runAVX2 (Lane* lanes, unsigned numLanes, const Shared& shared, unsigned n) noexcept
{
    if (numLanes == 0)
        return;

    // Unused lanes repeat lane 0: they read its statistics and write its curve before lane 0
    // does, so lane 0's own value is the one that stays.
    const Lane* source[maxLanes];

    for (unsigned r = 0; r < maxLanes; ++r)
        source[r] = &lanes[r < numLanes ? r : 0];

    const double* peakDb0 = source[0]->peakDb;
    const double* peakDb1 = source[1]->peakDb;
    const double* peakDb2 = source[2]->peakDb;
    const double* peakDb3 = source[3]->peakDb;
    const double* peak0 = source[0]->peak;
    const double* peak1 = source[1]->peak;
    const double* peak2 = source[2]->peak;
    const double* peak3 = source[3]->peak;
    const double* mean0 = source[0]->mean;
    const double* mean1 = source[1]->mean;
    const double* mean2 = source[2]->mean;
    const double* mean3 = source[3]->mean;
    double* curve0 = source[0]->curve;
    double* curve1 = source[1]->curve;
    double* curve2 = source[2]->curve;
    double* curve3 = source[3]->curve;

    const __m256d ceiling = _mm256_set1_pd (ceilingDb);
    const __m256d ratio = _mm256_set1_pd (shared.ratioFactor);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d signBit = _mm256_set1_pd (-0.0);
    const __m256d attackShortening = _mm256_set1_pd (lnOf085);
    const __m256d lt = _mm256_set1_pd (shared.lt);
    const bool depthMatters = shared.lt != 0.0;
    const __m256d k = _mm256_set1_pd (shared.k);
    const __m256d crestFloor = _mm256_set1_pd (0.25);
    const __m256d one = _mm256_set1_pd (1.0);
    const __m256d crestGuard = _mm256_set1_pd (0.0001);
    const __m256d attackFactor = _mm256_setr_pd (source[0]->attackFactor, source[1]->attackFactor, source[2]->attackFactor,
                                                 source[3]->attackFactor);
    const __m256d releaseScaled = _mm256_setr_pd (source[0]->releaseScaled, source[1]->releaseScaled, source[2]->releaseScaled,
                                                  source[3]->releaseScaled);
    const __m256d releaseFloor = _mm256_setr_pd (source[0]->releaseFloorMs, source[1]->releaseFloorMs, source[2]->releaseFloorMs,
                                                 source[3]->releaseFloorMs);
    const __m256d toNeper = _mm256_set1_pd (decibelsToNeper);
    __m256d current = _mm256_setr_pd (source[0]->state, source[1]->state, source[2]->state, source[3]->state);
    __m256d lowest = _mm256_set1_pd (std::numeric_limits<double>::infinity());

    // Each lane takes the scalar form's steps with the same operands; where the scalar form picks
    // a branch, the lanes compute both and blend.
    for (unsigned i = 0; i < n; ++i)
    {
        const __m256d level = _mm256_setr_pd (peakDb0[i], peakDb1[i], peakDb2[i], peakDb3[i]);
        const __m256d over = _mm256_cmp_pd (level, ceiling, _CMP_GT_OQ);
        const __m256d target = _mm256_and_pd (over, _mm256_mul_pd (_mm256_sub_pd (ceiling, level), ratio));
        const __m256d excess = _mm256_sub_pd (current, target);
        const __m256d attacking = _mm256_cmp_pd (excess, zero, _CMP_GT_OQ);

        // One exponential serves both branches: exp (ln 0.85 × E) or exp (-E × lt). A release
        // that does not depend on its depth does not read it, so while every lane releases it is
        // not needed at all.
        __m256d power = one;

        if (depthMatters || _mm256_movemask_pd (attacking) != 0)
        {
            const __m256d depthArgument = _mm256_mul_pd (_mm256_xor_pd (excess, signBit), lt);
            power = qntExp4 (_mm256_blendv_pd (depthArgument, _mm256_mul_pd (attackShortening, excess), attacking));
        }

        const __m256d attackMs = _mm256_mul_pd (power, attackFactor);

        const __m256d peak = _mm256_setr_pd (peak0[i], peak1[i], peak2[i], peak3[i]);
        const __m256d mean = _mm256_setr_pd (mean0[i], mean1[i], mean2[i], mean3[i]);
        __m256d crest = _mm256_div_pd (mean, _mm256_add_pd (peak, crestGuard));
        crest = _mm256_blendv_pd (crestFloor, _mm256_min_pd (one, crest), _mm256_cmp_pd (crest, crestFloor, _CMP_GT_OQ));

        const __m256d depth = depthMatters ? power : one;
        // max_pd (b, a) and min_pd (b, a) pick what std::max (a, b) and std::min (a, b) pick.
        __m256d releaseMs = _mm256_max_pd (releaseFloor, _mm256_mul_pd (depth, releaseScaled));
        releaseMs = _mm256_add_pd (_mm256_mul_pd (_mm256_mul_pd (releaseMs, crest), crest), _mm256_set1_pd (shared.boostMs[i]));

        const __m256d timeMs = _mm256_blendv_pd (releaseMs, attackMs, attacking);
        const __m256d coefficient = qntExp4 (_mm256_div_pd (k, timeMs));
        const __m256d moved = _mm256_add_pd (_mm256_mul_pd (coefficient, excess), target);

        // On target the scalar form takes the target itself.
        current = _mm256_blendv_pd (moved, target, _mm256_cmp_pd (excess, zero, _CMP_EQ_OQ));
        // min_pd (b, a) picks what std::min (a, b) picks.
        lowest = _mm256_min_pd (current, lowest);

        const __m256d written = shared.toGain ? qntExp4 (_mm256_mul_pd (current, toNeper)) : current;
        const __m128d low = _mm256_castpd256_pd128 (written);
        const __m128d high = _mm256_extractf128_pd (written, 1);
        _mm_storeh_pd (curve3 + i, high);
        _mm_storel_pd (curve2 + i, high);
        _mm_storeh_pd (curve1 + i, low);
        _mm_storel_pd (curve0 + i, low);
    }

    alignas (32) double states[maxLanes];
    alignas (32) double lows[maxLanes];
    _mm256_store_pd (states, current);
    _mm256_store_pd (lows, lowest);

    for (unsigned r = 0; r < numLanes; ++r)
    {
        lanes[r].state = states[r];
        lanes[r].lowest = lows[r];
    }
}
