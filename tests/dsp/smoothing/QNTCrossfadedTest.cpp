/*
 * Checks a two-state switch that fades between its states over a set time, in 64-sample blocks at
 * 48 kHz. IdleSwitch builds the switch, sets the fade time, resets it to false and runs one idle
 * block. Each step then advances the switch one block. While a fade runs, the step mixes a
 * constant 0 signal (false) into a constant 1 signal (true), so the output traces the fade sample
 * by sample. The tests cover fade length, zero time, the jump before the first block, requests
 * made during a fade, and the equal-power law.
 */
#include "dsp/smoothing/QNTCrossfaded.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr unsigned block = 64;

using Switch = QNTCrossfaded<float, bool>;

QNTAudioConfig makeConfig() { return QNTAudioConfig{block, 48000.0, nullptr, 1}; }

/** A switch past its first block (so its first fade does not jump), in state false. */
struct IdleSwitch
{
    // The law argument selects the mix curve; every test passes 0 except the equal-power one,
    // which passes 1.
    explicit IdleSwitch (float milliseconds, int law = 0) : fader (makeConfig(), law)
    {
        fader.setTime (milliseconds);
        fader.reset (false);
        // The idle block before any request is what lets the first fade ramp;
        // FirstFadeBeforeAnyBlockJumps shows that without it the position goes straight to 1.
        fader.process (block);
    }

    /** One block: advances the switch and mixes 0 (state false) and 1 (state true). */
    std::vector<float> step()
    {
        fader.process (block);
        std::vector<float> falseSignal (block, 0.0f), trueSignal (block, 1.0f), out (block);

        // Outside a fade the output is just the current state's signal; during one, getState still
        // reports the outgoing state and getIncoming the target, so mix runs from the old signal
        // to the new one.
        if (!fader.isSwitching())
            return fader.getState() ? trueSignal : falseSignal;

        const auto& from = fader.getState() ? trueSignal : falseSignal;
        const auto& to = fader.getIncoming() ? trueSignal : falseSignal;
        fader.mix (from.data(), to.data(), out.data(), block);
        return out;
    }

    std::vector<float> run (unsigned blocks)
    {
        std::vector<float> all;

        for (unsigned b = 0; b < blocks; ++b)
        {
            const auto out = step();
            all.insert (all.end(), out.begin(), out.end());
        }

        return all;
    }

    Switch fader;
};
} // namespace

TEST (QNTCrossfaded, FadeLastsTheSetTime)
{
    struct Case
    {
        float milliseconds;
        unsigned samples; // at 48 kHz
    };

    // At 48 kHz a fade of t ms lasts t × 48 samples, so 50 ms gives 2400.
    const Case cases[] = {{50.0f, 2400}, {100.0f, 4800}, {10.0f, 480}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.milliseconds);
        IdleSwitch s (c.milliseconds);
        s.fader.setTarget (true);
        EXPECT_TRUE (s.fader.isPending());

        // Four extra blocks leave a settled tail of 1.0 after the fade; for 50 ms that is 41
        // blocks, or 2624 samples.
        const auto out = s.run (c.samples / block + 4);

        unsigned reached = static_cast<unsigned> (out.size());

        // Dropping the trailing run of exact 1.0 leaves reached + 1 as the count up to and
        // including the first sample that reaches 1 and stays there, which must equal the fade
        // length.
        while (reached > 0 && out[reached - 1] == 1.0f)
            --reached;

        EXPECT_EQ (reached + 1, c.samples);
        EXPECT_GT (out[c.samples / 2], 0.4f);
        EXPECT_LT (out[c.samples / 2], 0.6f);
        EXPECT_TRUE (s.fader.getState());
        EXPECT_FALSE (s.fader.isSwitching());
    }
}

