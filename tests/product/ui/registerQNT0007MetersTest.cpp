#include "product/ui/registerQNT0007Meters.h"

#include "framework/ui/sketch/KVXMeterDelivery.h"
#include "product/chain/QNT0007DSP.h"
#include "product/metering/QNT0007Meters.h"
#include "product/parameters/QNT0007Parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using juce::KVXMeterDelivery;

namespace
{
using namespace SharedMeterTypes;
using P = QNT0007Parameters;

/** Planar float audio, one vector per channel. */
using Signal = std::vector<std::vector<float>>;

/** Everything the display's five receivers were handed, copied out of the items. */
struct Received
{
    std::vector<Signal> input;                                       // (3, 0), per item
    std::vector<std::vector<std::vector<double>>> output, sidechain; // (3, 1), (0, 0)
    std::vector<float> history;                                      // (2, 0)
    std::vector<std::vector<float>> readout;                         // (1, 0), the valid values of each item
    std::vector<unsigned> readoutRoom;                               // (1, 0), each item's room

    QNT0007MeterCallbacks callbacks()
    {
        const auto copyBlock = [] (auto& into)
        {
            return [&into] (const MeterData& item)
            {
                const auto& block = dynamic_cast<const QNTAudioBufferMeter<double>&> (item);
                auto& channels = into.emplace_back();

                for (unsigned c = 0; c < block.buffer->getNumChannels(); ++c)
                    channels.emplace_back (block.buffer->getReadPointer (c),
                                           block.buffer->getReadPointer (c) + block.frames);
            };
        };

        QNT0007MeterCallbacks c;
        c.sidechain = copyBlock (sidechain);
        c.output = copyBlock (output);
        c.history = [this] (const MeterData& item)
        { history.push_back (dynamic_cast<const DataPoint<float>&> (item).value); };
        c.input = [this] (const MeterData& item)
        {
            const auto& block = dynamic_cast<const QNTAudioBufferMeter<float>&> (item);
            auto& channels = input.emplace_back();

            for (unsigned ch = 0; ch < block.buffer->getNumChannels(); ++ch)
                channels.emplace_back (block.buffer->getReadPointer (ch),
                                       block.buffer->getReadPointer (ch) + block.frames);
        };
        c.readout = [this] (const MeterData& item)
        {
            const auto& values = dynamic_cast<const DataArray<float>&> (item);
            readout.emplace_back (values.values.get(), values.values.get() + values.validCount);
            readoutRoom.push_back (values.count);
        };
        return c;
    }
};

std::unique_ptr<QNT0007DSP> makeLimiter (int blockSize, int inputs, int outputs, unsigned os)
{
    QNTAbstractDSP::HostConfig config;
    config.maxBlockSize = blockSize;
    config.sampleRate = 48000.0;
    config.numInputChannels = inputs;
    config.numOutputChannels = outputs;
    config.inputLayout = inputs - 1;
    config.outputLayout = outputs - 1;
    config.inputChannelTypes.assign (static_cast<size_t> (inputs), 0);

    auto dsp = std::make_unique<QNT0007DSP> (config, os);
    dsp->reset();
    dsp->setParameter (P::threshold, true, -6.0f);
    return dsp;
}

/** One block of noise peaking near scale, different for every seed. */
Signal noiseBlock (unsigned channels, unsigned frames, unsigned seed, float scale)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> value (-scale, scale);
    Signal block (channels, std::vector<float> (frames));

    for (auto& channel : block)
        for (auto& v : channel)
            v = value (generator);

    return block;
}

/** Runs one block through the limiter in the host's calling order and returns its output. */
Signal renderBlock (QNT0007DSP& dsp, const Signal& input, unsigned outputs)
{
    const auto frames = static_cast<unsigned> (input[0].size());
    QNTAudioBuffer<float> in (static_cast<unsigned> (input.size())), out (outputs);
    in.setSize (frames);
    out.setSize (frames);

    for (unsigned c = 0; c < input.size(); ++c)
        std::copy (input[c].begin(), input[c].end(), in.getWritePointer (c));

    dsp.beginBlock();
    dsp.process (&in, &out, nullptr, frames, false);
    dsp.endBlock();

    Signal result (outputs);

    for (unsigned c = 0; c < outputs; ++c)
        result[c].assign (out.getReadPointer (c), out.getReadPointer (c) + frames);

    return result;
}
} // namespace

