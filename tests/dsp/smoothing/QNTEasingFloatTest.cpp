/*
 * Checks a smoother that ramps from its current value to a target along a smoothstep curve and
 * writes one sample per frame into a buffer on each process call. It also covers transforms
 * applied to each sample, clamping bounds, dependencies on another smoother, and a crossfade
 * weighted by the smoother's position. Most tests run for both float and double. The helper run
 * collects samples over several blocks, crossfadeAtRest mixes 2 and 3 at a fixed position, and
 * samplesToTarget measures how many samples a ramp takes to settle on its target.
 */
#include "dsp/smoothing/QNTEasingFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
QNTAudioConfig makeConfig (unsigned blockSize, double sampleRate = 48000.0)
{
    return QNTAudioConfig{blockSize, sampleRate, nullptr, 1};
}

/** Runs the smoother in blocks and returns every sample it produced. */
template <typename T> std::vector<T> run (QNTEasingFloat<T>& smoother, unsigned totalFrames, unsigned blockSize)
{
    std::vector<T> samples;

    while (samples.size() < totalFrames)
    {
        // The last block may be shorter: 150 frames in blocks of 64 run as 64, 64 and 22.
        const auto n = std::min<unsigned> (blockSize, totalFrames - static_cast<unsigned> (samples.size()));
        smoother.process (n);
        // getBuffer holds only the samples of the latest process, so they are copied before the
        // next call.
        samples.insert (samples.end(), smoother.getBuffer(), smoother.getBuffer() + n);
    }

    return samples;
}

/** Crossfades a = 2 and b = 3 over 8 samples with the position held at position. */
template <typename T> std::vector<T> crossfadeAtRest (T position)
{
    QNTEasingFloat<T> fader (makeConfig (8));
    // jumpTo followed by process holds the position still, so every mixed sample uses the same
    // weight.
    fader.jumpTo (position);
    fader.process (8);

    std::vector<T> a (8, T (2)), b (8, T (3)), out (8), scratch (8);
    fader.crossfade (scratch.data(), a.data(), b.data(), out.data(), 8);
    return out;
}

/** Samples until the value first equals the target and stays there (the ramp length). */
template <typename T> unsigned samplesToTarget (const std::vector<T>& samples, T target)
{
    auto length = static_cast<unsigned> (samples.size());

    // Trailing samples equal to the target are dropped; for example [0.5, 1, 1] with target 1
    // gives a length of 2, counting the first sample that lands on 1.
    while (length > 0 && samples[length - 1] == target)
        --length;

    return length + 1;
}

template <typename T> class EasingFloatTest : public ::testing::Test
{
};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE (EasingFloatTest, SampleTypes);
} // namespace