TEST (QNTCrossfaded, ZeroTimeCompletesWithinOneBlock)
{
    IdleSwitch s (0.0f);
    s.fader.setTarget (true);

    // With zero time the fade completes in the first block after the request, with every sample
    // already at 1.
    const auto first = s.step();

    for (auto v : first)
        EXPECT_EQ (v, 1.0f);

    s.step();
    EXPECT_TRUE (s.fader.getState());
    EXPECT_FALSE (s.fader.isSwitching());
}

TEST (QNTCrossfaded, FirstFadeBeforeAnyBlockJumps)
{
    // Requesting a fade before the switch has processed any block skips the ramp: after one block
    // the position is at 1 and not ramping.
    Switch fader (makeConfig(), 0);
    fader.setTime (50.0f);
    fader.reset (false);
    fader.setTarget (true);
    fader.process (block);
    EXPECT_EQ (fader.getPosition().getOutput(), 1.0f);
    EXPECT_FALSE (fader.getPosition().isRamping());

    fader.process (block);
    EXPECT_TRUE (fader.getState());
}

TEST (QNTCrossfaded, RequestsDuringAndOutsideFades)
{
    struct Case
    {
        const char* name;
        bool firstRequest;
        std::vector<bool> requestsDuringFade; // asked for, in order, after 10 blocks of the first fade
        bool pendingAfter;
        bool finalState;
        bool fadesBack;
    };

    // Each request list is applied after 10 blocks (640 samples) of a 50 ms fade. In these cases a
    // fade back is pending only when the last request differs from the incoming state.
    const Case cases[] = {
        {"asking for the current state while idle does nothing", false, {false}, false, false, false},
        {"asking for the old state during a fade fades back after it", true, {false}, true, false, true},
        {"asking for the incoming state again changes nothing", true, {true}, false, true, false},
        {"asking for the old state, then the incoming one: nothing to do", true, {false, true}, false, true, false},
        {"off, on, off during a fade fades back after it", true, {false, true, false}, true, false, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        IdleSwitch s (50.0f);
        s.fader.setTarget (c.firstRequest);
        EXPECT_EQ (s.fader.isPending(), c.firstRequest);

        auto out = s.run (10);

        for (const auto request : c.requestsDuringFade)
            s.fader.setTarget (request);

        EXPECT_EQ (s.fader.isPending(), c.pendingAfter);
        const auto rest = s.run (120);
        out.insert (out.end(), rest.begin(), rest.end());

        // The first fade still runs its full 2400 samples, and sample 2400 is still 1, so the
        // queued fade back starts only after it.
        if (c.fadesBack)
        {
            // The first fade rises without a jump to 1 before the fade back starts.
            for (unsigned i = 1; i < 2400; ++i)
                ASSERT_GE (out[i], out[i - 1]) << "sample " << i;

            EXPECT_EQ (out[2399], 1.0f);
            EXPECT_EQ (out[2400], 1.0f);
        }

        EXPECT_EQ (s.fader.getState(), c.finalState);
        EXPECT_EQ (out.back(), c.finalState ? 1.0f : 0.0f);
        EXPECT_FALSE (s.fader.isSwitching());
    }
}

TEST (QNTCrossfaded, EqualPowerLawKeepsThePower)
{
    IdleSwitch s (50.0f, 1);
    s.fader.setTarget (true);
    // One block starts the fade and 15 more bring it to 1024 samples into a 2400-sample fade, so
    // the position is mid-ramp.
    s.fader.process (block);

    for (int b = 0; b < 15; ++b)
        s.fader.process (block);

    ASSERT_TRUE (s.fader.getPosition().isRamping());
    // With both inputs at 1, the output is the sum of the two gains; the expected sine and cosine
    // of the same scaled position have squares that sum to 1.
    std::vector<float> from (block, 1.0f), to (block, 1.0f), out (block);
    s.fader.mix (from.data(), to.data(), out.data(), block);

    for (unsigned i = 0; i < block; ++i)
    {
        const auto x = s.fader.getPosition().getBuffer()[i];
        EXPECT_NEAR (out[i], std::sin (x * 1.5707964f) + std::cos (x * 1.5707964f), 1e-6f);
    }
}
