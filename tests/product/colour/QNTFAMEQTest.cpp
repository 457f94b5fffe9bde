/*
 * Tests for an FFT-based equaliser that is given a magnitude per bin or a set of breakpoints,
 * builds a minimum-phase or linear-phase filter of L taps, and fades between responses. The
 * helpers feed signals through one shared buffer in calls of chosen sizes, measure the filter's
 * taps with a unit impulse, and read its gain at one frequency by a direct Fourier sum. The tests
 * check the flat response, agreement with plain convolution for any call sizes, the designed
 * curves, deferred and delayed fades, reset, double-precision buffers, bin spacing and setup
 * errors.
 */
#include "product/colour/QNTFAMEQ.h"
#include "product/ProductTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <stdexcept>
#include <vector>

namespace
{
using corvane_product_test::convolve;
using corvane_product_test::Signal;
constexpr double rate = 48000.0;
constexpr unsigned blockSize = 512;

// No resetter is passed, so only a direct reset() clears these equalisers.
QNTAudioConfig configFor (unsigned channels) { return {blockSize, rate, nullptr, static_cast<int> (channels)}; }

std::vector<float> randomSignal (unsigned n, unsigned seed)
{
    return corvane_product_test::randomSignal (n, seed, 0.5f);
}

/** The limiter's tilt response, −10·log10 (1 + f / 300) dB, at the equaliser's bins. */
std::vector<double> tiltGains (QNTFAMEQ<float, double> const& eq)
{
    std::vector<double> f (eq.getNumBins()), g (eq.getNumBins());
    eq.getBinFrequencies (f.data());

    for (unsigned k = 0; k < f.size(); ++k)
        g[k] = -10.0 * std::log10 (1.0 + f[k] / 300.0);

    return g;
}

/** Runs every channel through the equaliser in calls of the given sizes (repeated). */
Signal run (QNTFAMEQ<float, double>& eq, Signal const& x, std::vector<unsigned> const& sizes, bool* anyRan = nullptr)
{
    const auto channels = static_cast<unsigned> (x.size());
    const auto total = static_cast<unsigned> (x[0].size());
    Signal y (channels);
    QNTAudioBuffer<float> buffer (channels);
    // The buffer is sized for the largest call, so a call of 1300 samples fits even though
    // blockSize is 512.
    buffer.setSize (std::max (blockSize, *std::max_element (sizes.begin(), sizes.end())));

    for (unsigned done = 0, call = 0; done < total; ++call)
    {
        const unsigned n = std::min (sizes[call % sizes.size()], total - done);

        for (unsigned c = 0; c < channels; ++c)
            std::copy (x[c].begin() + done, x[c].begin() + done + n, buffer.getWritePointer (c));

        const bool ran = eq.process (buffer, n);

        if (anyRan != nullptr)
            *anyRan = *anyRan || ran;

        for (unsigned c = 0; c < channels; ++c)
            y[c].insert (y[c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + n);

        done += n;
    }

    return y;
}

/** The response as the equaliser runs it, measured with a unit impulse. */
std::vector<float> measureResponse (QNTFAMEQ<float, double>& eq, unsigned length)
{
    // The impulse's length sets how many taps get captured. Twice L shows whether anything follows
    // the L-th tap.
    std::vector<float> impulse (length, 0.0f);
    impulse[0] = 1.0f;
    return run (eq, {impulse}, {blockSize})[0];
}

double magnitudeDb (std::vector<float> const& h, double frequency)
{
    // This is a single-bin DFT of the taps at any frequency: sum h[j]·e^(−i·2π·f·j / rate). A zero
    // sum gives −inf dB.
    std::complex<double> sum = 0.0;

    for (size_t j = 0; j < h.size(); ++j)
        sum += double (h[j]) * std::polar (1.0, -2.0 * M_PI * frequency / rate * double (j));

    return 20.0 * std::log10 (std::abs (sum));
}

// These mixed call sizes are one of the call patterns used to check that output does not depend on
// how calls are split.
std::vector<unsigned> randomSizes() { return corvane_product_test::randomSizes (77, blockSize, 30); }
} // namespace

TEST (QNTFAMEQ, FlatResponseIsFreeWithMinimumPhaseAndDelaysByHalfWithLinearPhase)
{
    struct Case
    {
        unsigned length;
        bool linearPhase;
    };

    const Case cases[] = {{512, false}, {128, false}, {512, true}, {128, true}};
    const Signal x{randomSignal (1500, 1), randomSignal (1500, 2)};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "L " << c.length << (c.linearPhase ? ", linear phase" : ", minimum phase"));
        QNTFAMEQ<float, double> eq (configFor (2), c.length, c.linearPhase, 1.0);
        // A null pointer requests a flat response. The minimum-phase equaliser then leaves the
        // audio as it is, and process reports false.
        eq.setMagnitudes (nullptr);

