/*
 * Exercises the QNTAbstractDSP base through TestDSP, a subclass with an empty process that reads
 * out the base's fields. The base keeps per-parameter state (value, previousValue and the changed,
 * rose and fell edges) plus transport edges for play, tempo and meters. Setters raise the edges
 * and endBlock clears them, so tests call beginBlock and endBlock in host order. Other tests cover
 * oversampled rates, reset order across registered QNTResettable blocks, one-shot latency, and
 * takeOverStateFrom, which copies parameters and transport into an instance and its children.
 */
#include "dsp/host/QNTAbstractDSP.h"
#include "dsp/DSPTestSupport.h"
#include "dsp/host/QNTResettable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
QNTParameterSpec makeSpec (int index, float minimum, float maximum, float defaultValue)
{
    QNTParameterSpec spec;
    spec.index = index;
    spec.minimum = minimum;
    spec.maximum = maximum;
    spec.defaultValue = defaultValue;
    return spec;
}

// Defaults are 1, -6 and 100. The parameterCount argument of TestDSP lets an instance use only the
// first entries of this table.
const QNTParameterSpec specs[] = {
    makeSpec (0, 0.0f, 1.0f, 1.0f),
    makeSpec (1, -36.0f, 0.0f, -6.0f),
    makeSpec (2, 0.0f, 200.0f, 100.0f),
};

/** The smallest instance: records its resets and exposes the base's per-block state. */
class TestDSP : public QNTAbstractDSP
{
public:
    explicit TestDSP (unsigned factor = 0, ValueTransform transform = {}, std::vector<std::string>* resetLog = nullptr,
                      unsigned parameterCount = 3)
        : QNTAbstractDSP (makeHostConfig(), factor, specs, parameterCount, 1, 4, std::move (transform), {}),
          log (resetLog)
    {
    }

    static HostConfig makeHostConfig()
    {
        HostConfig config;
        config.maxBlockSize = 256;
        config.sampleRate = 44100.0;
        config.numInputChannels = 2;
        config.numOutputChannels = 2;
        return config;
    }

    void process (QNTAudioBuffer<float>*, QNTAudioBuffer<float>*, QNTAudioBuffer<float>*, unsigned,
                  bool) noexcept override
    {
    }

    void onReset() override
    {
        // Counts onReset calls, so tests can see whether beginBlock ran a reset.
        ++onResetCalls;

        if (log != nullptr)
            log->push_back ("onReset");
    }

    void setLatencyForTest (int samples) { setOwnLatency (samples); }
    const QNTAudioConfig& getAudioConfig() const { return audioConfig; }
    const QNTAudioConfig& getBaseRateConfig() const { return baseRateConfig; }
    bool getPlayStateChanged() const { return playStateChanged; }
    bool getStartedPlaying() const { return startedPlaying; }
    bool getStoppedPlaying() const { return stoppedPlaying; }
    bool getMetersActiveChanged() const { return metersActiveChanged; }
    bool getMetersActivated() const { return metersActivated; }
    bool getTempoChanged() const { return tempoChanged; }
    bool getPlaying() const { return playing; }
    double getPosition() const { return position; }
    double getTempo() const { return tempo; }
    double getTimeInSeconds() const { return timeInSeconds; }
    int getFrameRateCode() const { return frameRateCode; }
    void addChild (std::shared_ptr<QNTAbstractDSP> child) { children.push_back (std::move (child)); }

    int onResetCalls = 0;

private:
    std::vector<std::string>* log;
};

/** A block that logs its reset. */
class LoggingBlock : public QNTResettable
{
public:
    LoggingBlock (const QNTAudioConfig& config, std::string blockName, std::vector<std::string>& resetLog)
        : QNTResettable (config.resetter), name (std::move (blockName)), log (resetLog)
    {
    }

    void reset() override { log.push_back (name); }

private:
    std::string name;
    std::vector<std::string>& log;
};
} // namespace

