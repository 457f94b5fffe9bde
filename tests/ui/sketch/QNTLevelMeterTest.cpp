// The level bar's rules without GL: block peak to dB to track fraction on the product's tracks,
// the attack and release ballistics and clip glow after k frames, the bar's place and colour in
// the pixels, and the restart. Expected numbers come from the parameters' own ranges and the
// product's track rectangles.

#include "framework/ui/sketch/QNTLevelMeter.h"
#include "product/metering/QNT0007Meters.h"
#include "product/parameters/QNT0007Parameters.h"

#include "ui/RasterPainting.h"
#include "ui/SketchTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

using namespace juce;
using namespace corvane_sketch_test;
using corvane_ui_test::paintRaster;
using corvane_ui_test::Rgba;

namespace
{
constexpr float frame = 1.0f / 60.0f;

// Clamps the level to the parameter's minimum and maximum, then maps it linearly onto 0 to 1. The
// cases imply a floor of -36 dB and a ceiling of 18 dB for parameter 7, so 0 dB gives (0 + 36) /
// 54 = 2/3.
float fractionOnTrack (unsigned parameter, float level)
{
    const auto& p = QNT0007Parameters::descriptor (parameter);
    return std::clamp ((std::clamp (level, p.minimum, p.maximum) - p.minimum) / (p.maximum - p.minimum), 0.0f, 1.0f);
}
} // namespace

// Each case feeds one two-channel item of 64 frames at a constant peak. The expected level is
// 20·log10(peak), clamped to the track's range: 0.5 gives -6.0206 dB, 10 gives +20 dB and is held
// at 18, 0.001 gives -60 dB and is raised to -36, and silence sits at the floor. The asDouble flag
// picks the double entry point instead of the float one.
TEST (QNTLevelMeterTest, BlockPeakBecomesDecibelsAndTrackFraction)
{
    struct Case
    {
        int meter;
        unsigned parameter;
        double peak;
        bool asDouble;
        float expectedLevel; // dB, within 1e-4
    };
    const Case cases[] = {
        {QNT0007Meters::inputOutputMeter, 7, 1.0, false, 0.0f}, // full scale: 2/3 of the "out" track
        {QNT0007Meters::inputOutputMeter, 7, 0.5, false, -6.0206f},
        {QNT0007Meters::inputOutputMeter, 7, 0.0, false, -36.0f},  // silence: the floor
        {QNT0007Meters::inputOutputMeter, 7, 10.0, true, 18.0f},   // +20 dB limited to the ceiling
        {QNT0007Meters::inputOutputMeter, 7, 0.001, true, -36.0f}, // -60 dB below the floor
        {QNT0007Meters::sidechainMeter, 1, 1.0, true, 0.0f},       // top of the "th" track
        {QNT0007Meters::sidechainMeter, 1, 0.25, true, -12.0412f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "meter " << c.meter << " peak " << c.peak);
        QNTLevelMeter meter (c.meter, QNTLevelMeter::defaultColours);
        // With ballistics off, one updateFrame must put the bar exactly on the target's fraction;
        // an eased value would miss the 1e-6 tolerance.
        meter.ballistics = false;

        const unsigned frames = c.asDouble
                                    ? meter.handleMeterDataDouble (audioItem<double> (2, 64, c.peak))
                                    : meter.handleMeterData (audioItem<float> (2, 64, static_cast<float> (c.peak)));
        // The handlers return the number of frames they read, here all 64.
        EXPECT_EQ (frames, 64u);
        EXPECT_NEAR (meter.targetLevel, c.expectedLevel, 1e-4f);

        meter.updateFrame (frame);
        EXPECT_NEAR (meter.barFraction, fractionOnTrack (c.parameter, c.expectedLevel), 1e-6f);
    }

    // A mono full-scale item checks the 2/3 point directly rather than through fractionOnTrack.
    QNTLevelMeter full (QNT0007Meters::inputOutputMeter, QNTLevelMeter::defaultColours);
    full.ballistics = false;
    full.handleMeterData (audioItem<float> (1, 32, 1.0f));
    full.updateFrame (frame);
    EXPECT_NEAR (full.barFraction, 2.0f / 3.0f, 1e-6f);
}

