#include "dsp/host/QNTAudioBuffer.h"
#include "product/chain/QNT0007DSP.h"
#include "product/colour/QNT0007DSPColour.h"
#include "product/chain/QNT0007DSPGlue.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/colour/QNT0007Tables.h"
#include "dsp/metering/SharedMeterTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
using P = QNT0007Parameters;

QNTAbstractDSP::HostConfig hostConfig (double sampleRate, int blockSize, int inputs, int outputs, int sidechain = 0)
{
    QNTAbstractDSP::HostConfig config;
    config.maxBlockSize = blockSize;
    config.sampleRate = sampleRate;
    config.numInputChannels = inputs;
    config.numOutputChannels = outputs;
    config.numSidechainChannels = sidechain;
    config.inputLayout = inputs - 1;
    config.outputLayout = outputs - 1;
    config.sidechainLayout = sidechain > 0 ? sidechain - 1 : -1;
    config.inputChannelTypes.assign (static_cast<size_t> (inputs), 0);
    return config;
}

/** The settings under which the limiter should pass audio unchanged apart from its delay. */
void setNeutral (QNT0007DSP& dsp)
{
    dsp.setParameter (P::threshold, true, 0.0f);
    dsp.setParameter (P::color, true, 0.0f);
    dsp.setParameter (P::outputGain, true, 0.0f);
    dsp.setParameter (P::autoGain, true, -20.0f);
    dsp.setParameter (P::sidechainHPF, true, 20.0f);
    dsp.setParameter (P::linkMode, true, 0.0f);
    dsp.setParameter (P::sidechainTrim, true, 0.0f);
}

/** Planar multichannel signal. */
using Signal = std::vector<std::vector<float>>;

/** Runs the whole signal through the limiter in blocks of blockSize, in the host's calling order,
    and returns the output with outputs channels. beforeBlock (block index) may change parameters.
*/
Signal render (QNT0007DSP& dsp, const Signal& input, unsigned outputs, unsigned blockSize,
               const std::function<void (unsigned)>& beforeBlock = {}, const Signal* sidechain = nullptr)
{
    const auto inputs = static_cast<unsigned> (input.size());
    const auto length = static_cast<unsigned> (input[0].size());
    QNTAudioBuffer<float> in (inputs), out (outputs);
    in.setSize (blockSize);
    out.setSize (blockSize);
    QNTAudioBuffer<float> key (sidechain != nullptr ? static_cast<unsigned> (sidechain->size()) : 0u);

    if (sidechain != nullptr)
        key.setSize (blockSize);
    Signal result (outputs, std::vector<float> (length, 0.0f));

    unsigned block = 0;

    for (unsigned start = 0; start < length; start += blockSize, ++block)
    {
        const auto n = std::min (blockSize, length - start);

        for (unsigned c = 0; c < inputs; ++c)
            std::copy (input[c].begin() + start, input[c].begin() + start + n, in.getWritePointer (c));

        if (sidechain != nullptr)
            for (unsigned c = 0; c < key.getNumChannels(); ++c)
                std::copy ((*sidechain)[c].begin() + start, (*sidechain)[c].begin() + start + n,
                           key.getWritePointer (c));

        if (beforeBlock)
            beforeBlock (block);

        dsp.beginBlock();
        dsp.process (&in, &out, sidechain != nullptr ? &key : nullptr, n, sidechain != nullptr);
        dsp.endBlock();

        for (unsigned c = 0; c < outputs; ++c)
            std::copy (out.getReadPointer (c), out.getReadPointer (c) + n, result[c].begin() + start);
    }

    return result;
}

/** A sine of the given peak amplitude in every channel. */
Signal sine (unsigned channels, unsigned length, double frequency, double sampleRate, double amplitude)
{
    Signal signal (channels, std::vector<float> (length));

    for (unsigned i = 0; i < length; ++i)
    {
        const auto x = static_cast<float> (amplitude * std::sin (2.0 * std::numbers::pi * frequency * i / sampleRate));

        for (auto& channel : signal)
            channel[i] = x;
    }

    return signal;
}

/** Deterministic noise-like test material, different in every channel, peaks at most amplitude. */
Signal programme (unsigned channels, unsigned length, double amplitude)
{
    Signal signal (channels, std::vector<float> (length));
    unsigned state = 12345u;

    for (unsigned c = 0; c < channels; ++c)
        for (unsigned i = 0; i < length; ++i)
        {
            state = state * 1664525u + 1013904223u;
            const double noise = static_cast<double> (state >> 8) / 16777216.0 * 2.0 - 1.0;
            const double tone = std::sin (0.01 * (c + 1) * i);
            signal[c][i] = static_cast<float> (amplitude * 0.5 * (noise + tone));
        }

    return signal;
}
} // namespace

namespace
{
double peakDb (const std::vector<float>& samples, size_t from)
{
    float peak = 0.0f;

    for (size_t i = from; i < samples.size(); ++i)
        peak = std::max (peak, std::abs (samples[i]));

    return 20.0 * std::log10 (static_cast<double> (peak));
}

std::unique_ptr<QNT0007DSP> makeLimiter (double sampleRate, int blockSize, int inputs, int outputs, unsigned os = 0)
{
    auto dsp = std::make_unique<QNT0007DSP> (hostConfig (sampleRate, blockSize, inputs, outputs), os);
    dsp->reset();
    return dsp;
}
} // namespace

