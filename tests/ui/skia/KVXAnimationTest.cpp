/*
 * Tests KVXAnimation, a slot whose value runs from 0 to 1 in per-frame increments, and the float
 * helper expSeries. Each test drives the slot the way a frame loop would. It first sets the public
 * fields settledStart, animateFromZero, repeatCount and framesPerSecond, or calls setDuration. It
 * then calls start and calls advance once per frame while isRunning holds, reading getValue, ease
 * and takeFinished between calls. ease (current, target) pulls a value toward its target, and the
 * cases pin how far it gets.
 */
#include "framework/ui/skia/KVXAnimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using juce::expSeries;
using juce::KVXAnimation;

// Each case is checked against std::exp in double with a relative tolerance. For x = 0 the
// tolerance is 0, so expected * 0 allows no error and the series must return exactly 1.
TEST (KVXAnimationTest, ExpSeriesFollowsTheExponential)
{
    const struct Case
    {
        float x;
        float tolerance; // relative; exact for x = 0
    } cases[] = {
        {0.0f, 0.0f},  {1e-9f, 1e-7f}, {0.5f, 1e-6f},  {1.0f, 1e-6f},
        {3.0f, 1e-6f}, {-1.0f, 1e-6f}, {-5.0f, 1e-5f}, {-0.25f, 1e-6f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        // The reference is computed in double so that it adds no float rounding of its own to the
        // comparison.
        const auto expected = std::exp (static_cast<double> (c.x));
        EXPECT_NEAR (expSeries (c.x), expected, expected * c.tolerance);
    }

    // Below the float resolution of 1 + x the series stops at once.
    EXPECT_EQ (expSeries (1e-9f), 1.0f);
}

// A settled start, or a start not from zero, puts the value at 1 at once, so the first ease
// already returns the target. Only the unsettled start from zero begins at 0. Its first ease
// covers 1 - getDecayFactor() of the distance.
TEST (KVXAnimationTest, StartDependsOnSettledStartAndAnimateFromZero)
{
    const struct Case
    {
        bool settledStart, animateFromZero;
        float expectedValue; // exact
        float eased;         // ease (0, 1) right after the start: the target when the slot is at 1
    } cases[] = {
        {true, true, 1.0f, 1.0f},
        {true, false, 1.0f, 1.0f},
        {false, false, 1.0f, 1.0f},
        {false, true, 0.0f, 1.0f - KVXAnimation().getDecayFactor()},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "settled " << c.settledStart << ", from zero " << c.animateFromZero);
        KVXAnimation slot;
        slot.settledStart = c.settledStart;
        slot.animateFromZero = c.animateFromZero;
        slot.start();
        EXPECT_TRUE (slot.isRunning());
        EXPECT_EQ (slot.getValue(), c.expectedValue);
        EXPECT_FLOAT_EQ (slot.ease (0.0f, 1.0f), c.eased);
    }
}

// frames is milliseconds × framesPerSecond / 1000: 150 ms at 60 fps is 9 frames, so the increment
// is 1/9. After that many eases the remaining distance must equal target·e^-5, about 0.674 for
// 100, within 1e-4 relative. The distance one frame earlier must still be larger.
TEST (KVXAnimationTest, OneDurationSettlesWithinEToTheMinusFive)
{
    const struct Case
    {
        float framesPerSecond, milliseconds;
        int frames; // frames in one duration
    } cases[] = {
        {60.0f, 150.0f, 9},
        {60.0f, 250.0f, 15},
        {60.0f, 500.0f, 30},
        {30.0f, 200.0f, 6},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.milliseconds);
        KVXAnimation slot;
        slot.framesPerSecond = c.framesPerSecond;
        slot.setDuration (c.milliseconds);
        EXPECT_FLOAT_EQ (slot.getIncrement(), 1.0f / static_cast<float> (c.frames));

        // Cleared because, as the previous test shows, a settled start makes the first ease return
        // the target, which leaves nothing to measure.
        slot.settledStart = false;
        slot.start();

        float eased = 0.0f;
        const float target = 100.0f;
        std::vector<float> distances;

        for (int frame = 0; frame < c.frames; ++frame)
        {
            eased = slot.ease (eased, target);
            distances.push_back (target - eased);
            slot.advance();
        }

        const auto bound = target * std::exp (-5.0f);
        EXPECT_NEAR (distances.back(), bound, bound * 1e-4f);
        EXPECT_GT (distances[distances.size() - 2], bound) << "settled a frame early";
        // After exactly one duration the value is 1, and ease then returns the target itself
        // rather than another partial step.
        EXPECT_EQ (slot.getValue(), 1.0f);
        EXPECT_EQ (slot.ease (eased, target), target);
    }
}