        bool ran = false;
        const auto y = run (eq, x, {100}, &ran);
        EXPECT_EQ (ran, c.linearPhase);

        // A linear-phase filter of L taps delays by L/2. For L = 512, the first 256 outputs are
        // zero and output 256 equals input 0.
        const unsigned delay = c.linearPhase ? c.length / 2 : 0;

        for (unsigned ch = 0; ch < 2; ++ch)
            for (unsigned t = 0; t < 1500; ++t)
                ASSERT_NEAR (y[ch][t], t < delay ? 0.0f : x[ch][t - delay], 1e-6f)
                    << "channel " << ch << ", sample " << t;
    }
}

// Tolerance 1e-6 of the summed tap magnitudes: float convolution by FFT against double sums.
TEST (QNTFAMEQ, SameOutputForAnyCallSizesAndEqualToConvolutionWithItsResponse)
{
    struct Case
    {
        unsigned length;
        bool linearPhase;
    };

    const Case cases[] = {{512, false}, {1024, true}, {256, false}};
    // Calls of 1 sample and of 1300 samples (more than two blocks) test both extremes against the
    // block size.
    const std::vector<std::vector<unsigned>> callSizes{{1}, {7}, {64}, {512}, {1300}, randomSizes()};
    const unsigned total = 2500;
    const Signal x{randomSignal (total, 3), randomSignal (total, 4)};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "L " << c.length << (c.linearPhase ? ", linear phase" : ", minimum phase"));
        // The response is measured once on a mono probe and then used as the reference for every
        // call pattern.
        QNTFAMEQ<float, double> probe (configFor (1), c.length, c.linearPhase, 1.0);
        probe.setMagnitudes (tiltGains (probe).data());
        const auto h = measureResponse (probe, 2 * c.length);

        for (unsigned i = c.length; i < 2 * c.length; ++i)
            ASSERT_NEAR (h[i], 0.0f, 1e-9f) << "the response ends after L taps: " << i;

        // The tolerance grows with the sum of absolute tap values, which bounds how far rounding
        // can accumulate in one output sample.
        double scale = 0.0;

        for (float v : h)
            scale += std::abs (v);

        const std::vector<std::vector<double>> expected{convolve (x[0], h), convolve (x[1], h)};

        for (const auto& sizes : callSizes)
        {
            SCOPED_TRACE (testing::Message() << "calls of " << sizes[0] << (sizes.size() > 1 ? " and more" : ""));
            // Each call pattern gets a new equaliser, so no history carries over from the previous
            // pattern.
            QNTFAMEQ<float, double> eq (configFor (2), c.length, c.linearPhase, 1.0);
            eq.setMagnitudes (tiltGains (eq).data());
            const auto y = run (eq, x, sizes);

            for (unsigned ch = 0; ch < 2; ++ch)
                for (unsigned t = 0; t < total; ++t)
                    ASSERT_NEAR (y[ch][t], expected[ch][t], 1e-6 * scale) << "channel " << ch << ", sample " << t;
        }
    }
}