TEST (QNT0007DSP, LookaheadLatencyAndBandSplitLengthFollowTheRunningRate)
{
    struct Case
    {
        double hostRate;
        unsigned os;
        unsigned lookahead;
        unsigned fftLength;
    };

    const Case cases[] = {
        {22050.0, 0, 256, 512},    {44100.0, 0, 512, 512},    {48000.0, 0, 557, 512},    {48000.0, 2, 1116, 1024},
        {88200.0, 0, 1024, 1024},  {96000.0, 0, 1115, 1024},  {96000.0, 2, 2230, 2048},  {176400.0, 0, 2048, 2048},
        {192000.0, 0, 2229, 2048}, {192000.0, 2, 4460, 4096}, {384000.0, 0, 4458, 4096},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.hostRate << " Hz, os " << c.os);
        QNT0007DSP dsp (hostConfig (c.hostRate, 64, 2, 2), c.os);
        EXPECT_EQ (dsp.getLookahead(), c.lookahead);
        EXPECT_EQ (dsp.getLatency(), c.lookahead);
        EXPECT_EQ (dsp.getBandSplitLength(), c.fftLength);
    }
}

TEST (QNT0007DSP, RefusesBusesOtherThanMonoOrStereo)
{
    struct Case
    {
        int inputs;
        int outputs;
    };

    for (const auto& c : {Case{0, 2}, Case{3, 2}, Case{2, 0}, Case{2, 6}})
    {
        SCOPED_TRACE (testing::Message() << c.inputs << " in, " << c.outputs << " out");
        EXPECT_THROW (QNT0007DSP (hostConfig (48000.0, 64, c.inputs, c.outputs), 0u), std::runtime_error);
    }
}

