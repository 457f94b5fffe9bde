/*
 * Tests QNTBiquad, a cascade of filter sections designed through addSections, and QNTBiquadM,
 * which holds one such filter per channel. Each test builds a filter from makeConfig at 48 kHz
 * with 64-sample blocks, designs sections, and runs constant, impulse or noise input through
 * process. Covered are the empty design, a first design taking effect at once, the 7200-sample
 * smoothstep crossfade when smoothing is on, and a second change waiting for a running fade. Also
 * covered are the clearing of state on an unsmoothed change, agreement with a reference recursion,
 * refusal of designs beyond the section limit, a design shared across channels, and processPair
 * matching single-channel processing.
 */
#include "dsp/filters/QNTBiquad.h"
#include "dsp/filters/QNTBiquadM.h"
#include "vector/QNTSIMDChoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr unsigned block = 64;

QNTAudioConfig makeConfig (std::shared_ptr<QNTResetter> resetter = nullptr, int channels = 1)
{
    // The values go in as block size, sample rate, resetter and channel count.
    return QNTAudioConfig{block, rate, std::move (resetter), channels};
}

/** Runs total samples of a constant input through the filter in blocks; returns the output. */
template <typename T> std::vector<T> runConstant (QNTBiquad<T>& filter, unsigned total, T input = T (1))
{
    std::vector<T> output;

    // Processes whole blocks and trims afterwards, so total need not be a multiple of 64 and the
    // filter always receives 64 samples per call.
    while (output.size() < total)
    {
        std::vector<T> samples (block, input);
        filter.process (samples.data(), block);
        output.insert (output.end(), samples.begin(), samples.end());
    }

    output.resize (total);
    return output;
}

double decibels (double gain) { return 20.0 * std::log10 (gain); }

template <typename T> class BiquadTest : public ::testing::Test
{
};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE (BiquadTest, SampleTypes);
} // namespace

TYPED_TEST (BiquadTest, EmptyDesignPassesTheSignalUnchanged)
{
    using T = TypeParam;

    for (bool smooth : {false, true})
    {
        SCOPED_TRACE (smooth);
        // Constructor arguments are the config, the largest number of sections, and whether design
        // changes are crossfaded.
        QNTBiquad<T> filter (makeConfig(), 4, smooth);
        std::vector<T> samples (block);

        for (unsigned i = 0; i < block; ++i)
            samples[i] = static_cast<T> (std::sin (0.3 * i));

        auto processed = samples;
        filter.process (processed.data(), block);
        // With no sections, the output must equal the input bit for bit, whether or not smoothing
        // is on.
        EXPECT_EQ (processed, samples);
    }
}