TEST (QNTLevelMeterTest, LoudestChannelAndOnlyValidFramesCount)
{
    QNTLevelMeter meter (QNT0007Meters::inputOutputMeter, QNTLevelMeter::defaultColours);
    auto item = audioItem<float> (2, 64, 0.25f);
    // The peak is the largest absolute sample over all channels, so |-0.5| beats the 0.25 fill and
    // gives -6.0206 dB.
    item.buffer->getWritePointer (1)[10] = -0.5f; // the loudest sample, in the second channel
    item.buffer->getWritePointer (0)[40] = 1.0f;  // beyond the valid frames
    // Only the first 32 frames count; if the 1.0 at index 40 were read, the level would be 0 dB.
    item.frames = 32;

    EXPECT_EQ (meter.handleMeterData (item), 32u);
    EXPECT_NEAR (meter.targetLevel, -6.0206f, 1e-4f);
}

// The shown level eases exponentially toward the target, with a 10 ms constant when rising and 250
// ms when falling. For example, a release over 15 frames lasts 0.25 s, and exp(-1) ≈ 0.368 leaves
// the level near -36 + 36 × 0.368 ≈ -22.8 dB. Clip glow rises toward 1 at a rate of 100 per second
// while the target is at or above 0 dB, and otherwise decays at 1 per second.
TEST (QNTLevelMeterTest, BallisticsAndClipGlowAfterFrames)
{
    struct Case
    {
        const char* name;
        float from, to; // dB
        int frames;
        float timeMs;   // the constant that applies
        bool glowRises; // the target is at or above 0 dB
    };
    const Case cases[] = {
        {"attack to full scale", -36.0f, 0.0f, 1, 10.0f, true},
        {"attack to full scale, 3 frames", -36.0f, 0.0f, 3, 10.0f, true},
        {"attack to -12", -36.0f, -12.0f, 2, 10.0f, false},
        {"release to silence", 0.0f, -36.0f, 1, 250.0f, false},
        {"release to silence, 15 frames", 0.0f, -36.0f, 15, 250.0f, false},
        {"release to -20", -6.0f, -20.0f, 30, 250.0f, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QNTLevelMeter meter (QNT0007Meters::inputOutputMeter, QNTLevelMeter::defaultColours);
        meter.shownLevel = c.from;
        meter.targetLevel = c.to;
        // Glow starts at the end opposite to where it heads, so each direction is measured from a
        // known value.
        meter.clipGlow = c.glowRises ? 0.0f : 1.0f;

        for (int k = 0; k < c.frames; ++k)
            meter.updateFrame (frame);

        const double decay = std::exp (-1000.0 / c.timeMs * frame * c.frames);
        EXPECT_NEAR (meter.shownLevel, c.to + (c.from - c.to) * decay, 1e-3);

        const double glow =
            c.glowRises ? 1.0 - std::exp (-100.0 * frame * c.frames) : std::exp (-1.0 * frame * c.frames);
        EXPECT_NEAR (meter.clipGlow, glow, 1e-5);
    }
}

TEST (QNTLevelMeterTest, RestartDropsTheBarToTheFloor)
{
    QNTLevelMeter meter (QNT0007Meters::sidechainMeter, QNTLevelMeter::defaultColours);
    meter.handleMeterDataDouble (audioItem<double> (2, 16, 1.0));
    meter.updateFrame (frame);
    ASSERT_GT (meter.shownLevel, -36.0f);

    // Restart sets both the shown and the target level to the -36 dB floor, so the next frame
    // shows an empty bar with no easing down.
    meter.restartMeter();
    EXPECT_EQ (meter.shownLevel, -36.0f);
    EXPECT_EQ (meter.targetLevel, -36.0f);
    meter.updateFrame (frame);
    EXPECT_EQ (meter.barFraction, 0.0f);
}

TEST (QNTLevelMeterTest, ItemOfAnotherTypeIsRefused)
{
    QNTLevelMeter meter (QNT0007Meters::inputOutputMeter, QNTLevelMeter::defaultColours);
    // A double item through the float entry point, and a point item through the double entry
    // point, both end in std::bad_cast.
    EXPECT_THROW (meter.handleMeterData (audioItem<double> (1, 4, 1.0)), std::bad_cast);
    EXPECT_THROW (meter.handleMeterDataDouble (pointItem (0.0f)), std::bad_cast);
}

// A 0 dB bar is painted into a raster the size of the meter view and then sampled. Two samples sit
// inside the bar, near its bottom and just below its top. One sits just above the top, and one
// lies 5 px to the side, which is outside a 6 px bar centred there.
TEST (QNTLevelMeterTest, BarIsDrawnCentredOnTheTrackFromItsBottom)
{
    struct Case
    {
        const char* name;
        float offset; // horizontal offset of the bar
        bool darkTheme;
        float glow;
        Rgba expected; // premultiplied, within 2
    };
    const Case cases[] = {
        {"light", 0.0f, false, 0.0f, {0, 0, 0, 128}},
        {"dark", 0.0f, true, 0.0f, {128, 128, 128, 128}},
        {"input bar to the left", -3.0f, false, 0.0f, {0, 0, 0, 128}},
        {"light clip glow is red", 3.0f, false, 1.0f, {128, 0, 0, 128}},
    };

    const auto& out = QNT0007Parameters::descriptor (7);
    const auto& view = QNT0007Meters::descriptor (QNT0007Meters::inputOutputMeter).bounds;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QNTLevelMeter meter (QNT0007Meters::inputOutputMeter, QNTLevelMeter::defaultColours);
        meter.barWidth = 6.0f;
        meter.horizontalOffset = c.offset;
        meter.dark = c.darkTheme;
        meter.ballistics = false;
        meter.handleMeterData (audioItem<float> (2, 8, 1.0f)); // 0 dB: 2/3 of the track
        meter.updateFrame (frame);
        meter.clipGlow = c.glow;

        // The track's place is the parameter's bounds plus its body offset, made relative to the
        // view, because the raster's origin is the view's top-left corner.
        const float trackX = out.bounds.x + out.bodyOffset.x - view.x;
        const float trackBottom = out.bounds.y + out.bodyOffset.y - view.y + out.bodySize.height;
        const float centre = trackX + out.bodySize.width / 2.0f + c.offset;
        const float top = trackBottom - out.bodySize.height * 2.0f / 3.0f;

        const auto raster = paintRaster (static_cast<int> (view.width), static_cast<int> (view.height), 1.0f,
                                         [&] (corvane::sk::SkCanvas& canvas) { meter.draw (&canvas, true); });

        const int cx = static_cast<int> (std::floor (centre));
        EXPECT_TRUE (corvane_ui_test::pixelNear (raster, cx, static_cast<int> (trackBottom) - 2, c.expected, 2));
        // The margins of +1 and -2 pixels around the top edge keep the samples off antialiased
        // edge pixels.
        EXPECT_TRUE (corvane_ui_test::pixelNear (raster, cx, static_cast<int> (std::ceil (top)) + 1, c.expected, 2));
        EXPECT_TRUE (corvane_ui_test::pixelNear (raster, cx, static_cast<int> (std::floor (top)) - 2, {0, 0, 0, 0}, 0));
        EXPECT_TRUE (corvane_ui_test::pixelNear (raster, cx + 5, static_cast<int> (trackBottom) - 2, {0, 0, 0, 0}, 0));
    }
}