// Under neutral settings, and at mix 0 whatever the other settings, the limiter only delays.
TEST (QNT0007DSP, NeutralChainDelaysTheInputByExactlyTheLookahead)
{
    struct Case
    {
        const char* name;
        double rate;
        unsigned inputs;
        unsigned outputs;
        unsigned blockSize;
        double peak;
        bool mixZero;
        unsigned os = 0;
        float linkMode = 0.0f;
    };

    const Case cases[] = {
        {"stereo 48k", 48000.0, 2, 2, 512, 0.97, false},
        {"stereo 44.1k odd blocks", 44100.0, 2, 2, 333, 0.97, false},
        {"mono in, stereo out", 48000.0, 1, 2, 256, 0.97, false},
        {"mono in, mono out", 96000.0, 1, 1, 64, 0.97, false},
        {"stereo at twice 48k", 48000.0, 2, 2, 256, 0.97, false, 2},
        {"mid/side linking", 48000.0, 2, 2, 512, 0.4, false, 0, 1.0f},
        {"mix 0, loud, coloured, stereo", 48000.0, 2, 2, 512, 1.0, true},
        {"mix 0, mono in, stereo out", 44100.0, 1, 2, 200, 1.0, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto dsp = makeLimiter (c.rate, static_cast<int> (c.blockSize), static_cast<int> (c.inputs),
                                static_cast<int> (c.outputs), c.os);
        setNeutral (*dsp);
        dsp->setParameter (P::linkMode, true, c.linkMode);

        if (c.mixZero)
        {
            dsp->setParameter (P::masterMix, true, 0.0f);
            dsp->setParameter (P::threshold, true, -12.0f);
            dsp->setParameter (P::color, true, 200.0f);
            dsp->setParameter (P::outputGain, true, 6.0f);
            dsp->setParameter (P::autoGain, true, 0.0f);
        }

        const auto input = programme (c.inputs, 9000, c.peak);
        const auto output = render (*dsp, input, c.outputs, c.blockSize * std::max (c.os, 1u));
        const auto lookahead = dsp->getLookahead();

        for (unsigned ch = 0; ch < c.outputs; ++ch)
        {
            const auto& source = input[std::min (ch, c.inputs - 1)];
            float worst = 0.0f;

            for (unsigned i = 0; i < lookahead; ++i)
                worst = std::max (worst, std::abs (output[ch][i]));

            for (size_t i = lookahead; i < source.size(); ++i)
                worst = std::max (worst, std::abs (output[ch][i] - source[i - lookahead]));

            // float in and out, double inside: the bands and gains add rounding near 1e-7
            EXPECT_LT (worst, 2.0e-6f) << "channel " << ch;
        }
    }
}

// A steady sine settles where the gain law puts it: the excess over -0.1 dBFS (after the input gain
// of -threshold) reduced by the ratio factor, the threshold then given back by the output gain.
TEST (QNT0007DSP, SteadySinesSettleOnTheGainLaw)
{
    struct Case
    {
        double levelDb;
        float threshold;
        float ratio;
        double expectedDb;
    };

    const Case cases[] = {
        {0.0, -6.0f, 3.0f, -5.795},    // 20:1, 6.1 dB over
        {-6.0, -12.0f, 0.0f, -9.05},   // 2:1
        {-3.0, -3.0f, 1.0f, -3.075},   // 4:1, 0.1 dB over
        {0.0, -24.0f, 2.0f, -21.0875}, // 8:1, 24.1 dB over
        {-20.0, -6.0f, 3.0f, -20.0},   // below the ceiling: untouched
        {-0.05, 0.0f, 3.0f, -0.0975},  // 0.05 dB over with no input gain
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.levelDb << " dBFS, th " << c.threshold << ", rt " << c.ratio);
        auto dsp = makeLimiter (48000.0, 512, 2, 2);
        setNeutral (*dsp);
        dsp->setParameter (P::threshold, true, c.threshold);
        dsp->setParameter (P::ratio, true, c.ratio);

        const auto length = 96000u;
        const auto output = render (*dsp, sine (2, length, 1000.0, 48000.0, std::pow (10.0, c.levelDb / 20.0)), 2, 512);

        for (unsigned ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (peakDb (output[ch], length - 12000), c.expectedDb, 0.02) << "channel " << ch;

        const double reduction = std::min (c.expectedDb - c.levelDb, 0.0);
        EXPECT_NEAR (dsp->getHeldMaximumGainReduction(), reduction, 0.02);
    }
}

// The detector keeps the overlap of consecutive blocks' spans instead of computing it again, and
// slides them along its rows: whatever the block sizes, every span must read the level it would
// have computed afresh, so the output does not depend on how the host cuts the signal.
TEST (QNT0007DSP, BlockSizesDoNotChangeTheOutput)
{
    struct Case
    {
        double rate;
        unsigned os;
        float linkMode;
        std::vector<unsigned> pieces;
    };

    const Case cases[] = {
        {48000.0, 0, 0.0f, {1, 512, 37, 300, 512, 5, 511, 200}},
        {48000.0, 0, 1.0f, {512, 512, 3, 509, 64}},
        {44100.0, 2, 0.0f, {1024, 1, 1023, 700, 2, 1024}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, os " << c.os << ", link mode " << c.linkMode);
        const unsigned maxBlock = *std::max_element (c.pieces.begin(), c.pieces.end());
        const auto input = programme (2, 40000, 2.0);

        const auto run = [&] (bool cut)
        {
            auto dsp = makeLimiter (c.rate, static_cast<int> (maxBlock / std::max (c.os, 1u)), 2, 2, c.os);
            setNeutral (*dsp);
            dsp->setParameter (P::threshold, true, -12.0f);
            dsp->setParameter (P::linkMode, true, c.linkMode);

            QNTAudioBuffer<float> in (2), out (2);
            in.setSize (maxBlock);
            out.setSize (maxBlock);
            Signal result (2, std::vector<float> (input[0].size(), 0.0f));
            size_t piece = 0;

            for (unsigned start = 0; start < input[0].size();)
            {
                const auto n = std::min<unsigned> (cut ? c.pieces[piece++ % c.pieces.size()] : maxBlock,
                                                   static_cast<unsigned> (input[0].size()) - start);
                for (unsigned ch = 0; ch < 2; ++ch)
                    std::copy_n (input[ch].begin() + start, n, in.getWritePointer (ch));
                dsp->beginBlock();
                dsp->process (&in, &out, nullptr, n, false);
                dsp->endBlock();
                for (unsigned ch = 0; ch < 2; ++ch)
                    std::copy_n (out.getReadPointer (ch), n, result[ch].begin() + start);
                start += n;
            }

            return result;
        };

        const auto whole = run (false);
        const auto cut = run (true);

        // The band split's transforms cut at the block edges round differently (near 1e-7); a
        // span reading the wrong levels moves the gain by whole decibels.
        for (unsigned ch = 0; ch < 2; ++ch)
        {
            float worst = 0.0f;
            for (size_t i = 0; i < whole[ch].size(); ++i)
                worst = std::max (worst, std::abs (cut[ch][i] - whole[ch][i]));
            EXPECT_LT (worst, 2.0e-6f) << "channel " << ch;
        }
    }
}

TEST (QNT0007DSP, ResetClearsTheLookaheadButNotTheMeters)
{
    auto dsp = makeLimiter (48000.0, 512, 2, 2);
    setNeutral (*dsp);
    dsp->setParameter (P::threshold, true, -12.0f);
    render (*dsp, sine (2, 48000, 440.0, 48000.0, 0.9), 2, 512);

    double integratedBefore = 0.0;
    ASSERT_TRUE (dsp->getLoudnessMeter().getReading (QNTLoudnessMeter::integrated, integratedBefore));
    const float heldBefore = dsp->getHeldMaximumGainReduction();
    ASSERT_LT (heldBefore, -10.0f);

    dsp->reset();
    setNeutral (*dsp);

    Signal impulse (2, std::vector<float> (2048, 0.0f));
    impulse[0][0] = 0.5f;
    impulse[1][0] = -0.25f;
    const auto output = render (*dsp, impulse, 2, 512);
    const auto lookahead = dsp->getLookahead();

    for (unsigned ch = 0; ch < 2; ++ch)
        for (unsigned i = 0; i < output[ch].size(); ++i)
        {
            const float expected = i == lookahead ? impulse[ch][0] : 0.0f;
            ASSERT_NEAR (output[ch][i], expected, 1.0e-6f) << "channel " << ch << ", sample " << i;
        }

    double integratedAfter = 0.0;
    EXPECT_TRUE (dsp->getLoudnessMeter().getReading (QNTLoudnessMeter::integrated, integratedAfter));
    EXPECT_EQ (dsp->getHeldMaximumGainReduction(), heldBefore);

    dsp->resetMeters();
    EXPECT_FALSE (dsp->getLoudnessMeter().getReading (QNTLoudnessMeter::integrated, integratedAfter));
    EXPECT_EQ (dsp->getHeldMaximumGainReduction(), 0.0f);
}

// Clearing the meters mid-stream leaves the audio bit for bit as it was.
TEST (QNT0007DSP, ResetMetersDoesNotDisturbTheAudio)
{
    const auto input = programme (2, 20000, 1.0);
    Signal outputs[2];

    for (int run = 0; run < 2; ++run)
    {
        auto dsp = makeLimiter (48000.0, 500, 2, 2);
        dsp->setParameter (P::threshold, true, -9.0f);
        outputs[run] = render (*dsp, input, 2, 500,
                               [&dsp, run] (unsigned block)
                               {
                                   if (run == 1 && block % 7 == 3)
                                       dsp->resetMeters();
                               });
    }

    EXPECT_EQ (outputs[0], outputs[1]);
}

// With "Sidechain Listen" on from the start the output is the key with the input gain taken out,
// delayed by the latency, spread to every output channel; the listen delay has one channel per
// input, so a mono input feeding a stereo output must not touch a second delay channel.
TEST (QNT0007DSP, SidechainListenPlaysTheKeyDelayedByTheLatency)
{
    struct Case
    {
        unsigned inputs;
        unsigned outputs;
        unsigned blockSize;
        float linkMode;
    };

    for (const auto& c : {Case{1, 2, 512, 0.0f}, Case{2, 2, 300, 0.0f}, Case{2, 2, 256, 1.0f}, Case{1, 1, 128, 1.0f}})
    {
        SCOPED_TRACE (testing::Message() << c.inputs << " in, " << c.outputs << " out, lm " << c.linkMode);
        auto dsp = makeLimiter (48000.0, static_cast<int> (c.blockSize), static_cast<int> (c.inputs),
                                static_cast<int> (c.outputs));
        setNeutral (*dsp);
        dsp->setParameter (P::linkMode, true, c.linkMode);
        dsp->setParameter (P::threshold, true, -6.0f);
        dsp->setParameter (P::sidechainListen, true, 1.0f);

        const auto input = programme (c.inputs, 6000, 0.9);
        const auto output = render (*dsp, input, c.outputs, c.blockSize);
        const auto latency = dsp->getLatency();

        for (unsigned ch = 0; ch < c.outputs; ++ch)
        {
            const auto& source = input[std::min (ch, c.inputs - 1)];

            for (size_t i = latency; i < source.size(); ++i)
                ASSERT_NEAR (output[ch][i], source[i - latency], 2.0e-6f) << "channel " << ch << ", sample " << i;
        }
    }
}

// The key comes from the sidechain only when one is present and "Sidechain Source" is External.
TEST (QNT0007DSP, ExternalKeyOnlyWhenPresentAndSelected)
{
    struct Case
    {
        bool sidechainPresent;
        float source;
        double expectedDb;
    };

    const Case cases[] = {
        {true, 1.0f, -20.0 - 12.1 * static_cast<double> (0.95f)}, // a +12 dBFS key pulls a quiet input down
        {true, 0.0f, -20.0},                                      // internal key: the quiet input is left alone
        {false, 1.0f, -20.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.sidechainPresent ? "sidechain, " : "no sidechain, ") << "scs "
                                         << c.source);
        QNT0007DSP dsp (hostConfig (48000.0, 512, 2, 2, c.sidechainPresent ? 2 : 0), 0u);
        dsp.reset();
        setNeutral (dsp);
        dsp.setParameter (P::sidechainSource, true, c.source);

        const unsigned length = 48000;
        const auto input = sine (2, length, 1000.0, 48000.0, 0.1);
        const auto key = sine (2, length, 1000.0, 48000.0, 4.0);
        const auto output = render (dsp, input, 2, 512, {}, c.sidechainPresent ? &key : nullptr);

        EXPECT_NEAR (peakDb (output[0], length - 4800), c.expectedDb, 0.05);
    }
}

TEST (QNT0007DSP, DetectorTapFollowsTheAttackControl)
{
    // An impulse reaches the gain law later by the tap: with the tap at 0 the reduction begins a
    // full lookahead ahead of the delayed impulse; a tap of t samples lets it begin t samples later.
    // The impulse is 20 dB over the ceiling so that even the slowest attack moves at once.
    struct Case
    {
        float attack;
        unsigned tap;
    };

    for (const auto& c : {Case{0.125f, 0}, Case{1.0f, 255}, Case{8.0f, 362}})
    {
        SCOPED_TRACE (testing::Message() << "cat " << c.attack);
        auto dsp = makeLimiter (44100.0, 1024, 1, 1);
        setNeutral (*dsp);
        dsp->setParameter (P::attackTimeConstant, true, c.attack);
        dsp->setParameter (P::threshold, true, -20.0f);

        Signal input (1, std::vector<float> (4096, 0.01f));
        input[0][2000] = 1.0f;
        const auto output = render (*dsp, input, 1, 1024);
        const auto lookahead = dsp->getLookahead();
        ASSERT_EQ (lookahead, 512u);

        // The first sample whose gain has dropped below 1.
        unsigned first = 0;

        for (unsigned i = lookahead; i < output[0].size(); ++i)
            if (output[0][i] < 0.01f * (1.0f - 1.0e-4f))
            {
                first = i;
                break;
            }

        EXPECT_EQ (first, 2000 + c.tap + 1);
    }
}

TEST (QNT0007DSP, GainComputerFollowsItsLaw)
{
    auto dsp = makeLimiter (48000.0, 512, 1, 1);
    setNeutral (*dsp);
    render (*dsp, Signal (1, std::vector<float> (512, 0.0f)), 1, 512); // takes in "Ratio" (20:1)

    const unsigned window = 64;
    const unsigned n = 256;
    std::vector<double> curve (n, 1.0);

    {
        SCOPED_TRACE ("below the ceiling the gain stays at 0 dB");
        std::vector<double> level (window + n, std::pow (10.0, -0.2 / 20.0));
        double state = 0.0;
        dsp->computeGainCurve (level.data(), 0, state, curve.data(), window, 15.0, 150.0, 15.0, n);
        EXPECT_EQ (state, 0.0);
        EXPECT_TRUE (std::all_of (curve.begin(), curve.end(), [] (double g) { return g == 0.0; }));
    }

    {
        SCOPED_TRACE ("a full-scale detector: the first step of the attack towards -0.095 dB");
        std::vector<double> level (window + n, 1.0);
        double state = 0.0;
        dsp->computeGainCurve (level.data(), 0, state, curve.data(), window, 15.0, 150.0, 15.0, n);

        const double target = -0.1 * static_cast<double> (0.95f);
        const double timeMs = std::pow (0.85, -target) * 15.0;
        EXPECT_NEAR (curve[0], std::exp (-1000.0 / (48000.0 * timeMs)) * -target + target, 1.0e-12);
        EXPECT_GT (state, target);
        EXPECT_LT (state, curve[0]);
        EXPECT_TRUE (std::is_sorted (curve.begin(), curve.end(), std::greater<double>()));
    }

    {
        SCOPED_TRACE ("no frames: the state is kept");
        std::vector<double> level (window, 1.0);
        double state = -3.0;
        dsp->computeGainCurve (level.data(), 0, state, curve.data(), window, 15.0, 150.0, 15.0, 0);
        EXPECT_EQ (state, -3.0);
    }

    // Releasing into silence: from a release control of 0.75 up the release does not depend on the
    // depth; below it, deeper reduction releases faster.
    struct Case
    {
        float release;
        bool depthMatters;
    };

    for (const auto& c : {Case{0.75f, false}, Case{2.0f, false}, Case{0.125f, true}, Case{0.5f, true}})
    {
        SCOPED_TRACE (testing::Message() << "cre " << c.release);
        dsp->setParameter (P::releaseTimeConstant, true, c.release);
        std::vector<double> silence (window + 1, 0.0);
        double shallow = -1.0;
        double deep = -10.0;
        double out = 0.0;
        dsp->computeGainCurve (silence.data(), 0, shallow, &out, window, 15.0, 150.0, 0.1, 1);
        dsp->computeGainCurve (silence.data(), 0, deep, &out, window, 15.0, 150.0, 0.1, 1);

        const double shallowKept = shallow / -1.0;
        const double deepKept = deep / -10.0;

        if (c.depthMatters)
            EXPECT_LT (deepKept, shallowKept - 1.0e-6);
        else
            EXPECT_NEAR (deepKept, shallowKept, 1.0e-12);
    }
}

// Once its amounts have settled, the colour stage sounds the same whether "Color" was set before a
// reset (the amounts jump) or reached by a ramp during playback.
TEST (QNT0007DSP, SettledColourDoesNotDependOnHowItWasReached)
{
    struct Case
    {
        float colour;
        float startColour;
        unsigned blockSize;
    };

    for (const auto& c : {Case{200.0f, 0.0f, 512}, Case{100.0f, 200.0f, 256}, Case{150.0f, 50.0f, 480}})
    {
        SCOPED_TRACE (testing::Message() << "co " << c.startColour << " to " << c.colour << ", blocks of "
                                         << c.blockSize);
        const double rate = 48000.0;
        const auto length = static_cast<unsigned> (2.5 * rate);
        Signal input (2, std::vector<float> (length));

        for (unsigned i = 0; i < length; ++i)
            input[0][i] = input[1][i] =
                static_cast<float> (0.15 * std::sin (2.0 * std::numbers::pi * 100.0 * i / rate) +
                                    0.1 * std::sin (2.0 * std::numbers::pi * 1000.0 * i / rate));

        auto jumped = makeLimiter (rate, static_cast<int> (c.blockSize), 2, 2);
        setNeutral (*jumped);
        jumped->setParameter (P::color, true, c.colour);
        const auto direct = render (*jumped, input, 2, c.blockSize);

        auto ramped = makeLimiter (rate, static_cast<int> (c.blockSize), 2, 2);
        setNeutral (*ramped);
        ramped->setParameter (P::color, true, c.startColour);
        const auto reached = render (*ramped, input, 2, c.blockSize,
                                     [&ramped, &c] (unsigned block)
                                     {
                                         if (block == 4)
                                             ramped->setParameter (P::color, true, c.colour);
                                     });

        // The last second: long after the 150 ms ramp and the 6 Hz filters have settled.
        for (unsigned ch = 0; ch < 2; ++ch)
        {
            float worst = 0.0f;

            for (unsigned i = length - static_cast<unsigned> (rate); i < length; ++i)
                worst = std::max (worst, std::abs (direct[ch][i] - reached[ch][i]));

            EXPECT_LT (worst, 1.0e-6f) << "channel " << ch;
        }
    }
}

// A stereo block runs the colour stage for both channels in one pass; a mono instance filters its
// channel pass by pass. Below the ceiling nothing else couples the channels, so each stereo channel
// sounds as a mono instance fed that channel alone, through every blend of part 1 and a ramp.
TEST (QNT0007DSP, StereoColourPassMatchesTheMonoChain)
{
    struct Case
    {
        float colour;
        float masterMix;
        float laterColour; // set after a few blocks: the amounts ramp
        unsigned os;
    };

    const Case cases[] = {
        {100.0f, 100.0f, 100.0f, 0}, // blend 0.125 held
        {200.0f, 100.0f, 200.0f, 0}, // blend 0.5 and the direct component
        {0.0f, 100.0f, 0.0f, 0},     // no blend
        {40.0f, 100.0f, 180.0f, 0},  // ramping amounts
        {200.0f, 60.0f, 120.0f, 2},  // oversampled
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "co " << c.colour << " then " << c.laterColour << ", mix " << c.masterMix
                                         << ", os " << c.os);
        const double rate = 48000.0;
        const unsigned blockSize = 256;
        const auto input = programme (2, 24000, 0.3);

        const auto run = [&] (unsigned channels, const Signal& signal)
        {
            auto dsp = makeLimiter (rate, static_cast<int> (blockSize), static_cast<int> (channels),
                                    static_cast<int> (channels), c.os);
            setNeutral (*dsp);
            dsp->setParameter (P::color, true, c.colour);
            dsp->setParameter (P::masterMix, true, c.masterMix);
            return render (*dsp, signal, channels, blockSize,
                           [&dsp, &c] (unsigned block)
                           {
                               if (block == 5)
                                   dsp->setParameter (P::color, true, c.laterColour);
                           });
        };

        const auto stereo = run (2, input);

        for (unsigned ch = 0; ch < 2; ++ch)
        {
            const auto mono = run (1, Signal{input[ch]});
            float worst = 0.0f;

            for (size_t i = 0; i < input[ch].size(); ++i)
                worst = std::max (worst, std::abs (stereo[ch][i] - mono[0][i]));

            EXPECT_LT (worst, 1.0e-6f) << "channel " << ch;
        }
    }
}