// Tolerance 0.25 dB: the window smooths the designed curve a little.
TEST (QNTFAMEQ, LimiterTiltResponseFollowsRequestedCurve)
{
    QNTFAMEQ<float, double> eq (configFor (1), 512, false, 1.0);
    eq.setMagnitudes (tiltGains (eq).data());
    const auto h = measureResponse (eq, 512);

    for (double f : {200.0, 500.0, 1000.0, 3000.0, 8000.0, 15000.0, 20000.0})
    {
        SCOPED_TRACE (testing::Message() << f << " Hz");
        // At 1000 Hz this expects −10·log10 (1 + 1000/300) ≈ −6.37 dB.
        EXPECT_NEAR (magnitudeDb (h, f), -10.0 * std::log10 (1.0 + f / 300.0), 0.25);
    }
}

// Tolerance 0.3 dB: the window smooths the interpolated curve over a few hundred hertz.
TEST (QNTFAMEQ, BreakpointsSpreadOnLogFrequencyWithEndsHeld)
{
    QNTFAMEQ<float, double> eq (configFor (1), 1024, true, 1.0);
    std::vector<double> frequencies{0.0, 2000.0, 8000.0, 30000.0};
    const std::vector<double> gains{-12.0, -12.0, 0.0, 0.0};
    // setResponse rewrites the frequency array in place. 0 Hz is raised to 1 Hz and 30000 Hz is
    // lowered to 24000 Hz, half the 48 kHz rate.
    eq.setResponse (frequencies.data(), gains.data(), 4);

    EXPECT_EQ (frequencies, (std::vector<double>{1.0, 2000.0, 8000.0, 24000.0}));

    const auto h = measureResponse (eq, 1024);

    struct Case
    {
        double frequency, gainDb;
    };

    // 4000 Hz is the geometric middle of 2000 and 8000 (√(2000·8000) = 4000). Interpolating on log
    // frequency therefore puts it half way between −12 and 0 dB, at −6 dB.
    for (const auto& c : {Case{300.0, -12.0}, Case{1000.0, -12.0}, Case{4000.0, -6.0}, Case{16000.0, 0.0}})
    {
        SCOPED_TRACE (testing::Message() << c.frequency << " Hz");
        EXPECT_NEAR (magnitudeDb (h, c.frequency), c.gainDb, 0.3);
    }
}

