// The processor's posts to the product display's drawing thread: the transport pair from the
// audio block (only when it changed, only while a display drains the queue, never allocating),
// and the meter restart from reset.

#include "processor/AudioThreadProbe.h"
#include "processor/AUStyleHost.h"
#include "processor/TemporaryHome.h"

#include "framework/processor/audio/KVXAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using juce::AudioChannelSet;
using juce::KVXAudioProcessor;

namespace
{
/** A transport whose position and tempo the test sets before each block. */
struct TestPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setPpqPosition (position);
        info.setBpm (tempo);
        return info;
    }

    double position = 0.0;
    double tempo = 120.0;
};

/** What the drawing thread hears. */
struct Recorder : juce::KVXSketchPostTarget
{
    // Keeps every posted pair in arrival order, duplicates included, so the test can compare the
    // exact sequence.
    void hostTimeChanged (double p, double t) override { times.emplace_back (p, t); }
    void metersRestarted() override { ++restarts; }

    std::vector<std::pair<double, double>> times;
    int restarts = 0;
};

class KVXSketchPostsTest : public ::testing::Test
{
protected:
    // Temporary home is set up before the processor is built. Three stereo sets are negotiated and
    // preparation is at 48 kHz with 512 frames, and the play head is attached last so every later
    // block reads it.
    KVXSketchPostsTest()
    {
        useTemporaryHome();
        processor = std::make_unique<KVXAudioProcessor>();
        host = std::make_unique<AUStyleHost> (*processor);
        EXPECT_TRUE (host->negotiate (AudioChannelSet::stereo(), AudioChannelSet::stereo(), AudioChannelSet::stereo()));
        host->prepare (48000.0, 512);
        processor->setPlayHead (&playHead);
    }

    // The play head is detached and the host released before the processor, since the host was
    // built around that processor.
    ~KVXSketchPostsTest() override
    {
        processor->setPlayHead (nullptr);
        host.reset();
        processor.reset();
    }

    void render()
    {
        // Four channels of 256 silent frames. The callback lock is held as a host would hold it,
        // and the probe scope counts allocations only inside processBlock.
        juce::AudioBuffer<float> buffer (4, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        const juce::ScopedLock lock (processor->getCallbackLock());
        const AudioThreadProbe::Scope counting;
        processor->processBlock (buffer, midi);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    TestPlayHead playHead;
    std::unique_ptr<KVXAudioProcessor> processor;
    std::unique_ptr<AUStyleHost> host;
};

TEST_F (KVXSketchPostsTest, TransportPairsReachTheDisplayOncePerChangeWithoutAllocating)
{
    struct Block
    {
        double position, tempo;
        bool consumer; // a display drains the queue
    };

    struct Case
    {
        const char* name;
        std::vector<Block> blocks;
        std::vector<std::pair<double, double>> heard;
    };

    // A pair is expected once per change while a display is active. The standing case hears its
    // pair only once. Without a display nothing is queued. When a display turns up later, it hears
    // the current pair even though it has not changed.
    const std::vector<Case> cases{
        {"moving transport",
         {{0.0, 120.0, true}, {0.5, 120.0, true}, {1.0, 121.0, true}},
         {{0.0, 120.0}, {0.5, 120.0}, {1.0, 121.0}}},
        {"standing transport", {{4.0, 90.0, true}, {4.0, 90.0, true}, {4.0, 90.0, true}}, {{4.0, 90.0}}},
        {"no display", {{1.0, 120.0, false}, {2.0, 120.0, false}}, {}},
        // A display that comes later hears the pair at once, although it did not change.
        {"display arrives", {{3.0, 100.0, false}, {3.0, 100.0, true}, {3.0, 100.0, true}}, {{3.0, 100.0}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Recorder recorder;
        AudioThreadProbe::clear();

        for (const auto& b : c.blocks)
        {
            // The flag is set before each block, because the processor decides whether to post
            // while the block runs.
            processor->sketchQueue.consumerActive.store (b.consumer);
            playHead.position = b.position;
            playHead.tempo = b.tempo;
            render();
        }

        // One drain after all blocks collects everything queued for the case.
        processor->sketchQueue.drain (&recorder);
        EXPECT_EQ (recorder.times, c.heard);
        EXPECT_EQ (recorder.restarts, 0);

        // Allocation counts are checked only where the probe can count.
        if (AudioThreadProbe::available)
        {
            EXPECT_EQ (AudioThreadProbe::current().allocations, 0);
        }

        // Turned off so the next case starts with no display.
        processor->sketchQueue.consumerActive.store (false);
    }
}

TEST_F (KVXSketchPostsTest, ResetRestartsTheMetersOfADisplay)
{
    struct Case
    {
        bool consumer;
        int resets;
        int heard;
    };

    const Case cases[]{{true, 1, 1}, {true, 2, 2}, {false, 1, 0}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.consumer << " " << c.resets);
        Recorder recorder;
        processor->sketchQueue.consumerActive.store (c.consumer);

        // With a display active, each host reset posts its own restart; two resets give two
        // restarts, not one. Without a display none are heard.
        for (int i = 0; i < c.resets; ++i)
            host->reset();

        processor->sketchQueue.drain (&recorder);
        EXPECT_EQ (recorder.restarts, c.heard);
    }
}
} // namespace