// The one-pass colour kernel and the glue passes have a baseline and an AVX2 build of the same
// source: both must give the same bits, through every blend, filter registers included, and with
// inputs beyond both ends of the curves.
TEST (QNT0007DSP, ColourAndGlueFormsGiveTheSameBits)
{
    if (!__builtin_cpu_supports ("avx2"))
        GTEST_SKIP() << "this processor has no AVX2: only the baseline forms run here";

    using Colour = QNT0007DSPColour;
    using T = QNT0007Tables;
    const unsigned n = 300;

    std::vector<double> curve1 (2 * T::t1Size), curve2 (2 * T::t2Size);
    Colour::layOutCurve (T::t1, T::t1Size, curve1.data());
    Colour::layOutCurve (T::t2, T::t2Size, curve2.data());

    std::vector<double> input (2 * n), amounts (n), harmonics (n), direct (n);
    unsigned seed = 7;

    for (unsigned i = 0; i < 2 * n; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        input[i] = (static_cast<double> (seed >> 8) / 16777216.0 - 0.5) * (i % 50 < 5 ? 60.0 : 2.0);
    }

    for (unsigned i = 0; i < n; ++i)
    {
        amounts[i] = i / static_cast<double> (n);
        harmonics[i] = 2.0 * amounts[i];
        direct[i] = 0.08 * amounts[i];
    }

    // Six sections per channel: five first-order (B and E high-pass), the shelf second-order;
    // registers not at zero.
    const double firstOrder[6] = {0.1, 0.1, 0.0, 1.0, -0.8, 0.0};
    const double highPass[6] = {0.9, -0.9, 0.0, 1.0, -0.8, 0.0};
    const double secondOrder[6] = {1.0, -1.5, 0.6, 1.0, -1.6, 0.7};

    struct Run
    {
        std::vector<double> samples;
        std::vector<double> delays = std::vector<double> (2 * 6 * 2, 0.0);
    };

    const auto run = [&] (Colour::Blend blend, bool avx2)
    {
        Run r;
        r.samples = input;

        for (unsigned k = 0; k < r.delays.size(); ++k)
            r.delays[k] = (k % 2 == 0 || k >= 16) ? 0.01 * (k + 1) : 0.0;

        Colour::Block block;
        Colour::Section* pairs[] = {block.lows,        block.directLowPass, block.shapedHighPass,
                                    block.tiltLowPass, block.tiltShelf,     block.harmonicHighPass};

        for (unsigned f = 0; f < 6; ++f)
            for (unsigned c = 0; c < 2; ++c)
                pairs[f][c] = {f == 4               ? secondOrder
                               : (f == 2 || f == 5) ? highPass
                                                    : firstOrder,
                               r.delays.data() + 2 * (2 * f + c)};

        block.curve1 = curve1.data();
        block.curve2 = curve2.data();
        block.left = r.samples.data();
        block.right = r.samples.data() + n;
        block.blend = blend;
        block.blendAmounts = amounts.data();
        block.blendAmount = 0.125;
        block.harmonics = harmonics.data();
        block.direct = direct.data();
        block.n = n;
        (avx2 ? Colour::runAVX2 : Colour::run) (block);
        return r;
    };

    for (const auto blend : {Colour::Blend::ramp, Colour::Blend::none, Colour::Blend::full, Colour::Blend::constant})
    {
        SCOPED_TRACE (testing::Message() << "blend " << static_cast<int> (blend));
        const auto baseline = run (blend, false);
        const auto wide = run (blend, true);
        EXPECT_EQ (std::memcmp (baseline.samples.data(), wide.samples.data(), sizeof (double) * 2 * n), 0);
        EXPECT_EQ (std::memcmp (baseline.delays.data(), wide.delays.data(), sizeof (double) * baseline.delays.size()),
                   0);
        EXPECT_NE (baseline.samples, input);
    }

    // The glue, through the dispatching calls (AVX2 here) against the plain loops' meaning.
    std::vector<float> narrowed (n), band (n);
    std::vector<double> widened (n), scaled (n), gained (n), recombined (n);
    QNT0007DSPGlue::narrow (input.data(), narrowed.data(), n);
    QNT0007DSPGlue::widen (narrowed.data(), widened.data(), n);
    QNT0007DSPGlue::widen (narrowed.data(), 0.7, scaled.data(), n);
    QNT0007DSPGlue::widen (narrowed.data(), amounts.data(), gained.data(), n);

    for (unsigned i = 0; i < n; ++i)
        band[i] = static_cast<float> (0.5 * input[n + i]);

    QNT0007DSPGlue::recombine (band.data(), input.data(), amounts.data(), harmonics.data(), recombined.data(), n);

    for (unsigned i = 0; i < n; ++i)
    {
        SCOPED_TRACE (i);
        ASSERT_EQ (narrowed[i], static_cast<float> (input[i]));
        ASSERT_EQ (widened[i], static_cast<double> (narrowed[i]));
        ASSERT_EQ (scaled[i], static_cast<double> (narrowed[i]) * 0.7);
        ASSERT_EQ (gained[i], amounts[i] * static_cast<double> (narrowed[i]));
        const double b = static_cast<double> (band[i]);
        ASSERT_EQ (recombined[i], (b * amounts[i]) + ((input[i] - b) * harmonics[i]));
    }
}