TEST (QNTAbstractDSP, FreshInstanceReportsEveryParameterChangedAtItsDefault)
{
    TestDSP dsp;
    const float defaults[] = {1.0f, -6.0f, 100.0f};

    ASSERT_EQ (dsp.getParameters().size(), 3u);

    for (unsigned i = 0; i < 3; ++i)
    {
        // Before any block, every parameter is flagged changed at its default with no rise or
        // fall, so the first block picks up all of them.
        const auto& state = dsp.getParameters()[i];
        EXPECT_TRUE (state.changed);
        EXPECT_EQ (state.value, defaults[i]);
        EXPECT_EQ (state.previousValue, defaults[i]);
        EXPECT_FALSE (state.rose || state.fell || state.snapOnNextSet);
    }

    EXPECT_TRUE (dsp.getPlayStateChanged());
    EXPECT_TRUE (dsp.getMetersActiveChanged());

    dsp.beginBlock();
    // beginBlock only resets at the start of playback, which has not happened yet.
    EXPECT_EQ (dsp.onResetCalls, 0); // not playing
    dsp.endBlock();

    for (const auto& state : dsp.getParameters())
        EXPECT_FALSE (state.changed || state.rose || state.fell);

    EXPECT_FALSE (dsp.getPlayStateChanged());
    EXPECT_FALSE (dsp.getMetersActiveChanged());
}

