/*
 * Tests a fixed-capacity impulse response. It starts as a unit impulse at tap 0, and setTaps and
 * setUnitImpulse each replace the whole response. It reports identity for a unit impulse at any
 * position but not for designed taps. The cases run in order on one object, so each step must also
 * erase the one before it.
 */
#include "product/bandsplit/QNTImpulseResponse.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Copies getLength() taps, so a setTaps call with fewer taps than the capacity shows as a shorter
// vector.
std::vector<float> taps (QNTImpulseResponse const& response)
{
    return {response.getTaps(), response.getTaps() + response.getLength()};
}

std::vector<float> unitImpulse (unsigned length, unsigned position)
{
    std::vector<float> v (length, 0.0f);
    v[position] = 1.0f;
    return v;
}
} // namespace

TEST (QNTImpulseResponse, StartsAsIdentityUnitImpulseAtTapZero)
{
    QNTImpulseResponse response (8);
    EXPECT_TRUE (response.isIdentity());
    EXPECT_EQ (response.getCapacity(), 8u);
    EXPECT_EQ (taps (response), unitImpulse (8, 0));
}

TEST (QNTImpulseResponse, TapsAndUnitImpulsesReplaceEachOther)
{
    QNTImpulseResponse response (8);
    const float designed[] = {0.5f, -0.25f, 0.125f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f};

    struct Case
    {
        const char* step;
        int impulseAt; // −1: set the first `count` designed taps instead
        unsigned count;
        std::vector<float> expected;
        bool identity;
    };

    // A unit impulse at 4 after three taps must return the length to the full 8. Ten taps into a
    // capacity of 8 keep the first eight. An impulse at 0 after a full set of taps must zero all
    // the others.
    const Case cases[] = {
        {"three taps", -1, 3, {0.5f, -0.25f, 0.125f}, false},
        {"impulse in the middle", 4, 0, unitImpulse (8, 4), true},
        {"taps beyond capacity are cut", -1, 10, {0.5f, -0.25f, 0.125f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f}, false},
        {"impulse at the start clears every other tap", 0, 0, unitImpulse (8, 0), true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.step);

        if (c.impulseAt >= 0)
            response.setUnitImpulse (static_cast<unsigned> (c.impulseAt));
        else
            response.setTaps (designed, c.count);

        EXPECT_EQ (taps (response), c.expected);
        EXPECT_EQ (response.isIdentity(), c.identity);
    }
}