// Each of the display's receivers gets every block the limiter measured, in the item type it
// casts to and whole: as many channels as the limiter's input and the full running block, HQ
// Mode's doubled one included. After more blocks than a ring holds it gets one item, the newest
// the ring kept: a full ring drops what comes after its 45th item.
TEST (registerQNT0007Meters, EveryStreamReachesItsReceiverWhole)
{
    struct Case
    {
        const char* name;
        int hostBlock;
        int inputs, outputs;
        unsigned os;
        unsigned blocks;    // before the frame
        unsigned delivered; // items per key at the frame
        unsigned first;     // the block the first delivered item holds
    };

    const Case cases[] = {
        {"stereo, 512-sample blocks", 512, 2, 2, 0, 3, 3, 0},
        {"mono in, stereo out", 64, 1, 2, 0, 3, 3, 0},
        {"HQ Mode", 128, 2, 2, 2, 3, 3, 0},
        {"a full ring of 45 blocks", 64, 2, 2, 0, 45, 45, 0},
        {"100 blocks without a frame: one item, the newest the ring kept", 64, 2, 2, 0, 100, 1, 44},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto dsp = makeLimiter (c.hostBlock, c.inputs, c.outputs, c.os);
        const auto channels = static_cast<unsigned> (c.inputs);
        const auto frames = dsp->getBlockSize();
        ASSERT_GE (frames, static_cast<unsigned> (c.hostBlock));

        Received got;
        const auto callbacks = got.callbacks();
        KVXMeterDelivery delivery;
        delivery.attach (dsp->getMeterMessaging(),
                         [&] (MeterMessaging& hub) { registerQNT0007Meters (hub, channels, frames, callbacks); });

        std::vector<Signal> inputs, outputs;

        for (unsigned b = 0; b < c.blocks; ++b)
        {
            inputs.push_back (noiseBlock (channels, frames, b + 1, 2.0f));
            outputs.push_back (renderBlock (*dsp, inputs.back(), static_cast<unsigned> (c.outputs)));
        }

        ASSERT_TRUE (delivery.deliver());

        ASSERT_EQ (got.input.size(), c.delivered);
        ASSERT_EQ (got.output.size(), c.delivered);
        ASSERT_EQ (got.sidechain.size(), c.delivered);
        ASSERT_EQ (got.history.size(), c.delivered);
        ASSERT_EQ (got.readout.size(), c.delivered);
        EXPECT_EQ (dsp->getMeterMessaging()->getStore (QNT0007Meters::sidechainMeter, 1), nullptr)
            << "the detector's second stream has no viewer";

        // Oldest first: item i is block first + i.
        const auto first = c.first;

        for (unsigned i = 0; i < c.delivered; ++i)
        {
            SCOPED_TRACE (testing::Message() << "item " << i);
            const auto& in = inputs[first + i];
            const auto& out = outputs[first + i];

            EXPECT_EQ (got.input[i], in) << "exactly the block as it entered";

            ASSERT_EQ (got.output[i].size(), channels);
            ASSERT_EQ (got.sidechain[i].size(), channels);

            for (unsigned ch = 0; ch < channels; ++ch)
            {
                ASSERT_EQ (got.output[i][ch].size(), frames);
                ASSERT_EQ (got.sidechain[i][ch].size(), frames);

                for (unsigned k = 0; k < frames; ++k)
                    ASSERT_EQ (static_cast<float> (got.output[i][ch][k]), out[ch][k])
                        << "channel " << ch << ", frame " << k;
            }

            EXPECT_EQ (got.readoutRoom[i], 12u);
            ASSERT_EQ (got.readout[i].size(), 12u);

            // Blocks 6 dB over full scale against a -6 dB threshold are reduced once the lookahead
            // has passed; the held maximum is at least as deep as every block's mean.
            EXPECT_LE (got.history[i], 0.0f);
            EXPECT_LE (got.readout[i][0], got.history[i]);
        }
    }
}

// A display that leaves a receiver empty gets no ring for that key (the limiter copies nothing for
// it) and every other receiver is served as usual; an empty receiver that was registered would
// throw in every frame and starve the keys delivered after it.
TEST (registerQNT0007Meters, AnEmptyReceiverLeavesItsKeyUnregistered)
{
    struct Case
    {
        const char* name;
        MeterMessaging::Callback QNT0007MeterCallbacks::*empty;
        int meterId, subIndex;
    };

    using M = QNT0007Meters;
    const Case cases[] = {
        {"sidechain", &QNT0007MeterCallbacks::sidechain, M::sidechainMeter, 0},
        {"history", &QNT0007MeterCallbacks::history, M::grHistory, 0},
        {"input", &QNT0007MeterCallbacks::input, M::inputOutputMeter, 0},
        {"output", &QNT0007MeterCallbacks::output, M::inputOutputMeter, 1},
        {"readout", &QNT0007MeterCallbacks::readout, M::topBarDisplay, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto dsp = makeLimiter (64, 2, 2, 0);
        Received got;
        auto callbacks = got.callbacks();
        callbacks.*c.empty = nullptr;

        KVXMeterDelivery delivery;
        delivery.attach (dsp->getMeterMessaging(), [&] (MeterMessaging& hub)
                         { registerQNT0007Meters (hub, 2u, dsp->getBlockSize(), callbacks); });

        for (unsigned b = 0; b < 2; ++b)
            renderBlock (*dsp, noiseBlock (2, dsp->getBlockSize(), b + 1, 0.5f), 2);

        EXPECT_TRUE (delivery.deliver());
        EXPECT_EQ (dsp->getMeterMessaging()->getStore (c.meterId, c.subIndex), nullptr);

        const size_t counts[] = {got.sidechain.size(), got.history.size(), got.input.size(), got.output.size(),
                                 got.readout.size()};
        size_t served = 0;

        for (const auto n : counts)
            served += n == 2u;

        EXPECT_EQ (served, 4u) << "the other four receivers get both blocks";
    }
}