// The ratio-change boost lengthens releases only while it fades out; afterwards a release is the
// same as in an instance whose ratio never changed.
TEST (QNT0007DSP, RatioChangeBoostEndsWithItsFade)
{
    struct Case
    {
        float fromRatio;
        float toRatio;
        unsigned blockSize;
    };

    for (const auto& c : {Case{0.0f, 3.0f, 512}, Case{3.0f, 1.0f, 300}, Case{2.0f, 0.0f, 1000}})
    {
        SCOPED_TRACE (testing::Message() << "rt " << c.fromRatio << " to " << c.toRatio << ", blocks of "
                                         << c.blockSize);
        const Signal silence (1, std::vector<float> (24000, 0.0f)); // 0.5 s, the change at block 2

        auto steady = makeLimiter (48000.0, static_cast<int> (c.blockSize), 1, 1);
        setNeutral (*steady);
        steady->setParameter (P::ratio, true, c.toRatio);
        render (*steady, silence, 1, c.blockSize);

        auto changed = makeLimiter (48000.0, static_cast<int> (c.blockSize), 1, 1);
        setNeutral (*changed);
        changed->setParameter (P::ratio, true, c.fromRatio);
        render (*changed, silence, 1, c.blockSize,
                [&changed, &c] (unsigned block)
                {
                    if (block == 2)
                        changed->setParameter (P::ratio, true, c.toRatio);
                });

        // A release from -10 dB into silence over the first 64 samples of a block.
        const unsigned window = 16;
        const unsigned n = 64;
        const std::vector<double> level (window + n, 0.0);
        std::vector<double> expected (n), actual (n);
        double expectedState = -10.0;
        double actualState = -10.0;
        steady->computeGainCurve (level.data(), 0, expectedState, expected.data(), window, 15.0, 150.0, 15.0, n);
        changed->computeGainCurve (level.data(), 0, actualState, actual.data(), window, 15.0, 150.0, 15.0, n);

        for (unsigned i = 0; i < n; ++i)
            ASSERT_EQ (actual[i], expected[i]) << "sample " << i;
    }
}