// Repeating the same duration keeps the old increment even though framesPerSecond changed in
// between. A different duration picks up the new rate: 300 ms at 30 fps is 9 frames.
TEST (KVXAnimationTest, SameDurationRecomputesNothing)
{
    KVXAnimation slot;
    slot.setDuration (150.0f);
    const auto increment = slot.getIncrement();

    slot.framesPerSecond = 30.0f;
    slot.setDuration (150.0f);
    EXPECT_EQ (slot.getIncrement(), increment);

    slot.setDuration (300.0f);
    EXPECT_FLOAT_EQ (slot.getIncrement(), 1.0f / 9.0f);
}

// A drop of getValue between two frames counts as a new cycle. Each cycle takes 9 advances, plus
// one final advance that ends the run: 10, 19 and 28 frames for 0, 1 and 2 repeats. Every case
// must report takeFinished exactly twice and end at value 1.
TEST (KVXAnimationTest, AdvanceRunsRepeatsFinishesAndStops)
{
    const struct Case
    {
        const char* name;
        int repeatCount;
        int stopAfterFrame; // 0: never
        int cycles;         // runs from 0 to 1
        int frames;         // advances until the slot no longer runs
    } cases[] = {
        // 9 frames up to 1, then one frame more to show the end (the start's restart request).
        {"once", 0, 0, 1, 10},
        {"repeat once: a blink flashes twice", 1, 0, 2, 19},
        {"two repeats", 2, 0, 3, 28},
        {"stopped while repeating", 2, 1, 1, 3},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXAnimation slot;
        slot.settledStart = false;
        slot.repeatCount = c.repeatCount;
        slot.start();

        int frames = 0, finishes = 0, cycles = 1;

        // The 1000-frame cap makes a slot that never stops fail the expectations instead of
        // hanging the test.
        while (slot.isRunning() && frames < 1000)
        {
            const auto before = slot.getValue();
            slot.advance();
            ++frames;

            if (slot.getValue() < before)
                ++cycles;

            if (frames == c.stopAfterFrame)
                slot.requestStop();

            if (slot.takeFinished())
                ++finishes;
        }

        EXPECT_EQ (cycles, c.cycles);
        EXPECT_EQ (frames, c.frames);
        EXPECT_EQ (finishes, 2) << "once when it ran out, once when it stopped";
        EXPECT_EQ (slot.getValue(), 1.0f);
    }
}

// A start during a run resets the value to 0 and leaves the slot running.
TEST (KVXAnimationTest, StartWhileRunningRestarts)
{
    KVXAnimation slot;
    slot.settledStart = false;
    slot.start();

    for (int frame = 0; frame < 5; ++frame)
        slot.advance();

    slot.start();
    EXPECT_EQ (slot.getValue(), 0.0f);
    EXPECT_TRUE (slot.isRunning());
}

// The repeat count is consumed by a run, yet a second start after the slot stopped again gives two
// cycles with repeatCount 1.
TEST (KVXAnimationTest, RestartAfterFinishingRunsEveryRepeatAgain)
{
    KVXAnimation slot;
    slot.settledStart = false;
    slot.repeatCount = 1;

    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE (run);
        slot.start();
        int cycles = 1;

        while (slot.isRunning())
        {
            const auto before = slot.getValue();
            slot.advance();
            cycles += slot.getValue() < before ? 1 : 0;
        }

        EXPECT_EQ (cycles, 2);
    }
}