TEST (QNTFAMEQ, BreakpointsBeyondTheBinsHoldTheirEndGains)
{
    struct Case
    {
        const char* what;
        std::vector<double> frequencies, gains;
        double expectedDb;
        std::vector<double> checkedAt;
    };

    // Bin 0 is evaluated at 1 Hz, which never lies above the (clipped) first breakpoint.
    const Case cases[] = {
        {"every bin below the first breakpoint",
         {30000.0, 40000.0},
         {-6.0, 3.0},
         -6.0,
         {0.0, 1000.0, 10000.0, 23000.0}},
        {"every bin but the first above the last breakpoint",
         {0.5, 1.0},
         {3.0, -6.0},
         -6.0,
         {5000.0, 10000.0, 23000.0}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        QNTFAMEQ<float, double> eq (configFor (1), 512, false, 1.0);
        // The vector is copied because setResponse may rewrite the frequencies it is given.
        auto frequencies = c.frequencies;
        eq.setResponse (frequencies.data(), c.gains.data(), 2);
        const auto h = measureResponse (eq, 512);

        for (double f : c.checkedAt)
            EXPECT_NEAR (magnitudeDb (h, f), c.expectedDb, 0.05) << f << " Hz";
    }
}

TEST (QNTFAMEQ, NewResponseDuringFadeWaitsForTheFadeToEnd)
{
    QNTFAMEQ<float, double> eq (configFor (1), 256, false, 1.0);
    eq.setFadeTime (10.0f); // 480 samples

    auto flat = [&eq] (double db)
    {
        std::vector<double> g (eq.getNumBins(), db);
        eq.setMagnitudes (g.data());
    };

    // With a constant input of ones, each output sample shows the gain at 0 Hz once the filter has
    // filled.
    auto gainOfBlock = [&eq] (unsigned n)
    {
        const Signal ones{std::vector<float> (n, 1.0f)};
        return run (eq, ones, {n})[0];
    };

    // The first response is applied at once, with no fade. After 64 samples the output is
    // 10^(−6/20) ≈ 0.501.
    flat (-6.0);
    const auto first = gainOfBlock (64);
    EXPECT_NEAR (first.back(), std::pow (10.0, -6.0 / 20.0), 1e-4);
    EXPECT_FALSE (eq.isFading());

    // Setting a new response starts a fade with the next block. The −20 dB set during that fade
    // must wait for it to end.
    flat (-12.0);
    gainOfBlock (64);
    EXPECT_TRUE (eq.isFading());
    flat (-20.0);

    std::vector<float> out;

    while (eq.isFading())
    {
        const auto o = gainOfBlock (64);
        out.insert (out.end(), o.begin(), o.end());
    }

    // The fade ends at the −12 dB response (≈ 0.251), not at −20 dB, and the output never rises on
    // the way down.
    EXPECT_NEAR (out.back(), std::pow (10.0, -12.0 / 20.0), 1e-4);

    for (size_t i = 1; i < out.size(); ++i)
        ASSERT_LE (out[i], out[i - 1] + 1e-6f) << "sample " << i;

    // The deferred response starts its own fade with the next block and ends there.
    gainOfBlock (64);
    EXPECT_TRUE (eq.isFading());

    // Twenty blocks of 64 samples is 1280 samples, well beyond the 480-sample fade.
    for (unsigned b = 0; b < 20 && eq.isFading(); ++b)
        gainOfBlock (64);

    EXPECT_NEAR (gainOfBlock (64).back(), std::pow (10.0, -20.0 / 20.0), 1e-4);
}

TEST (QNTFAMEQ, ResetSwapsPendingResponseInAndForgetsHistory)
{
    for (unsigned length : {512u, 128u})
    {
        SCOPED_TRACE (testing::Message() << "L " << length);
        const Signal x{randomSignal (800, 8)};

        QNTFAMEQ<float, double> fresh (configFor (1), length, false, 1.0);
        fresh.setMagnitudes (tiltGains (fresh).data());
        const auto expected = run (fresh, x, {100});

        QNTFAMEQ<float, double> eq (configFor (1), length, false, 1.0);
        std::vector<double> other (eq.getNumBins(), -3.0);
        eq.setMagnitudes (other.data());
        run (eq, x, {100});
        // The tilt is set after a −3 dB response, so the next 64-sample block starts a fade to it.
        eq.setMagnitudes (tiltGains (eq).data());
        run (eq, {std::vector<float> (64, 0.25f)}, {64});
        ASSERT_TRUE (eq.isFading());

        // Reset ends the fade, puts the pending tilt in place and clears the filter's history. The
        // next run must then equal the new equaliser's output bit for bit.
        eq.reset();
        EXPECT_FALSE (eq.isFading());
        EXPECT_EQ (run (eq, x, {100}), expected);
    }
}

TEST (QNTFAMEQ, DoubleEntryMatchesFloatAndFillsFromOneSourceChannel)
{
    QNTFAMEQ<float, double> eq (configFor (2), 512, false, 1.0);
    eq.setMagnitudes (tiltGains (eq).data());
    QNTFAMEQ<float, double> reference (configFor (2), 512, false, 1.0);
    reference.setMagnitudes (tiltGains (reference).data());

    const auto x = randomSignal (1024, 9);
    // The float reference carries the same signal on both channels, so its channel 0 is what the
    // double path should give.
    const auto expected = run (reference, {x, x}, {256});

    QNTAudioBuffer<double> mono (1);
    mono.setSize (blockSize);

    for (unsigned done = 0; done < 1024; done += 256)
    {
        for (unsigned i = 0; i < 256; ++i)
            mono.getWritePointer (0)[i] = x[done + i];

        // A one-channel double buffer is given to a two-channel equaliser. Its one channel must
        // still come out filtered like channel 0.
        EXPECT_TRUE (eq.process (mono, 256));

        for (unsigned i = 0; i < 256; ++i)
            ASSERT_NEAR (mono.getReadPointer (0)[i], expected[0][done + i], 1e-7) << "sample " << done + i;
    }
}

TEST (QNTFAMEQ, BinsAndSetUpErrors)
{
    QNTFAMEQ<float, double> eq (configFor (1), 512, false, 1.0);
    // For L = 512 there are 256 bins spaced 48000/512 = 93.75 Hz apart. The last bin sits at 255 ·
    // 93.75 = 23906.25 Hz, so no bin falls on 24000 Hz.
    ASSERT_EQ (eq.getNumBins(), 256u);
    std::vector<double> f (256);
    eq.getBinFrequencies (f.data());
    EXPECT_EQ (f[0], 0.0);
    EXPECT_EQ (f[1], 93.75);
    EXPECT_EQ (f[255], 23906.25);

    // Lengths 0, 1 and 1000 must all throw with the same message.
    for (unsigned length : {0u, 1u, 1000u})
    {
        SCOPED_TRACE (testing::Message() << "L " << length);
        // This equaliser is default-constructed so that setup itself is the call that throws.
        QNTFAMEQ<float, double> bad;

        try
        {
            bad.setup (configFor (1), length, false, 1.0);
            ADD_FAILURE() << "no exception";
        }
        catch (std::runtime_error const& e)
        {
            EXPECT_STREQ (e.what(), "QNTFAMEQ::setup: filter length is not a power of two");
        }
    }
}

TEST (QNTFAMEQ, LinearPhaseFadeDelaysItsOutputGainsWithTheFilters)
{
    struct Case
    {
        unsigned length;
        unsigned callSize;
    };

    for (const auto& c : {Case{128, 64}, Case{512, 100}})
    {
        SCOPED_TRACE (testing::Message() << "L " << c.length);
        QNTFAMEQ<float, double> eq (configFor (1), c.length, true, 1.0);
        eq.setFadeTime (10.0f); // 480 samples

        auto flat = [&eq] (double db)
        {
            std::vector<double> g (eq.getNumBins(), db);
            eq.setMagnitudes (g.data());
        };

        const Signal ones{std::vector<float> (4000, 1.0f)};
        flat (-6.0);
        // A long run at −6 dB lets the output settle before the change. The first response applies
        // without a fade.
        const float before = run (eq, ones, {c.callSize})[0].back();
        flat (-12.0);

        unsigned fadingSamples = 0;
        std::vector<float> out;

        for (unsigned done = 0; done < 4000; done += c.callSize)
        {
            const bool fadingBefore = eq.isFading();
            const auto o = run (eq, {std::vector<float> (c.callSize, 1.0f)}, {c.callSize})[0];
            out.insert (out.end(), o.begin(), o.end());
            // A call counts as fading if the equaliser was fading either before or after it. This
            // covers the calls where the fade starts and ends.
            fadingSamples += fadingBefore || eq.isFading() ? c.callSize : 0;
        }

        // Both engines run until the old filter's output gain, delayed by B, has reached 0.
        EXPECT_GE (fadingSamples, 480u + c.length / 2);
        EXPECT_NEAR (out.front(), before, 1e-6f);
        // The fade goes from −6 to −12 dB, a ratio of 10^(−6/20) ≈ 0.501, so the final output is
        // about half of the settled value.
        EXPECT_NEAR (out.back(), before / 2.0f, 0.01f);

        for (size_t i = 1; i < out.size(); ++i)
        {
            ASSERT_LE (out[i], out[i - 1] + 1e-6f) << "sample " << i;
            // No step may exceed 1e-3 per sample, so the change spreads over the fade instead of
            // jumping.
            ASSERT_LE (out[i - 1] - out[i], 1e-3f) << "step at sample " << i;
        }
    }
}