TEST (QNT0007DSP, ColourCurvesPassThroughTheirAnchors)
{
    struct Case
    {
        const double* table;
        unsigned size;
        double scale;
        double offset;
        double x;
        double y;
    };

    using T = QNT0007Tables;
    const Case cases[] = {
        {T::t1, T::t1Size, T::t1Scale, T::t1Offset, -4.0, -1.22816021625802},
        {T::t1, T::t1Size, T::t1Scale, T::t1Offset, -2.0, -1.15144127169786},
        {T::t1, T::t1Size, T::t1Scale, T::t1Offset, -1.0, -0.88622560139787},
        {T::t1, T::t1Size, T::t1Scale, T::t1Offset, -0.5, -0.49495288318390},
        {T::t1, T::t1Size, T::t1Scale, T::t1Offset, 0.0, 0.0},
        {T::t1, T::t1Size, T::t1Scale, T::t1Offset, 0.5, 0.49983750243424},
        {T::t1, T::t1Size, T::t1Scale, T::t1Offset, 1.0, 0.94139376411488},
        {T::t1, T::t1Size, T::t1Scale, T::t1Offset, 2.0, 1.10822379038734},
        {T::t1, T::t1Size, T::t1Scale, T::t1Offset, 4.0, 1.11881848703274},
        {T::t1, T::t1Size, T::t1Scale, T::t1Offset, 9.0, 1.11881848703274},
        {T::t2, T::t2Size, T::t2Scale, T::t2Offset, -16.0, -1.51006657018876},
        {T::t2, T::t2Size, T::t2Scale, T::t2Offset, -8.0, -0.38973918248671},
        {T::t2, T::t2Size, T::t2Scale, T::t2Offset, -4.0, -0.08543169251459},
        {T::t2, T::t2Size, T::t2Scale, T::t2Offset, -1.0, -0.00134931135138},
        {T::t2, T::t2Size, T::t2Scale, T::t2Offset, 0.0, 0.0},
        {T::t2, T::t2Size, T::t2Scale, T::t2Offset, 1.0, -0.02095416225518},
        {T::t2, T::t2Size, T::t2Scale, T::t2Offset, 4.0, -0.25056974095610},
        {T::t2, T::t2Size, T::t2Scale, T::t2Offset, 8.0, -0.88369250968869},
        {T::t2, T::t2Size, T::t2Scale, T::t2Offset, 16.0, -3.14058651369354},
        {T::t2, T::t2Size, T::t2Scale, T::t2Offset, -40.0, -1.51006657018876},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.table == T::t1 ? "t1 (" : "t2 (") << c.x << ")");
        double y = 0.0;
        vQNT_simd->vTabi (&c.x, c.scale, c.offset, c.table, c.size, &y, 1);
        EXPECT_NEAR (y, c.y, 1.0e-14);
    }

    // The first curve rises everywhere with slope 1 at 0; the second rises up to 0 and falls after.
    for (unsigned j = 1; j < T::t1Size; ++j)
        ASSERT_GT (T::t1[j], T::t1[j - 1]) << j;

    EXPECT_NEAR ((T::t1[1024] - T::t1[1022]) * T::t1Scale / 2.0, 1.0, 1.0e-3);

    for (unsigned j = 1; j < T::t2Size; ++j)
        ASSERT_EQ (T::t2[j] > T::t2[j - 1], j <= 2047) << j;
}

