#include "product/colour/QNT0007ColourStage.h"
#include "product/ProductTestSupport.h"
#include "product/colour/QNT0007DSPColour.h"
#include "product/colour/QNT0007Tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr unsigned blockSize = 256;
constexpr unsigned length = 6000; // long enough to ramp the amounts (at most 150 ms) and settle

using Channels = std::vector<std::vector<double>>;

QNTAudioConfig configFor (unsigned channels, std::shared_ptr<QNTResetter> resetter = nullptr)
{
    return {blockSize, rate, std::move (resetter), static_cast<int> (channels)};
}

/** Loud noise, so that the saturation curve bends it: peaks at +6 dBFS. */
Channels noise (unsigned channels, unsigned seed)
{
    Channels x;

    for (unsigned c = 0; c < channels; ++c)
        x.push_back (corvane_product_test::randomSignal<double> (length, seed + c, 2.0));

    return x;
}

/** Runs the signal through the stage in blocks of varying size (1 … blockSize). */
Channels run (QNT0007ColourStage& stage, const Channels& x)
{
    const auto channels = static_cast<unsigned> (x.size());
    const auto sizes = corvane_product_test::randomSizes (7, blockSize, 64);
    Channels y (channels);
    QNTAudioBuffer<double> buffer (channels);
    buffer.setSize (blockSize);

    for (unsigned done = 0, call = 0; done < length; ++call)
    {
        const unsigned n = std::min (sizes[call % sizes.size()], length - done);

        for (unsigned c = 0; c < channels; ++c)
            std::copy (x[c].begin() + done, x[c].begin() + done + n, buffer.getWritePointer (c));

        stage.process (buffer, n);

        for (unsigned c = 0; c < channels; ++c)
            y[c].insert (y[c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + n);

        done += n;
    }

    return y;
}

/** The largest sample difference between two signals of the same shape. */
double maxDifference (const Channels& a, const Channels& b)
{
    double worst = 0.0;

    for (unsigned c = 0; c < a.size(); ++c)
        for (unsigned i = 0; i < a[c].size(); ++i)
            worst = std::max (worst, std::abs (a[c][i] - b[c][i]));

    return worst;
}

// The one-pass path and the block passes round differently (by a few units in the last place);
// a wrong coefficient, curve or amount would differ by far more.
constexpr double roundingTolerance = 1e-12;

// With no colour (either control at 0) the audio passes bit for bit; with colour it is bent.
TEST (QNT0007ColourStage, PassesAudioUntouchedOnlyWithoutColour)
{
    struct Case
    {
        float colour, mix;
        unsigned channels;
        bool untouched;
    };

    for (const auto& c : {Case{0.0f, 100.0f, 1, true}, Case{0.0f, 100.0f, 2, true}, Case{100.0f, 0.0f, 2, true},
                          Case{100.0f, 100.0f, 1, false}, Case{100.0f, 100.0f, 2, false}, Case{40.0f, 50.0f, 2, false}})
    {
        SCOPED_TRACE (testing::Message() << "colour " << c.colour << " mix " << c.mix << ", " << c.channels << " ch");
        QNT0007ColourStage stage (configFor (c.channels));
        stage.setAmounts (c.colour, c.mix);
        const auto x = noise (c.channels, 1);
        const auto y = run (stage, x);

        for (unsigned ch = 0; ch < c.channels; ++ch)
            EXPECT_EQ (y[ch] == x[ch], c.untouched);
    }
}

// A stereo block takes the one-pass path once its filters settle, a mono block the block passes:
// each channel of the stereo result must be what the mono stage gives for that channel alone,
// through the amounts' ramp and after it.
TEST (QNT0007ColourStage, StereoGivesTheBitsOfTwoMonoStages)
{
    for (const float colour : {25.0f, 100.0f})
    {
        SCOPED_TRACE (testing::Message() << "colour " << colour);
        const auto x = noise (2, 3);

        QNT0007ColourStage stereo (configFor (2));
        stereo.setAmounts (colour, 100.0f);
        const auto y = run (stereo, x);

        for (unsigned ch = 0; ch < 2; ++ch)
        {
            QNT0007ColourStage mono (configFor (1));
            mono.setAmounts (colour, 100.0f);
            EXPECT_LT (maxDifference (run (mono, {x[ch]}), {y[ch]}), roundingTolerance) << "channel " << ch;
        }
    }
}

// Reset forgets the filters' memories and makes the next amounts apply without a ramp, whether
// it is called directly or reached through the owner's resetter.
TEST (QNT0007ColourStage, ResetForgetsEverythingItHeard)
{
    for (const bool throughResetter : {false, true})
    {
        SCOPED_TRACE (throughResetter ? "through the resetter" : "direct");
        const auto x = noise (2, 5);

        QNT0007ColourStage fresh (configFor (2));
        fresh.reset();
        fresh.setAmounts (100.0f, 100.0f);
        const auto expected = run (fresh, x);

        auto resetter = std::make_shared<QNTResetter>();
        QNT0007ColourStage used (configFor (2, resetter));
        used.setAmounts (60.0f, 100.0f);
        run (used, noise (2, 9));

        if (throughResetter)
            resetter->resetAll();
        else
            used.reset();

        used.setAmounts (100.0f, 100.0f);
        EXPECT_LT (maxDifference (run (used, x), expected), roundingTolerance);
    }
}
// Every form of the one-pass kernel the processor can run gives the baseline's bits, samples and
// filter registers alike, for each blend; and a block whose amounts are steady gives, through its
// constants, the bits of the same constants read per sample.
TEST (QNT0007ColourStage, OnePassFormsAndSteadyAmountsGiveTheSameBits)
{
    using Colour = QNT0007DSPColour;
    using T = QNT0007Tables;
    constexpr unsigned n = 300;

    std::vector<double> curve1 (2 * T::t1Size), curve2 (2 * T::t2Size);
    Colour::layOutCurve (T::t1, T::t1Size, curve1.data());
    Colour::layOutCurve (T::t2, T::t2Size, curve2.data());

    const auto loud = noise (2, 11);
    std::vector<double> input (loud[0].begin(), loud[0].begin() + n);
    input.insert (input.end(), loud[1].begin(), loud[1].begin() + n);
    input[7] = 40.0; // beyond both curves' ends
    input[n + 9] = -40.0;

    std::vector<double> ramp (n), harmonics (n, 0.75), direct (n, 0.05);

    for (unsigned i = 0; i < n; ++i)
        ramp[i] = i / static_cast<double> (n);

    // The designs' shapes: low-pass b1 = b0, high-pass b1 = -b0, a low shelf; registers not at zero.
    const double lowPass[6] = {0.1, 0.1, 0.0, 1.0, -0.8, 0.0};
    const double highPass[6] = {0.9, -0.9, 0.0, 1.0, -0.8, 0.0};
    const double shelf[6] = {1.0, -1.5, 0.6, 1.0, -1.6, 0.7};

    struct Result
    {
        std::vector<double> samples;
        std::vector<double> delays = std::vector<double> (2 * 6 * 2, 0.0);
    };

    const auto run = [&] (void (*form) (const Colour::Block&), Colour::Blend blend, bool steady)
    {
        Result r;
        r.samples = input;

        for (unsigned k = 0; k < r.delays.size(); ++k)
            r.delays[k] = (k % 2 == 0 || k >= 16) ? 0.01 * (k + 1) : 0.0;

        Colour::Block block;
        Colour::Section* pairs[] = {block.lows,        block.directLowPass, block.shapedHighPass,
                                    block.tiltLowPass, block.tiltShelf,     block.harmonicHighPass};
        const double* designs[] = {lowPass, lowPass, highPass, lowPass, shelf, highPass};

        for (unsigned f = 0; f < 6; ++f)
            for (unsigned c = 0; c < 2; ++c)
                pairs[f][c] = {designs[f], r.delays.data() + 2 * (2 * f + c)};

        block.curve1 = curve1.data();
        block.curve2 = curve2.data();
        block.left = r.samples.data();
        block.right = r.samples.data() + n;
        block.blend = blend;
        block.blendAmounts = ramp.data();
        block.blendAmount = 0.125;
        block.harmonics = harmonics.data();
        block.direct = direct.data();
        block.steadyAmounts = steady;
        block.harmonicsAmount = harmonics[0];
        block.directAmount = direct[0];
        block.n = n;
        form (block);
        return r;
    };

    struct Form
    {
        const char* name;
        void (*run) (const Colour::Block&);
        bool available;
    };

    const Form forms[] = {{"SSE4.1", Colour::runSSE41, __builtin_cpu_supports ("sse4.1") != 0},
                          {"AVX2", Colour::runAVX2, __builtin_cpu_supports ("avx2") != 0}};

    const auto same = [] (const std::vector<double>& a, const std::vector<double>& b)
    { return std::memcmp (a.data(), b.data(), sizeof (double) * a.size()) == 0; };

    for (const auto blend : {Colour::Blend::ramp, Colour::Blend::none, Colour::Blend::full, Colour::Blend::constant})
    {
        SCOPED_TRACE (testing::Message() << "blend " << static_cast<int> (blend));
        const auto expected = run (Colour::run, blend, false);
        EXPECT_NE (expected.samples, input);

        const auto steady = run (Colour::run, blend, true);
        EXPECT_TRUE (same (steady.samples, expected.samples) && same (steady.delays, expected.delays))
            << "steady amounts";

        for (const auto& form : forms)
        {
            if (!form.available)
                continue;

            for (const bool steadyAmounts : {false, true})
            {
                const auto result = run (form.run, blend, steadyAmounts);
                EXPECT_TRUE (same (result.samples, expected.samples) && same (result.delays, expected.delays))
                    << form.name << (steadyAmounts ? ", steady amounts" : "");
            }
        }
    }
}
} // namespace