TEST (QNTAbstractDSP, ParameterFlagsWithinOneBlock)
{
    struct Case
    {
        const char* name;
        std::vector<float> sets; // on parameter 1, default -6
        bool changed, rose, fell;
        float value, previousValue;
    };

    // In "up then back" the value returns to the default -6 yet still reports changed with both
    // edges. previousValue follows the value before the last set (-3), not the value at the start
    // of the block.
    const Case cases[] = {
        {"same value", {-6.0f}, false, false, false, -6.0f, -6.0f},
        {"up", {-3.0f}, true, true, false, -3.0f, -6.0f},
        {"down", {-9.0f}, true, false, true, -9.0f, -6.0f},
        {"up then down", {-3.0f, -12.0f}, true, true, true, -12.0f, -3.0f},
        {"up then back", {-3.0f, -6.0f}, true, true, true, -6.0f, -3.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestDSP dsp;
        // endBlock first clears the flags raised by construction, so only this block's sets show.
        dsp.endBlock();

        for (auto v : c.sets)
            dsp.setParameter (1, false, v);

        const auto& state = dsp.getParameters()[1];
        EXPECT_EQ (state.changed, c.changed);
        EXPECT_EQ (state.rose, c.rose);
        EXPECT_EQ (state.fell, c.fell);
        EXPECT_EQ (state.value, c.value);
        EXPECT_EQ (state.previousValue, c.previousValue);

        dsp.endBlock();
        // endBlock carries value into previousValue and clears the edges. state is a reference, so
        // it sees the update.
        EXPECT_EQ (state.previousValue, c.value);
        EXPECT_FALSE (state.changed || state.rose || state.fell);
    }
}

TEST (QNTAbstractDSP, ValueTransformIsAppliedOnRequest)
{
    // The transform also receives the index: index 2 and value 3 give 3 * 10 + 2 = 32, while a set
    // without the request stores 3 as it is.
    TestDSP dsp (0, [] (unsigned index, float value) { return value * 10.0f + static_cast<float> (index); });
    dsp.setParameter (2, true, 3.0f);
    EXPECT_EQ (dsp.getParameters()[2].value, 32.0f);
    dsp.setParameter (2, false, 3.0f);
    EXPECT_EQ (dsp.getParameters()[2].value, 3.0f);

    // Without a transform a request for one stores the value as it comes instead of throwing.
    TestDSP withoutTransform;
    withoutTransform.setParameter (1, true, -12.5f);
    EXPECT_EQ (withoutTransform.getParameters()[1].value, -12.5f);
    EXPECT_TRUE (withoutTransform.getParameters()[1].fell);

    // An index beyond the table is ignored rather than written past the states.
    withoutTransform.setParameter (3, false, 1.0f);
    EXPECT_EQ (withoutTransform.getParameters().size(), 3u);
}

TEST (QNTAbstractDSP, StartOfPlaybackResetsUnlessSuppressed)
{
    struct Case
    {
        const char* name;
        bool suppress;
        int expectedResets;
    };

    const Case cases[] = {{"resets", false, 1}, {"suppressed", true, 0}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestDSP dsp;
        dsp.beginBlock();
        // One block while stopped settles the play-state edge raised by construction.
        dsp.endBlock();

        dsp.setSuppressResetOnPlay (c.suppress);
        // setPlaying raises startedPlaying at once, while the reset itself waits for the next
        // beginBlock.
        dsp.setPlaying (true);
        EXPECT_TRUE (dsp.getStartedPlaying());
        dsp.beginBlock();
        EXPECT_EQ (dsp.onResetCalls, c.expectedResets);
        dsp.endBlock();

        // Still playing: no further reset, no edge.
        dsp.setPlaying (true);
        dsp.beginBlock();
        EXPECT_EQ (dsp.onResetCalls, c.expectedResets);
        EXPECT_FALSE (dsp.getPlayStateChanged());
        dsp.endBlock();

        // Stopping raises stoppedPlaying and clears startedPlaying.
        dsp.setPlaying (false);
        EXPECT_TRUE (dsp.getStoppedPlaying());
        EXPECT_FALSE (dsp.getStartedPlaying());
    }
}

TEST (QNTAbstractDSP, OversamplingScalesTheRunningRate)
{
    struct Case
    {
        unsigned factor;
        unsigned blockSize;
        double sampleRate;
        bool oversampled;
    };

    // Factor 0 leaves 256 samples at 44100 Hz. Factor 2 gives 512 at 88200 and factor 4 gives 1024
    // at 176400, while the base-rate values stay at the host config.
    const Case cases[] = {{0, 256, 44100.0, false}, {2, 512, 88200.0, true}, {4, 1024, 176400.0, true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.factor);
        TestDSP dsp (c.factor);
        EXPECT_EQ (dsp.getBlockSize(), c.blockSize);
        EXPECT_EQ (dsp.getSampleRate(), c.sampleRate);
        EXPECT_EQ (dsp.getBaseBlockSize(), 256u);
        EXPECT_EQ (dsp.getBaseSampleRate(), 44100.0);
        EXPECT_EQ (dsp.getIsOversampled(), c.oversampled);
        EXPECT_EQ (dsp.getAudioConfig().blockSize, c.blockSize);
        EXPECT_EQ (dsp.getAudioConfig().numChannels, 2);
        EXPECT_EQ (dsp.getBaseRateConfig().blockSize, 256u);
        EXPECT_EQ (dsp.getBaseRateConfig().sampleRate, 44100.0);
    }
}

TEST (QNTAbstractDSP, OwnLatencyIsSetOnce)
{
    TestDSP dsp;
    EXPECT_EQ (dsp.getLatency(), 0u);
    dsp.setLatencyForTest (64);
    dsp.setLatencyForTest (128);
    // Only the first call takes effect, so 64 stays after a request for 128.
    EXPECT_EQ (dsp.getLatency(), 64u);
}

TEST (QNTAbstractDSP, ResetReachesRegisteredBlocksThenOnReset)
{
    std::vector<std::string> log;
    TestDSP dsp (0, {}, &log);
    LoggingBlock first (dsp.getAudioConfig(), "first", log);
    LoggingBlock second (dsp.getBaseRateConfig(), "second", log);

    // Blocks registered through either the running-rate or the base-rate config are reset in
    // registration order, and onReset comes after them.
    dsp.reset();
    EXPECT_EQ (log, (std::vector<std::string>{"first", "second", "onReset"}));
}

TEST (QNTAbstractDSP, MeterActivationEdgeLastsOneBlock)
{
    TestDSP dsp;
    dsp.beginBlock();
    dsp.endBlock();

    // Registering a meter callback activates the meters. The change shows at the next beginBlock
    // and is gone one block later.
    dsp.getMeterMessaging()->registerMeterCallback<SharedMeterTypes::DataPoint<float>> (2, 0, [] (const MeterData&) {});
    dsp.beginBlock();
    EXPECT_TRUE (dsp.getMetersActivated());
    EXPECT_TRUE (dsp.getMetersActiveChanged());
    dsp.endBlock();

    dsp.beginBlock();
    EXPECT_FALSE (dsp.getMetersActivated());
    EXPECT_FALSE (dsp.getMetersActiveChanged());
}

TEST (QNTAbstractDSP, TempoChangeIsAssignedPerCall)
{
    struct Case
    {
        double tempo;
        bool changed;
    };

    // Starts at tempo 0.
    const Case sequence[] = {{120.0, true}, {120.0, false}, {90.0, true}, {std::nan (""), true}, {std::nan (""), true}};
    TestDSP dsp;

    for (const auto& c : sequence)
    {
        SCOPED_TRACE (c.tempo);
        // Position stays fixed so that only the tempo decides the change flag.
        dsp.setTempoAndPosition (1.0, c.tempo);
        EXPECT_EQ (dsp.getTempoChanged(), c.changed);
    }
}

TEST (QNTAbstractDSP, DoublePrecisionProcessingIsNotProvided)
{
    TestDSP dsp;

    // The default 64-bit path throws runtime_error with this exact message.
    corvane_test::expectRuntimeError ([&] { dsp.processDouble (nullptr, nullptr, nullptr, 0, false); },
                                      "Unimplemented 64-bit process function!");
}

TEST (QNTAbstractDSP, MeterTransportHasTheProductShape)
{
    TestDSP dsp;
    const auto& meters = dsp.getMeterMessaging();
    ASSERT_NE (meters, nullptr);
    EXPECT_EQ (meters->getNumMeters(), 4u);
    EXPECT_EQ (meters->getNumSubIndices(), 20u);
    EXPECT_EQ (meters->getRingCapacity(), 46u);
    EXPECT_FALSE (meters->isActive());
    EXPECT_TRUE (meters->isDetached());
    EXPECT_EQ (dsp.getOutputValues(), std::vector<float>{0.0f});
}

TEST (QNTAbstractDSP, TakingOverCarriesTheParametersAndTheTransportAndFlagsEveryParameter)
{
    TestDSP previous;
    // endBlock clears the construction flags, so the sets below register as a rise on 1 and a fall
    // on 2.
    previous.endBlock();
    previous.setParameter (1, false, -3.0f);
    previous.setParameter (2, false, 50.0f);
    previous.setTempoAndPosition (16.5, 128.0);
    previous.setTimeInSeconds (7.25);
    previous.setFrameRateCode (3);
    previous.setSuppressResetOnPlay (true);
    previous.setPlaying (true);

    TestDSP next;
    next.setParameter (0, false, 0.0f);
    // The 0 set here is overwritten: takeover copies value, previousValue and the edges from
    // previous, so every case mirrors previous's state after its own sets.
    next.endBlock();
    next.takeOverStateFrom (previous);

    struct Case
    {
        unsigned index;
        float value, previousValue;
        bool rose, fell;
    };

    const Case cases[] = {
        {0, 1.0f, 1.0f, false, false}, {1, -3.0f, -6.0f, true, false}, {2, 50.0f, 100.0f, false, true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        const auto& state = next.getParameters()[c.index];
        EXPECT_EQ (state.value, c.value);
        EXPECT_EQ (state.previousValue, c.previousValue);
        EXPECT_EQ (state.rose, c.rose);
        EXPECT_EQ (state.fell, c.fell);
        EXPECT_TRUE (state.changed);
    }

    EXPECT_EQ (next.getPosition(), 16.5);
    EXPECT_EQ (next.getTempo(), 128.0);
    EXPECT_TRUE (next.getTempoChanged());
    EXPECT_EQ (next.getTimeInSeconds(), 7.25);
    EXPECT_EQ (next.getFrameRateCode(), 3);
    EXPECT_TRUE (next.getPlaying());
    // The start of playback carries over as an edge, so next sees it at its next block.
    EXPECT_TRUE (next.getStartedPlaying());
    EXPECT_TRUE (next.getPlayStateChanged());

    // The suppression came along: the start of playback does not reset the new instance.
    next.beginBlock();
    EXPECT_EQ (next.onResetCalls, 0);
}

TEST (QNTAbstractDSP, TakingOverBetweenTablesOfDifferentLengthCopiesTheCommonParameters)
{
    struct Case
    {
        unsigned previousCount, nextCount;
        std::vector<float> expected; // next's values afterwards
    };

    // previous holds {0, -12, 25} in as many parameters as it has; next starts at the defaults.
    const Case cases[] = {
        {3, 3, {0.0f, -12.0f, 25.0f}},
        {3, 2, {0.0f, -12.0f}},
        {2, 3, {0.0f, -12.0f, 100.0f}},
        {0, 2, {1.0f, -6.0f}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.previousCount) + " into " + std::to_string (c.nextCount));
        // With fewer than three parameters, previous uses only the leading entries of specs.
        TestDSP previous (0, {}, nullptr, c.previousCount);
        const float values[] = {0.0f, -12.0f, 25.0f};

        for (unsigned i = 0; i < c.previousCount; ++i)
            previous.setParameter (i, false, values[i]);

        TestDSP next (0, {}, nullptr, c.nextCount);
        next.endBlock();
        next.takeOverStateFrom (previous);

        ASSERT_EQ (next.getParameters().size(), c.nextCount);

        for (unsigned i = 0; i < c.nextCount; ++i)
        {
            EXPECT_EQ (next.getParameters()[i].value, c.expected[i]) << "parameter " << i;
            EXPECT_TRUE (next.getParameters()[i].changed) << "parameter " << i;
        }
    }
}

TEST (QNTAbstractDSP, TakingOverReachesTheChildren)
{
    TestDSP previous;
    auto previousChild = std::make_shared<TestDSP>();
    previous.addChild (previousChild);
    previous.setParameter (2, false, 150.0f);
    previous.setTempoAndPosition (4.0, 90.0);

    TestDSP next;
    auto nextChild = std::make_shared<TestDSP>();
    next.addChild (nextChild);
    next.endBlock();
    next.takeOverStateFrom (previous);

    // nextChild receives previous's 150 and tempo 90 rather than previousChild's defaults, so
    // children take over from the parent being taken over.
    EXPECT_EQ (nextChild->getParameters()[2].value, 150.0f);
    EXPECT_TRUE (nextChild->getParameters()[0].changed);
    EXPECT_EQ (nextChild->getTempo(), 90.0);
}

TEST (QNTAbstractDSP, TakingOverFromItselfOnlyFlagsEveryParameter)
{
    TestDSP dsp;
    dsp.setParameter (1, false, -9.0f);
    dsp.setTempoAndPosition (2.0, 100.0);
    dsp.setPlaying (true);
    dsp.endBlock();

    // Taking over from itself keeps values and transport. Because endBlock ran first,
    // previousValue equals value with no edges, and only changed is raised on every parameter.
    dsp.takeOverStateFrom (dsp);

    const float values[] = {1.0f, -9.0f, 100.0f};

    for (unsigned i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        const auto& state = dsp.getParameters()[i];
        EXPECT_EQ (state.value, values[i]);
        EXPECT_EQ (state.previousValue, values[i]);
        EXPECT_TRUE (state.changed);
        EXPECT_FALSE (state.rose || state.fell);
    }

    EXPECT_EQ (dsp.getTempo(), 100.0);
    EXPECT_TRUE (dsp.getPlaying());
    EXPECT_FALSE (dsp.getPlayStateChanged());
}