TYPED_TEST (EasingFloatTest, RampLengthIsTheLongerOfTimeFactorAndStepLimit)
{
    using T = TypeParam;

    struct Case
    {
        const char* name;
        double range, maxStep, rampTime, from, to;
        unsigned expectedLength;
    };

    // The step limit is |to − from| / maxStep, rounded up to at least one sample: 3 / 0.25 gives
    // 12, and 0.125 / 0.25 gives 1. With this config a rampTime of 0.5 gives 32 samples at range 1
    // and 128 at range 4, and the longer of the two lengths wins.
    const Case cases[] = {
        {"step limit wins over the time factor (20 / rate at 48 kHz)", 1.0, 20.0 / 48000.0, 0.25, 1.0, 0.0, 2400},
        {"time factor wins for a small change", 1.0, 1.0 / 64.0, 0.5, 0.0, 0.125, 32},
        {"step limit for a full-range change", 1.0, 1.0 / 64.0, 0.5, 0.0, 1.0, 64},
        {"range scales the time factor", 4.0, 1.0 / 64.0, 0.5, 0.0, 0.125, 128},
        {"downward change uses the magnitude", 1.0, 0.25, 0.0, 2.0, -1.0, 12},
        {"change below one step takes one sample", 1.0, 0.25, 0.0, 0.0, 0.125, 1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QNTEasingFloat<T> smoother (makeConfig (64));
        smoother.range = static_cast<T> (c.range);
        smoother.maxStep = static_cast<T> (c.maxStep);
        smoother.jumpTo (static_cast<T> (c.from));
        smoother.setTarget (static_cast<T> (c.to), static_cast<T> (c.rampTime));

        // The 200 extra samples leave a settled tail after the ramp, so the trailing run can be
        // measured.
        const auto samples = run (smoother, c.expectedLength + 200, 64);
        EXPECT_EQ (samplesToTarget (samples, static_cast<T> (c.to)), c.expectedLength);
    }
}

TYPED_TEST (EasingFloatTest, RampIsTheSmoothstepAndEndsExactlyOnTarget)
{
    using T = TypeParam;

    // Block sizes from 1 to 100 show that the curve does not depend on how frames are split into
    // blocks.
    for (unsigned blockSize : {1u, 7u, 64u, 100u})
    {
        SCOPED_TRACE (blockSize);
        QNTEasingFloat<T> smoother (makeConfig (blockSize));
        smoother.maxStep = static_cast<T> (1.0 / 100.0);
        smoother.jumpTo (0);
        smoother.setTarget (1, 0);

        const auto samples = run (smoother, 150, blockSize);

        // maxStep 1/100 over a change of 1 gives 100 samples; sample i is the smoothstep at t = (i
        // + 1) / 100, so the first sample has already moved and sample 99 lands exactly on 1.
        for (unsigned i = 0; i < 99; ++i)
        {
            const double t = (i + 1) / 100.0;
            EXPECT_NEAR (samples[i], 3 * t * t - 2 * t * t * t, 1e-6) << "sample " << i;
        }

        for (unsigned i = 99; i < 150; ++i)
            EXPECT_EQ (samples[i], T (1)) << "sample " << i;

        EXPECT_FALSE (smoother.isRamping());
        EXPECT_EQ (smoother.getOutput(), T (1));
    }
}

TYPED_TEST (EasingFloatTest, RampingStaysSetThroughTheBlockWhereItEnds)
{
    using T = TypeParam;
    QNTEasingFloat<T> smoother (makeConfig (64));
    smoother.maxStep = static_cast<T> (1.0 / 50.0);
    smoother.jumpTo (0);
    // The 50-sample ramp ends inside the first 64-sample block; isRamping stays true for that
    // block and turns false only after the next process.
    smoother.setTarget (1, 0);

    smoother.process (64);
    EXPECT_TRUE (smoother.isRamping());
    EXPECT_EQ (smoother.getOutput(), T (1));

    smoother.process (64);
    EXPECT_FALSE (smoother.isRamping());
}

TYPED_TEST (EasingFloatTest, TargetEqualToCurrentStopsTheRampInPlace)
{
    using T = TypeParam;

    // The second block is shorter than the first, so a stale point of the stopped ramp would show.
    QNTEasingFloat<T> smoother (makeConfig (64));
    // The 1000-sample ramp is stopped after 64 samples by targeting its own current value; every
    // sample of each later block must stay at that value.
    smoother.maxStep = static_cast<T> (1.0 / 1000.0);
    smoother.jumpTo (0);
    smoother.setTarget (1, 0);
    smoother.process (64);

    const auto held = smoother.getCurrent();
    smoother.setTarget (held, 0);
    EXPECT_FALSE (smoother.isRamping());

    for (unsigned n : {16u, 64u, 5u})
    {
        smoother.process (n);

        for (unsigned i = 0; i < n; ++i)
            EXPECT_EQ (smoother.getBuffer()[i], held);

        EXPECT_EQ (smoother.getOutput(), held);
    }
}

TYPED_TEST (EasingFloatTest, RedirectedRampKeepsItsSlopeAndStaysInTheBand)
{
    using T = TypeParam;

    struct Case
    {
        const char* name;
        double newTarget, lowest, highest;
    };

    // Redirected halfway through a rise from 0 to 1.
    const Case cases[] = {
        {"lower target while rising", 0.2, 0.2, 1.0},
        {"higher target while rising", 1.5, 0.0, 1.5},
        {"target just below the old one", 0.9, 0.0, 1.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QNTEasingFloat<T> smoother (makeConfig (10));
        smoother.maxStep = static_cast<T> (1.0 / 100.0);
        smoother.jumpTo (0);
        smoother.setTarget (1, 0);

        // These are 50 of the rise's 100 samples, so the redirect lands mid-ramp with the value
        // still climbing.
        auto before = run (smoother, 50, 10);
        smoother.setTarget (static_cast<T> (c.newTarget), 0);
        const auto after = run (smoother, 400, 10);

        // The new segment leaves in the direction the old one was moving, without a jump (a step
        // of at most a few times the old one: the slope is carried per ramp, not per sample).
        const auto slopeBefore = before[49] - before[48];
        const auto slopeAfter = after[0] - before[49];
        EXPECT_GT (slopeAfter, T (0));
        EXPECT_LT (slopeAfter, 4 * slopeBefore);

        // Every later sample stays inside the listed band, and the last one is exactly the new
        // target.
        for (auto v : after)
        {
            EXPECT_GE (v, static_cast<T> (c.lowest));
            EXPECT_LE (v, static_cast<T> (c.highest));
        }

        EXPECT_EQ (after.back(), static_cast<T> (c.newTarget));
    }
}

TYPED_TEST (EasingFloatTest, JumpsInsteadOfRamping)
{
    using T = TypeParam;

    struct Case
    {
        const char* name;
        bool resetFirst;
        bool infiniteStep;
    };

    const Case cases[] = {
        {"after reset", true, false},
        {"with an infinite maximum step", false, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QNTEasingFloat<T> smoother (makeConfig (32));
        // The output is held at 1 for a block, so the next setTarget depends only on reset or on
        // the infinite step.
        smoother.jumpTo (1);
        smoother.process (32);

        if (c.resetFirst)
            smoother.reset();

        if (c.infiniteStep)
            smoother.maxStep = std::numeric_limits<T>::infinity();

        // Either condition makes setTarget jump: the output is 5 at once, with no ramp, and the
        // next block is filled with 5.
        smoother.setTarget (5, static_cast<T> (0.25));
        EXPECT_FALSE (smoother.isRamping());
        EXPECT_EQ (smoother.getOutput(), T (5));

        smoother.process (32);

        for (unsigned i = 0; i < 32; ++i)
            EXPECT_EQ (smoother.getBuffer()[i], T (5));

        // The snap lasts until the next process only; a finite step ramps again.
        smoother.setTarget (2, static_cast<T> (0.25));
        EXPECT_EQ (smoother.isRamping(), !c.infiniteStep);
    }
}

TYPED_TEST (EasingFloatTest, ResetSnapsOnlyUntilTheNextProcess)
{
    using T = TypeParam;
    QNTEasingFloat<T> smoother (makeConfig (16));
    // A target set right after reset would jump, but one process ends that state, so this
    // setTarget ramps.
    smoother.reset();
    smoother.process (16);
    smoother.setTarget (1, 0);
    EXPECT_TRUE (smoother.isRamping());
}

TYPED_TEST (EasingFloatTest, BoundsClampTheCurve)
{
    using T = TypeParam;
    QNTEasingFloat<T> smoother (makeConfig (64));
    // A 64-sample rise from 0 to 1 is clamped to [0.25, 0.75]: every sample stays inside, and both
    // the last sample and getCurrent sit on the upper bound.
    smoother.maxStep = static_cast<T> (1.0 / 64.0);
    smoother.lowerBound = {T (0.25), true};
    smoother.upperBound = {T (0.75), true};
    smoother.jumpTo (0);
    smoother.setTarget (1, 0);

    const auto samples = run (smoother, 128, 64);

    for (auto v : samples)
    {
        EXPECT_GE (v, T (0.25));
        EXPECT_LE (v, T (0.75));
    }

    EXPECT_EQ (samples.back(), T (0.75));
    EXPECT_EQ (smoother.getCurrent(), T (0.75));
}

TYPED_TEST (EasingFloatTest, DecibelTransformGivesLinearGain)
{
    using T = TypeParam;

    struct Case
    {
        double decibels;
        double gain;
        double tolerance; // 0: exact
    };

    // 0 dB must give exactly 1; the other cases allow a relative error of 1e-6 plus their
    // tolerance, so 20 dB must reach 10 within 2e-5.
    const Case cases[] = {
        {0.0, 1.0, 0.0}, {20.0, 10.0, 1e-5}, {-20.0, 0.1, 1e-7}, {-6.020599913279624, 0.5, 1e-7}, {-120.0, 1e-6, 1e-12},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.decibels);
        QNTEasingFloat<T> smoother (makeConfig (8));
        smoother.addTransform (QNTEasingFloat<T>::decibelsToGain);
        smoother.jumpTo (static_cast<T> (c.decibels));
        smoother.process (8);

        if (c.tolerance == 0.0)
            EXPECT_EQ (smoother.getOutput(), static_cast<T> (c.gain));
        else
            EXPECT_NEAR (smoother.getOutput(), c.gain, c.gain * 1e-6 + c.tolerance);

        // At rest every buffer sample equals the transformed output.
        for (unsigned i = 0; i < 8; ++i)
            EXPECT_EQ (smoother.getBuffer()[i], smoother.getOutput());
    }
}

TYPED_TEST (EasingFloatTest, TransformsApplyPerSampleWhileRamping)
{
    using T = TypeParam;
    QNTEasingFloat<T> decibels (makeConfig (64));
    QNTEasingFloat<T> gain (makeConfig (64));
    gain.addTransform (QNTEasingFloat<T>::decibelsToGain);

    // maxStep 0.5 over 40 dB gives an 80-sample ramp, so the whole 64-sample block is mid-ramp;
    // each gain sample must be 10^(dB/20) of the matching sample of the untransformed smoother.
    for (auto* smoother : {&decibels, &gain})
    {
        smoother->maxStep = T (0.5);
        smoother->jumpTo (-40);
        smoother->setTarget (0, 0);
        smoother->process (64);
    }

    for (unsigned i = 0; i < 64; ++i)
        EXPECT_NEAR (gain.getBuffer()[i], std::pow (10.0, decibels.getBuffer()[i] / 20.0), 1e-6) << "sample " << i;

    EXPECT_EQ (gain.getOutput(), gain.getBuffer()[63]);
}

TYPED_TEST (EasingFloatTest, TransformCodes)
{
    using T = TypeParam;

    struct Case
    {
        int code;
        double input;
        double expected;
    };

    // Each code is pinned by one input and output pair, and the unknown code 42 leaves the value
    // unchanged; getOutput already shows the transform after jumpTo, before any process call.
    const Case cases[] = {
        {1, 1.0, 2.718281828459045},
        {2, 3.0, 8.0},
        {3, -2.5, 2.5},
        {4, -3.0, 9.0},
        {5, 16.0, 4.0},
        {6, 27.0, 3.0},
        {7, 81.0, 3.0},
        {8, 0.25, 0.75},
        {9, 1.0, 0.0},
        {42, 7.0, 7.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.code);
        QNTEasingFloat<T> smoother (makeConfig (4));
        smoother.addTransform (c.code);
        smoother.jumpTo (static_cast<T> (c.input));
        EXPECT_NEAR (smoother.getOutput(), c.expected, 1e-5 * std::abs (c.expected) + 1e-7);
    }
}

TYPED_TEST (EasingFloatTest, TransformsRunInTheOrderAdded)
{
    using T = TypeParam;
    QNTEasingFloat<T> squareThenOneMinus (makeConfig (4));
    squareThenOneMinus.addTransform (QNTEasingFloat<T>::square);
    squareThenOneMinus.addTransform (QNTEasingFloat<T>::oneMinus);
    // 3 squared is 9, and one minus that is −8; the other order would give (1 − 3)² = 4.
    squareThenOneMinus.jumpTo (3);
    EXPECT_EQ (squareThenOneMinus.getOutput(), T (-8));
}

TYPED_TEST (EasingFloatTest, ZeroBlockSizeKeepsOnlyTheScalar)
{
    using T = TypeParam;
    // Even with a block size of 0, jumpTo and process(0) still give the transformed output: 0 dB
    // becomes 1.
    QNTEasingFloat<T> smoother (makeConfig (0));
    smoother.addTransform (QNTEasingFloat<T>::decibelsToGain);
    smoother.jumpTo (0);
    smoother.process (0);
    EXPECT_EQ (smoother.getOutput(), T (1));
}

TEST (EasingFloatCrossfade, FloatMixIsEqualPower)
{
    struct Case
    {
        float position;
        float expected; // a = 2, b = 3
    };

    // Position 0 gives only b and position 1 only a; at 0.5 each gets the same gain, so (2 + 3) ×
    // 0.70710678 ≈ 3.54.
    const Case cases[] = {
        {0.0f, 3.0f},
        {1.0f, 2.0f},
        {0.5f, 5.0f * 0.70710678f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);

        for (auto v : crossfadeAtRest (c.position))
            EXPECT_NEAR (v, c.expected, 1e-6f);
    }
}

TEST (EasingFloatCrossfade, DoubleMixDipsThroughSilence)
{
    struct Case
    {
        double position;
        double expected; // a = 2, b = 3
    };

    // The double mix weights b by max(1 − 2x, 0) and a by max(2x − 1, 0), so 0.25 gives 0.5 × 3 =
    // 1.5, 0.75 gives 0.5 × 2 = 1, and 0.5 is silent.
    const Case cases[] = {
        {0.0, 3.0}, {0.25, 1.5}, {0.5, 0.0}, {0.75, 1.0}, {1.0, 2.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);

        for (auto v : crossfadeAtRest (c.position))
            EXPECT_DOUBLE_EQ (v, c.expected);
    }
}

TEST (EasingFloatCrossfade, DoubleMixWhileRampingWeighsEachSample)
{
    // During a 64-sample ramp of the position, each output sample is weighted by its own position
    // sample, using the same weights as at rest.
    QNTEasingFloat<double> position (makeConfig (64));
    position.maxStep = 1.0 / 64.0;
    position.jumpTo (0);
    position.setTarget (1, 0);
    position.process (64);

    std::vector<double> a (64, 2.0), b (64, 3.0), scratch (64);
    std::vector<double> out (b);
    position.crossfade (scratch.data(), a.data(), b.data(), out.data(), 64);

    for (unsigned i = 0; i < 64; ++i)
    {
        const auto x = position.getBuffer()[i];
        EXPECT_NEAR (out[i], std::max (1 - 2 * x, 0.0) * 3.0 + std::max (2 * x - 1, 0.0) * 2.0, 1e-12)
            << "sample " << i;
    }
}

TYPED_TEST (EasingFloatTest, DependenciesCombineWithTheOtherValue)
{
    using T = TypeParam;

    struct Case
    {
        unsigned kind;
        double expected; // this value 3, the other 2
    };

    // For each dependency kind, the table gives the result of combining this value, 3, with the
    // other value, 2; the expected last samples below combine 3 with the other value's final 4 by
    // the same rule.
    const Case cases[] = {{0, 6.0}, {1, 1.5}, {2, 9.0}, {3, 8.0}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        QNTEasingFloat<T> other (makeConfig (16));
        QNTEasingFloat<T> value (makeConfig (16));
        value.addDependency (c.kind, &other);
        other.jumpTo (2);
        value.jumpTo (3);
        EXPECT_NEAR (value.getOutput(), c.expected, 1e-6);

        // While only the other value ramps, this one is combined sample by sample.
        other.maxStep = T (0.125);
        other.setTarget (4, 0);
        other.process (16);
        EXPECT_TRUE (value.isRamping());
        value.process (16);
        EXPECT_NEAR (value.getBuffer()[15], c.kind == 0 ? 12.0 : c.kind == 1 ? 0.75 : c.kind == 2 ? 81.0 : 64.0, 1e-4);
        EXPECT_EQ (value.getOutput(), value.getBuffer()[15]);
    }
}