// Every block feeds each meter key once while a view is attached, and nothing while none is.
TEST (QNT0007DSP, FeedsEveryMeterKeyEachBlock)
{
    using namespace SharedMeterTypes;
    const unsigned blockSize = 480;
    auto dsp = makeLimiter (48000.0, static_cast<int> (blockSize), 2, 2);
    setNeutral (*dsp);
    auto& hub = *dsp->getMeterMessaging();

    std::map<std::pair<int, int>, int> counts;
    std::vector<float> topBar;
    const auto counter = [&counts] (int id, int sub) {
        return [&counts, id, sub] (const MeterData&) { ++counts[{id, sub}]; };
    };

    hub.registerMeterCallback<QNTAudioBufferMeter<float>> (3, 0, counter (3, 0), 2u, blockSize);
    hub.registerMeterCallback<QNTAudioBufferMeter<double>> (0, 0, counter (0, 0), 2u, blockSize);
    hub.registerMeterCallback<QNTAudioBufferMeter<double>> (0, 1, counter (0, 1), 2u, blockSize);
    hub.registerMeterCallback<DataPoint<float>> (2, 0, counter (2, 0));
    hub.registerMeterCallback<QNTAudioBufferMeter<double>> (3, 1, counter (3, 1), 2u, blockSize);
    hub.registerMeterCallback<DataArray<float>> (
        1, 0,
        [&counts, &topBar] (const MeterData& item)
        {
            ++counts[{1, 0}];
            const auto& values = dynamic_cast<const DataArray<float>&> (item);
            topBar.assign (values.values.get(), values.values.get() + values.count);
        },
        12u);
    hub.completeAttach();

    const unsigned blocks = 5;
    render (*dsp, sine (2, blocks * blockSize, 1000.0, 48000.0, 2.0), 2, blockSize);
    hub.dispatchToCallbacks();

    for (const auto& key :
         {std::pair{3, 0}, std::pair{0, 0}, std::pair{0, 1}, std::pair{2, 0}, std::pair{3, 1}, std::pair{1, 0}})
        EXPECT_EQ (counts[key], static_cast<int> (blocks)) << "key " << key.first << ", " << key.second;

    // Not yet 400 ms of audio: no integrated loudness (-inf) and no range (0); the held reduction
    // of a sine 6 dB over full scale is deep.
    ASSERT_EQ (topBar.size(), 12u);
    EXPECT_LT (topBar[0], -5.0f);
    EXPECT_EQ (topBar[1], -std::numeric_limits<float>::infinity());
    EXPECT_EQ (topBar[2], 0.0f);
    EXPECT_TRUE (std::all_of (topBar.begin() + 3, topBar.end(), [] (float v) { return v == 0.0f; }));
    EXPECT_NEAR (dsp->getOutputValues()[0], 1.0f - std::pow (10.0f, topBar[0] / 20.0f), 0.2f);

    hub.detach();
    counts.clear();
    render (*dsp, sine (2, blockSize, 1000.0, 48000.0, 0.5), 2, blockSize);
    hub.dispatchToCallbacks();
    EXPECT_TRUE (counts.empty());
}

