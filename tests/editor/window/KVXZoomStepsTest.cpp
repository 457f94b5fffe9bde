// The zoom steps around a stored window percent, which may hold any int.

#include "framework/editor/window/KVXZoomSteps.h"

#include <gtest/gtest.h>

#include <climits>

using namespace juce;

// Each case gives the stored percent, the allowed size range in the same units as base, and the
// expected result; previous and next are compared exactly as floats.
TEST (KVXZoomSteps, StepsAroundTheCurrentPercent)
{
    struct Case
    {
        const char* what;
        int current;
        unsigned int minimum, maximum, base;
        bool canGrow, canShrink;
        float previous, next; // exact: whole percents
    };

    // With base 492 and range 100 to 2000, every step fits, from 80 (393.6) to 200 (984). A
    // percent between steps counts as its nearest step: 135 counts as 140, so previous is 120 and
    // next is 200.
    const Case cases[] = {
        {"all five fit, at 100", 100, 100, 2000, 492, true, true, 80, 120},
        {"at the largest step", 200, 100, 2000, 492, false, true, 140, 200},
        {"at the smallest step", 80, 100, 2000, 492, true, false, 80, 100},
        {"between steps, nearer the larger", 135, 100, 2000, 492, true, true, 120, 200},
        {"a tie takes the earlier step", 110, 100, 2000, 492, true, true, 80, 120},
        {"above every step", 450, 100, 2000, 492, false, true, 140, 200},
        {"the largest stored int", INT_MAX, 100, 2000, 492, false, true, 140, 200},
        {"the smallest stored int", INT_MIN, 100, 2000, 492, true, false, 80, 100},
        // 1.2 × 492 = 590.4 fits under 600, 1.4 × 492 = 688.8 does not; 0.8 × 492 is below 492.
        {"the range keeps 100 and 120", 100, 492, 600, 492, true, false, 100, 120},
        {"the range bounds are inclusive", 120, 984, 984, 492, true, false, 200, 200},
        {"no step fits", 100, 2000, 2100, 492, false, false, 100, 100},
        {"no step fits, extreme percent", INT_MIN, 2000, 2100, 492, false, false, 100, 100},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The stored percent is passed as is. INT_MAX and INT_MIN must give the same answers as
        // any percent beyond the largest or smallest step.
        const auto steps = computeZoomSteps (c.current, c.minimum, c.maximum, c.base);
        EXPECT_EQ (steps.canGrow, c.canGrow);
        EXPECT_EQ (steps.canShrink, c.canShrink);
        // When no step fits the range, both steps read 100 and neither direction is allowed.
        EXPECT_EQ (steps.previousStep, c.previous);
        EXPECT_EQ (steps.nextStep, c.next);
    }
}
