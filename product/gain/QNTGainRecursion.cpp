/*
 * Runs the per-lane gain recursion in the form QNTExp::form() names, and holds the scalar form the
 * vector forms must match bit for bit. runScalar copies each lane's state into local arrays,
 * advances every lane one sample at a time, and writes state and lowest back only at the end.
 */
#include "product/gain/QNTGainRecursion.h"

#include "product/gain/QNTExp.h"

#include <algorithm>
#include <limits>

void QNTGainRecursion::run (Lane* lanes, unsigned numLanes, const Shared& shared, unsigned n) noexcept
{
    switch (QNTExp::form())
    {
        case QNTExp::Form::avx2:
            runAVX2 (lanes, numLanes, shared, n);
            break;
        case QNTExp::Form::sse41:
            runSSE41 (lanes, numLanes, shared, n);
            break;
        case QNTExp::Form::scalar:
            runScalar (lanes, numLanes, shared, n);
            break;
    }
}

void QNTGainRecursion::runScalar (Lane* lanes, unsigned numLanes, const Shared& shared, unsigned n) noexcept
{
    double current[maxLanes];
    double lastTimeMs[maxLanes];
    double coefficient[maxLanes];
    double lowest[maxLanes];

    for (unsigned r = 0; r < numLanes; ++r)
    {
        current[r] = lanes[r].state;
        // Starting at +inf makes lowest report +inf when n is 0.
        lowest[r] = std::numeric_limits<double>::infinity();
        // NaN never compares equal, so each lane's first step always computes its coefficient.
        lastTimeMs[r] = std::numeric_limits<double>::quiet_NaN();
        coefficient[r] = 0.0;
    }

    for (unsigned i = 0; i < n; ++i)
    {
        for (unsigned r = 0; r < numLanes; ++r)
        {
            const Lane& lane = lanes[r];
            const auto emit = [&] (double state)
            {
                current[r] = state;
                lowest[r] = std::min (lowest[r], state);
                // Gain conversion example: state -6 dB gives exp (-0.6908), about 0.501.
                lane.curve[i] = shared.toGain ? QNTExp::exp (state * decibelsToNeper) : state;
            };
            // Only peaks above the ceiling pull the target below 0. For example, peakDb 1.9 with
            // ratioFactor 0.5 gives (-0.1 - 1.9) × 0.5 = -1.0 dB. A NaN peak fails the comparison
            // and gives 0.
            const double target = lane.peakDb[i] > ceilingDb ? (ceilingDb - lane.peakDb[i]) * shared.ratioFactor : 0.0;
            const double excess = current[r] - target;

            // On target the smoother has nothing to move, whatever its coefficient.
            if (excess == 0.0)
            {
                emit (target);
                continue;
            }

            double timeMs = 0.0;

            if (excess > 0.0)
            {
                // Each dB of excess shortens the attack by 0.85. For example, excess 2 gives
                // 0.7225 × attackFactor.
                timeMs = QNTExp::exp (lnOf085 * excess) * lane.attackFactor;
            }
            else
            {
                // Only the release reads the crest factor.
                double crest = lane.mean[i] / (lane.peak[i] + 0.0001);
                // A NaN crest fails the comparison and becomes 0.25, as the vector forms' crestOf
                // does.
                crest = crest > 0.25 ? std::min (crest, 1.0) : 0.25;

                const double depthFactor = shared.lt == 0.0 ? 1.0 : QNTExp::exp (-excess * shared.lt);
                timeMs = std::max (depthFactor * lane.releaseScaled, lane.releaseFloorMs) * crest * crest +
                         shared.boostMs[i];
            }

            // The release time repeats while the crest factor sits at a bound: reuse its coefficient.
            if (!(timeMs == lastTimeMs[r]))
            {
                lastTimeMs[r] = timeMs;
                // For a positive timeMs and a negative k, the coefficient lies below 1, so the
                // excess shrinks each step.
                coefficient[r] = QNTExp::exp (shared.k / timeMs);
            }

            // The new state keeps coefficient × excess of the distance to the target.
            emit (coefficient[r] * excess + target);
        }
    }

    for (unsigned r = 0; r < numLanes; ++r)
    {
        lanes[r].state = current[r];
        lanes[r].lowest = lowest[r];
    }
}