// Most of a block's detector span was already read and linked in the block before and is carried
// over; a change of the tap or of the linking must take effect on the whole span at once. The
// sidechain meter shows the span's oldest values: from the block of the change on, an instance
// whose setting changed shows exactly what one set so from the start shows.
TEST (QNT0007DSP, DetectorSpanFollowsTapAndLinkChangesAtOnce)
{
    using namespace SharedMeterTypes;
    const unsigned blockSize = 256;
    const unsigned changeBlock = 4;

    struct Case
    {
        const char* what;
        unsigned parameter;
        float before, after, linkMode;
    };

    const Case cases[] = {
        {"link amount", P::linkAmount, 0.0f, 100.0f, 0.0f},
        {"side level", P::linkSideGain, -18.0f, 18.0f, 1.0f},
        {"tap", P::attackTimeConstant, 1.0f, 8.0f, 0.0f},
    };

    const auto input = programme (2, 10 * blockSize, 1.5);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<std::vector<double>> shown[2];

        for (unsigned instance = 0; instance < 2; ++instance)
        {
            auto dsp = makeLimiter (48000.0, static_cast<int> (blockSize), 2, 2);
            setNeutral (*dsp);
            dsp->setParameter (P::linkMode, true, c.linkMode);
            dsp->setParameter (c.parameter, true, instance == 0 ? c.before : c.after);
            ASSERT_GE (dsp->getLookahead(), blockSize);

            auto& hub = *dsp->getMeterMessaging();
            auto& blocks = shown[instance];
            hub.registerMeterCallback<QNTAudioBufferMeter<double>> (
                0, 0,
                [&blocks] (const MeterData& item)
                {
                    const auto& meter = dynamic_cast<const QNTAudioBufferMeter<double>&> (item);
                    auto& values = blocks.emplace_back();

                    for (unsigned ch = 0; ch < 2; ++ch)
                        values.insert (values.end(), meter.buffer->getReadPointer (ch),
                                       meter.buffer->getReadPointer (ch) + meter.frames);
                },
                2u, blockSize);
            hub.completeAttach();

            render (*dsp, input, 2, blockSize,
                    [&] (unsigned block)
                    {
                        hub.dispatchToCallbacks();

                        if (instance == 0 && block == changeBlock)
                            dsp->setParameter (c.parameter, true, c.after);
                    });

            hub.dispatchToCallbacks();
            hub.detach();
        }

        ASSERT_EQ (shown[0].size(), 10u);
        ASSERT_EQ (shown[1].size(), 10u);
        EXPECT_NE (shown[0][changeBlock - 1], shown[1][changeBlock - 1]) << "the setting must show in the meter";

        for (unsigned b = changeBlock; b < 10; ++b)
            EXPECT_EQ (shown[0][b], shown[1][b]) << "block " << b;
    }
}