TYPED_TEST (BiquadTest, FirstDesignAppliesAtOnce)
{
    using T = TypeParam;

    struct Case
    {
        const char* name;
        bool smooth;
        bool resetBeforeDesign;
    };

    const Case cases[] = {
        {"after construction", false, false},
        {"after construction, smoothed", true, false},
        {"after a reset, smoothed", true, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QNTBiquad<T> filter (makeConfig(), 2, c.smooth);

        if (c.resetBeforeDesign)
        {
            // An earlier gain of 4 is run past its fade, then reset and cleared. The following
            // design must still apply at once, as on a new filter.
            filter.addSections (gainOnly, false, 1000.0, decibels (4.0), 1.0, 0);
            runConstant (filter, 20000); // past any fade
            filter.reset();
            filter.clearSections();
        }

        filter.addSections (gainOnly, false, 1000.0, decibels (0.5), 1.0, 0);
        const auto output = runConstant (filter, block);

        for (auto v : output)
            EXPECT_NEAR (v, 0.5, 1e-6);

        // No crossfade is left running after a first design, even with smoothing on.
        EXPECT_FALSE (filter.isCrossfading());
    }
}

TYPED_TEST (BiquadTest, SmoothedChangeCrossfadesOver150Milliseconds)
{
    using T = TypeParam;
    QNTBiquad<T> filter (makeConfig(), 2, true);
    // Gain 1 (0 dB) is set first and run for one block, so it is in place before the change.
    filter.addSections (gainOnly, false, 1000.0, 0.0, 1.0, 0);
    runConstant (filter, block);

    filter.clearSections();
    filter.addSections (gainOnly, false, 1000.0, decibels (3.0), 1.0, 0);
    // Covers 7200 fade samples plus three blocks of settled output.
    const auto output = runConstant (filter, 7200 + 3 * block);

    // From gain 1 to gain 3 along the smoothstep of 7200 samples (150 ms at 48 kHz).
    for (unsigned i = 0; i < 7200; ++i)
    {
        // Sample i of the fade uses t = (i + 1) / 7200. The last fade sample, i = 7199, reaches t
        // = 1 and gain 3, and around i = 3600, t is about 0.5 and the gain about 2.
        const double t = (i + 1) / 7200.0;
        EXPECT_NEAR (output[i], 1.0 + 2.0 * (3 * t * t - 2 * t * t * t), 1e-5) << "sample " << i;
    }

    // From sample 7199 onward the gain holds at 3 through three more blocks.
    for (unsigned i = 7199; i < output.size(); ++i)
        EXPECT_NEAR (output[i], 3.0, 1e-6) << "sample " << i;

    // At sample 7100, t is about 0.986 and the expected output about 2.9989. This check fails if
    // the fade finishes early.
    EXPECT_LT (output[7100], 2.9999);
    EXPECT_FALSE (filter.isCrossfading());
}

TYPED_TEST (BiquadTest, ChangeDuringACrossfadeWaitsAndIsNotLost)
{
    using T = TypeParam;
    QNTBiquad<T> filter (makeConfig(), 2, true);
    filter.addSections (gainOnly, false, 1000.0, 0.0, 1.0, 0);
    runConstant (filter, block);

    filter.clearSections();
    filter.addSections (gainOnly, false, 1000.0, decibels (2.0), 1.0, 0);
    // 1024 samples are only part of the 7200-sample fade when the second design arrives.
    auto first = runConstant (filter, 1024);

    filter.clearSections();
    filter.addSections (gainOnly, false, 1000.0, decibels (0.5), 1.0, 0);
    const auto rest = runConstant (filter, 16000);
    first.insert (first.end(), rest.begin(), rest.end());

    // The first fade (1 -> 2) completes undisturbed, then the second one (2 -> 0.5) follows.
    for (unsigned i = 0; i < 7200; ++i)
        ASSERT_GE (first[i], 1.0 - 1e-6) << "sample " << i;

    EXPECT_NEAR (first[7199], 2.0, 1e-6);
    // 7232 = 113 × 64 is the first block boundary after the fade ends at 7199. A sample in that
    // block must still be 2, so the waiting design has not started there.
    EXPECT_NEAR (first[7232 + 10], 2.0, 1e-6); // the block after the fade ends
    EXPECT_NEAR (first.back(), 0.5, 1e-6);
    // Half a fade later the output has dropped well below 2, which shows the waiting design was
    // applied and not lost.
    EXPECT_LT (first[7200 + 3 * block + 3600], 1.9);
}

TYPED_TEST (BiquadTest, UnsmoothedChangeClearsTheRinging)
{
    using T = TypeParam;
    QNTBiquad<T> filter (makeConfig(), 2, false);
    // A q of 20 keeps the impulse response nonzero up to the last sample of the block.
    filter.addSections (secondOrderLowPass, false, 1000.0, 0.0, 20.0, 0);

    std::vector<T> samples (block, T (0));
    samples[0] = 1;
    filter.process (samples.data(), block);
    EXPECT_NE (samples[block - 1], T (0)); // rings on

    filter.clearSections();
    // A design change without smoothing must zero the section state: silence in gives exact zeros
    // out, with no tail of the old ringing.
    filter.addSections (secondOrderLowPass, false, 2000.0, 0.0, 20.0, 0);
    std::fill (samples.begin(), samples.end(), T (0));
    filter.process (samples.data(), block);

    for (auto v : samples)
        EXPECT_EQ (v, T (0));
}

TYPED_TEST (BiquadTest, CascadeMatchesTheDesignedRecursion)
{
    using T = TypeParam;
    QNTBiquad<T> filter (makeConfig(), 4, false);
    // An order-4 Butterworth low-pass takes two sections and the peaking filter a third, so three
    // of the four allowed are in use.
    ASSERT_TRUE (filter.addSections (butterworthLowPass, false, 2000.0, 0.0, 0.7, 4));
    ASSERT_TRUE (filter.addSections (peaking, false, 5000.0, 6.0, 2.0, 0));
    EXPECT_EQ (filter.getActiveSections(), 3u);

    // Each row is read below as three numerator terms, r[0..2], then three denominator terms,
    // r[3..5], and every term is divided by r[3].
    double rows[3][6];
    designBiquadSections (rows, butterworthLowPass, false, rate, 2000.0, 0.0, 0.7, 4);
    // designBiquadSections fills one row per section, so the two rows of the order-4 design are
    // followed by the peaking row at rows + 2.
    designBiquadSections (rows + 2, peaking, false, rate, 5000.0, 6.0, 2.0, 0);

    std::vector<double> reference (block, 0.0);
    reference[0] = 1.0;
    double state[3][2] = {};

    for (auto& x : reference)
        for (int k = 0; k < 3; ++k)
        {
            const auto* r = rows[k];
            // Transposed direct form II: the output is the scaled input plus the first state, and
            // the two states carry the remaining terms to the next samples.
            const double y = r[0] / r[3] * x + state[k][0];
            state[k][0] = r[1] / r[3] * x + state[k][1] - r[4] / r[3] * y;
            state[k][1] = r[2] / r[3] * x - r[5] / r[3] * y;
            x = y;
        }

    std::vector<T> impulse (block, T (0));
    impulse[0] = 1;
    filter.process (impulse.data(), block);

    // The float filter runs in single precision and is held to 1e-6; the double filter must agree
    // to near rounding.
    const double tolerance = std::is_same_v<T, float> ? 1e-6 : 1e-14;

    for (unsigned i = 0; i < block; ++i)
        EXPECT_NEAR (impulse[i], reference[i], tolerance) << "sample " << i;
}

TYPED_TEST (BiquadTest, DesignThatDoesNotFitIsRefused)
{
    using T = TypeParam;
    QNTBiquad<T> filter (makeConfig(), 2, false);
    ASSERT_TRUE (filter.addSections (peaking, false, 1000.0, 3.0, 1.0, 0));
    // With one of two sections used, an order-4 design that needs two more is refused whole,
    // leaving one section; an order-2 design fits the remaining slot.
    EXPECT_FALSE (filter.addSections (butterworthLowPass, false, 1000.0, 0.0, 0.7, 4));
    EXPECT_EQ (filter.getActiveSections(), 1u);
    EXPECT_TRUE (filter.addSections (butterworthLowPass, false, 1000.0, 0.0, 0.7, 2));
    EXPECT_EQ (filter.getActiveSections(), 2u);
}

TYPED_TEST (BiquadTest, MultichannelSharesChannelZerosDesignAndResetsTogether)
{
    using T = TypeParam;
    auto resetter = std::make_shared<QNTResetter>();
    // Three channels, each allowed two sections.
    QNTBiquadM<T> filters (makeConfig (resetter, 3), 2, false);
    ASSERT_EQ (filters.size(), 3u);
    EXPECT_EQ (resetter->getItems().size(), 1u); // the channels hang off the block's own resetter

    // A design made on the block reaches every channel: each reports one section and gives the
    // same impulse response.
    ASSERT_TRUE (filters.addSections (secondOrderLowPass, false, 1000.0, 0.0, 20.0, 0));

    std::vector<std::vector<T>> outputs;

    for (size_t c = 0; c < filters.size(); ++c)
    {
        EXPECT_EQ (filters[c].getActiveSections(), 1u);
        std::vector<T> samples (block, T (0));
        samples[0] = 1;
        filters[c].process (samples.data(), block);
        outputs.push_back (samples);
    }

    EXPECT_EQ (outputs[1], outputs[0]);
    EXPECT_EQ (outputs[2], outputs[0]);

    // One resetAll through the shared resetter clears all three channels, so silence gives exact
    // zeros despite the q-20 ringing.
    resetter->resetAll();

    for (size_t c = 0; c < filters.size(); ++c)
    {
        std::vector<T> silence (block, T (0));
        filters[c].process (silence.data(), block);

        for (auto v : silence)
            EXPECT_EQ (v, T (0));
    }
}

// Two channels through processPair give the same bits as each channel through process: first-
// order sections (run in one register for both), second-order ones, cascades of both kinds,
// channels with different designs, a design change with and without crossfading, and a channel
// whose first-order stage still holds a second-order register.
TEST (QNTBiquad, PairGivesTheSameBitsAsEachChannelAlone)
{
    struct Section
    {
        unsigned type;
        double frequency, gainDb, q, order;
    };

    // Order 1 designs give first-order sections. Per the case names, highPass2 and shelf are
    // second order.
    const Section lowPass1{butterworthLowPass, 125.0, 0.0, 0.7071067811865476, 1.0};
    const Section highPass1{butterworthHighPass, 6.0, 0.0, 0.7071067811865476, 1.0};
    const Section highPass2{butterworthHighPass, 80.0, 0.0, 0.7071067811865476, 2.0};
    const Section shelf{lowShelf, 200.0, 12.0, 0.25, 0.0};

    struct Case
    {
        const char* what;
        std::vector<Section> left, right;
        bool smooth;
        std::vector<Section> changeTo; // applied to both after the first blocks; empty: none
    };

    const Case cases[] = {
        {"first order", {lowPass1}, {lowPass1}, false, {}},
        {"second order", {highPass2}, {highPass2}, false, {}},
        {"first then second order", {lowPass1, shelf}, {lowPass1, shelf}, false, {}},
        {"different designs", {highPass1}, {lowPass1}, false, {}},
        {"different stage counts", {lowPass1, shelf}, {highPass1}, false, {}},
        {"crossfaded change", {lowPass1}, {lowPass1}, true, {highPass1}},
        {"change to second order", {lowPass1}, {lowPass1}, false, {highPass2}},
        {"second order register left over", {highPass2}, {highPass2}, true, {lowPass1}},
    };

    // The paired path is plain (unfused) arithmetic: it matches the unfused kernels bit for bit,
    // and the fused ones, which round each multiply-add once, within a few units of the last place.
    for (const bool fusedHeld : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            SCOPED_TRACE (fusedHeld ? "held kernels" : "unfused kernels");
            // Scope guard for each case. For the unfused run it calls vQNT_vSSETestInit before the
            // filters are built, and on leaving the case, including an early ASSERT return, it
            // always calls vQNT_wrapperReset.
            struct HeldKernels
            {
                explicit HeldKernels (bool held)
                {
                    if (!held)
                        vQNT_vSSETestInit (7, false);
                }
                ~HeldKernels() { vQNT_wrapperReset(); }
            } kernels (fusedHeld);

            // Four filters of up to four sections. One pair goes through processPair, and the
            // other pair gets identical designs and input through process.
            QNTBiquad<double> pairLeft (makeConfig(), 4, c.smooth), pairRight (makeConfig(), 4, c.smooth);
            QNTBiquad<double> aloneLeft (makeConfig(), 4, c.smooth), aloneRight (makeConfig(), 4, c.smooth);

            const auto design = [] (QNTBiquad<double>& filter, const std::vector<Section>& sections)
            {
                filter.clearSections();

                for (const auto& s : sections)
                    filter.addSections (s.type, false, s.frequency, s.gainDb, s.q, s.order);
            };

            design (pairLeft, c.left);
            design (aloneLeft, c.left);
            design (pairRight, c.right);
            design (aloneRight, c.right);

            std::vector<double> l (block), r (block), l2 (block), r2 (block);
            unsigned seed = 1;

            for (unsigned b = 0; b < 40; ++b)
            {
                // At block 10 all four filters get the new design together, so both paths see the
                // change at the same sample.
                if (b == 10 && !c.changeTo.empty())
                    for (auto* filter : {&pairLeft, &pairRight, &aloneLeft, &aloneRight})
                        design (*filter, c.changeTo);

                for (unsigned i = 0; i < block; ++i)
                {
                    // Linear congruential step. The top 24 bits, scaled by 2^-24, give a value in
                    // [-0.5, 0.5).
                    seed = seed * 1664525u + 1013904223u;
                    l[i] = l2[i] = static_cast<double> (seed >> 8) / 16777216.0 - 0.5;
                    // The right input is the left scaled by -0.7, except that every block with b %
                    // 7 == 3 is silence.
                    r[i] = r2[i] = b % 7 == 3 ? 0.0 : -l[i] * 0.7;
                }

                // Every third block is a full 64 samples; the others are 64 minus b % 5, from 60
                // to 64 (b = 4 gives 60).
                const unsigned n = b % 3 == 0 ? block : block - b % 5;
                // processPair takes both filters and both buffers and runs the same n samples on
                // each.
                QNTBiquad<double>::processPair (pairLeft, l.data(), pairRight, r.data(), n);
                aloneLeft.process (l2.data(), n);
                aloneRight.process (r2.data(), n);

                // Samples past n are compared too; they started out equal in both buffers.
                for (unsigned i = 0; i < block; ++i)
                {
                    if (fusedHeld)
                    {
                        ASSERT_NEAR (l[i], l2[i], 1e-12) << "block " << b << ", sample " << i;
                        ASSERT_NEAR (r[i], r2[i], 1e-12) << "block " << b << ", sample " << i;
                    }
                    else
                    {
                        ASSERT_EQ (l[i], l2[i]) << "block " << b << ", sample " << i;
                        ASSERT_EQ (r[i], r2[i]) << "block " << b << ", sample " << i;
                    }
                }
            }
        }
}
