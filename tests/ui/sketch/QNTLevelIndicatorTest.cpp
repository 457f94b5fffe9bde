// The level marker's rules without GL: maximum, mean and minimum over 0.125 s windows kept for
// 1.5 s, the quantised track position, hiding after an infinite value, and the eased position.

#include "framework/ui/sketch/LevelMeterWithIndicator.h"
#include "product/metering/QNT0007Meters.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"

#include "ui/SketchTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace juce;
using namespace corvane_sketch_test;

namespace
{
KVXAudioParamsForUI params48k()
{
    KVXAudioParamsForUI p;
    p.runningBlockSize = 512;
    p.runningSampleRate = 48000.0;
    p.hostSampleRate = 48000.0;
    p.numInputChannels = 2;
    p.numOutputChannels = 2;
    return p;
}
} // namespace

TEST (QNTLevelIndicatorTest, AggregatesTwelveWindowsByTheChosenRule)
{
    struct Case
    {
        int aggregation;
        int newWindows; // windows of -20 dB after twelve of -10 dB
        float expected; // displayed dB, within 1e-4
    };
    const Case cases[] = {
        {QNTLevelIndicator::maximum, 0, -10.0f},
        {QNTLevelIndicator::maximum, 11, -10.0f}, // the last window of -10 is still in view
        {QNTLevelIndicator::maximum, 12, -20.0f}, // 1.5 s later it has left
        {QNTLevelIndicator::mean, 6, -15.0f},
        {QNTLevelIndicator::mean, 12, -20.0f}, // 1.5 s after the change: the new level
        {QNTLevelIndicator::minimum, 1, -20.0f},
        {QNTLevelIndicator::minimum, 0, -10.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "aggregation " << c.aggregation << ", " << c.newWindows << " windows");
        QNTLevelIndicator indicator (QNT0007Meters::inputOutputMeter, params48k(), 0.0f);
        indicator.aggregation = c.aggregation;
        indicator.restartMeter();

        // Four items of 1/32 s make one window.
        for (int i = 0; i < 12 * 4; ++i)
            indicator.update (-10.0f, 1.0f / 32.0f);
        for (int i = 0; i < c.newWindows * 4; ++i)
            indicator.update (-20.0f, 1.0f / 32.0f);

        EXPECT_NEAR (indicator.displayedLevel, c.expected, 1e-4f);
        EXPECT_LE (indicator.recentValues.size(), 12u);
    }
}

TEST (QNTLevelIndicatorTest, MeanWeighsValuesByTheirDuration)
{
    QNTLevelIndicator indicator (QNT0007Meters::inputOutputMeter, params48k(), 0.0f);
    indicator.aggregation = QNTLevelIndicator::mean;
    indicator.restartMeter();
    indicator.update (-8.0f, 0.025f);
    indicator.update (-4.0f, 0.1f); // completes the window: (-8 x 0.025 - 4 x 0.1) / 0.125
    EXPECT_NEAR (indicator.displayedLevel, -4.8f, 1e-4f);
}

TEST (QNTLevelIndicatorTest, PositionIsTheQuantisedLevelOnTheTrack)
{
    struct Case
    {
        int meter;
        unsigned parameter;
        float level;
    };
    const Case cases[] = {
        {QNT0007Meters::inputOutputMeter, 7, -3.04f},
        {QNT0007Meters::inputOutputMeter, 7, -40.0f}, // below the range: the track's end
        {QNT0007Meters::sidechainMeter, 1, -12.26f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        QNTLevelIndicator indicator (c.meter, params48k(), 0.0f);
        indicator.update (c.level, 0.125f);
        const float quantised = quantiseParameterValue (c.parameter, c.level);
        EXPECT_EQ (indicator.displayedLevel, quantised);
        EXPECT_EQ (indicator.targetPosition, normaliseParameter (c.parameter, quantised));
    }
}

TEST (QNTLevelIndicatorTest, InfiniteValueHidesTheMarkerUntilAFiniteOne)
{
    QNTLevelIndicator indicator (QNT0007Meters::sidechainMeter, params48k(), 0.0f);
    indicator.updateFrame (1.0f / 60.0f);
    ASSERT_EQ (indicator.opacity, 1.0f);

    indicator.update (-std::numeric_limits<float>::infinity(), 0.01f);
    indicator.updateFrame (1.0f / 60.0f);
    EXPECT_EQ (indicator.opacity, 0.0f);
    EXPECT_EQ (indicator.accumulatedTime, 0.0); // the infinite value covered no time

    indicator.update (-6.0f, 0.01f);
    indicator.updateFrame (1.0f / 60.0f);
    EXPECT_GT (indicator.opacity, 0.0f);
}

TEST (QNTLevelIndicatorTest, ShownPositionEasesWithItsQuarterSecond)
{
    QNTLevelIndicator indicator (QNT0007Meters::inputOutputMeter, params48k(), 0.0f);
    const float start = indicator.shownPosition;
    indicator.update (-18.0f, 0.125f);
    const float target = indicator.targetPosition;

    for (int k = 0; k < 6; ++k)
        indicator.updateFrame (1.0f / 60.0f);

    EXPECT_NEAR (indicator.shownPosition, target + (start - target) * std::exp (-4.0 * 0.1), 1e-5);
}

TEST (QNTLevelIndicatorTest, PairsFeedTheMarkerWithLevelAndDuration)
{
    auto params = params48k();
    LevelMeterWithIndicator sidechain{std::make_shared<QNTLevelMeter> (0, QNTLevelMeter::defaultColours),
                                      std::make_shared<QNTLevelIndicator> (0, params, 0.0f)};
    // 12 blocks of 512 frames at 48 kHz: 0.128 s, one window.
    for (int i = 0; i < 12; ++i)
        sidechain.handleMeterData (audioItem<double> (2, 512, 0.5));
    EXPECT_NEAR (sidechain.indicator->displayedLevel, quantiseParameterValue (1, -6.0206f), 1e-6f);

    DualLevelMeterWithIndicator io{std::make_shared<QNTLevelMeter> (3, QNTLevelMeter::defaultColours),
                                   std::make_shared<QNTLevelMeter> (3, QNTLevelMeter::defaultColours),
                                   std::make_shared<QNTLevelIndicator> (3, params, 0.0f), 2.0f};
    io.inputMeter->shownLevel = -3.0f;
    io.outputMeter->shownLevel = -9.0f;
    io.indicator->aggregation = QNTLevelIndicator::mean;
    io.indicator->restartMeter();
    for (int i = 0; i < 12; ++i)
        io.handleMeterData (audioItem<double> (2, 512, 0.25));
    // The drop of the shown levels, the output gain taken out: -3 - (-9) + 2.
    EXPECT_NEAR (io.indicator->displayedLevel, 8.0f, 1e-6f);
}
