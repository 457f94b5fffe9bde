// The gain-reduction history's rules without GL, with the product's settings and a clock stepped
// 1/60 s per frame: scrolling, the asymmetric easing, the return to 0 dB, the auto-ranged bottom,
// ignored values, the vertical mapping, the tick step and the restart.

#include "framework/ui/sketch/QNTGRHistory.h"
#include "product/metering/QNT0007Meters.h"

#include "ui/RasterPainting.h"
#include "ui/SketchTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace juce;
using namespace corvane_sketch_test;
using S = QNTGRHistory::Setting;

namespace
{
constexpr float frame = 1.0f / 60.0f;
constexpr float inf = std::numeric_limits<float>::infinity();

/** The history as the product display sets it up. */
std::unique_ptr<QNTGRHistory> productHistory()
{
    auto history = std::make_unique<QNTGRHistory> (QNT0007Meters::grHistory, false, QNTRange<float>{-32.0f, 0.0f});
    history->applySettings ({
        {QNTGRHistory::autoRange, S::ofBool (true)},
        {QNTGRHistory::backgroundOn, S::ofBool (true)},
        {QNTGRHistory::drawScale, S::ofBool (true)},
        {QNTGRHistory::fillMode, S::ofEnum (3, S::enumB)},
        {QNTGRHistory::insetTop, S::ofEnum (0, S::enumD)},
        {QNTGRHistory::strokeWidth, S::ofFloat (1.0f)},
        {QNTGRHistory::span, S::ofFloat (5.0f)},
        {QNTGRHistory::rangeLimits, S::ofRange ({-48.0f, -6.0f})},
        {QNTGRHistory::displayedRange, S::ofRange ({-6.0f, 0.0f})},
        {QNTGRHistory::margins, S::ofRange ({24.0f, 0.0f})},
    });
    return history;
}

/** One frame as the sketch runs it: the clock moves on, then the view updates. */
void runFrames (QNTGRHistory& history, int count, const float* value = nullptr)
{
    for (int i = 0; i < count; ++i)
    {
        ManualClock::advance (1.0 / 60.0);
        if (value != nullptr)
            history.handleMeterData (pointItem (*value));
        history.updateFrame (frame);
    }
}
} // namespace

TEST (QNTGRHistoryTest, PointsScrollFiftyFivePointTwoPixelsPerSecond)
{
    ManualClock clock;
    auto history = productHistory();
    runFrames (*history, 1);
    ASSERT_EQ (history->points.size(), 2u);
    EXPECT_EQ (history->points[0], 0.0f);

    runFrames (*history, 60);
    // The first point is now the oldest.
    EXPECT_NEAR (history->points[history->points.size() - 2], 55.2f, 1e-3f);

    runFrames (*history, 305 - 61);
    // A little over 5 s of frames: the whole width, and one point beyond the right edge.
    const auto n = history->points.size();
    EXPECT_GT (history->points[n - 2], 276.0f);
    EXPECT_LE (history->points[n - 4], 276.0f);

    runFrames (*history, 120);
    EXPECT_EQ (history->points.size(), n); // no more points than fit
    EXPECT_EQ (history->screenPoints.size(), history->points.size());
}

TEST (QNTGRHistoryTest, EasingIsFastIntoReductionAndSlowOutOfIt)
{
    struct Case
    {
        const char* name;
        float from, to;
        int easing; // setting 8
        float durationSeconds;
    };
    const float slow = 5.0f * 12.0f / 276.0f;
    const Case cases[] = {
        {"deeper, asymmetric", 0.0f, -12.0f, 1, 1.0f / 12.0f},
        {"recovery, asymmetric", -12.0f, -2.0f, 1, slow},
        {"deeper, symmetric rule", 0.0f, -12.0f, 0, slow},
        {"recovery, symmetric rule", -12.0f, -2.0f, 0, 1.0f / 12.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ManualClock clock;
        auto history = productHistory();
        history->applySettings ({{QNTGRHistory::asymmetricEasing, S::ofEnum (c.easing, S::enumA)}});
        history->easing.rest (c.from);
        history->displayedValue = c.from;

        history->handleMeterData (pointItem (c.to));
        EXPECT_FLOAT_EQ (history->easing.duration, c.durationSeconds);

        const int frames = static_cast<int> (std::ceil (c.durationSeconds * 60.0f - 1e-4f));
        runFrames (*history, frames - 1, &c.to);
        EXPECT_NE (history->displayedValue, c.to);
        EXPECT_GE (history->displayedValue, std::min (c.from, c.to)); // clamped between the ends
        EXPECT_LE (history->displayedValue, std::max (c.from, c.to));
        runFrames (*history, 1, &c.to);
        EXPECT_EQ (history->displayedValue, c.to);
    }
}

TEST (QNTGRHistoryTest, RetargetKeepsTheRunningVelocity)
{
    QNTGRHistory::Easing easing;
    easing.rest (0.0f);
    easing.retarget (-10.0f, 0.5f);
    for (int i = 0; i < 10; ++i)
        easing.step();
    const float before = easing.value;
    const float velocity =
        (3 * easing.a3 * easing.progress * easing.progress + 2 * easing.a2 * easing.progress + easing.a1) /
        easing.duration;
    easing.retarget (-20.0f, 0.5f);
    // The new cubic starts where the old one was, with its slope (per second).
    EXPECT_EQ (easing.a0, before);
    EXPECT_NEAR (easing.a1 / easing.duration, velocity, 1e-3f);
    EXPECT_NEAR (easing.cubic (1.0f), -20.0f, 1e-4f);
}

TEST (QNTGRHistoryTest, ReturnsToZeroAQuarterSecondAfterTheLastValue)
{
    ManualClock clock;
    auto history = productHistory();
    const float value = -9.0f;
    runFrames (*history, 20, &value);
    ASSERT_EQ (history->displayedValue, value);

    runFrames (*history, 14); // under 0.25 s: still held
    EXPECT_EQ (history->displayedValue, value);
    runFrames (*history, 2);
    EXPECT_GT (history->displayedValue, value);
    runFrames (*history, 15); // the 0.25 s return, 15 frames, is over
    EXPECT_EQ (history->displayedValue, 0.0f);

    // A new value starts from the eased 0 dB.
    const float next = -4.0f;
    runFrames (*history, 1, &next);
    EXPECT_LT (history->displayedValue, 0.0f);
    EXPECT_GT (history->displayedValue, next);
}

TEST (QNTGRHistoryTest, ValuesThatAreNotFiniteChangeNothing)
{
    const float values[] = {-inf, inf, std::numeric_limits<float>::quiet_NaN()};

    for (const float bad : values)
    {
        SCOPED_TRACE (bad);
        ManualClock clock;
        auto history = productHistory();
        const float good = -5.0f;
        runFrames (*history, 10, &good);
        const auto target = history->easing.target;
        const auto lastTime = history->lastValueTime;

        runFrames (*history, 30, &bad);
        EXPECT_EQ (history->easing.target, 0.0f); // only the return to rest after 0.25 s
        EXPECT_NE (history->easing.target, target);
        EXPECT_EQ (history->lastValueTime, lastTime);
        EXPECT_TRUE (std::isfinite (history->range.min));
        EXPECT_TRUE (std::isfinite (history->drawnRange.min));
        EXPECT_TRUE (std::isfinite (QNTGRHistory::tickStep (-history->drawnRange.min, 165.0f)));

        for (size_t i = 1; i < history->points.size(); i += 2)
            ASSERT_TRUE (std::isfinite (history->points[i]));
    }
}

TEST (QNTGRHistoryTest, AutoRangedBottomFollowsTheDeepestPointWithinItsLimits)
{
    struct Case
    {
        float value;
        int frames;
        float expectedBottom;
        float tolerance;
    };
    const Case cases[] = {
        {-3.0f, 600, -6.0f, 0.0f},     // would rise to -4, held at the upper limit
        {-20.0f, 1800, -21.0f, 0.01f}, // 30 s: 1 dB below the deepest point
        {-60.0f, 1800, -48.0f, 0.0f},  // never below the lower limit
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.value << " for " << c.frames << " frames");
        ManualClock clock;
        auto history = productHistory();
        history->easing.rest (c.value);
        runFrames (*history, c.frames, &c.value);
        EXPECT_NEAR (history->range.min, c.expectedBottom, c.tolerance);
        EXPECT_GE (history->range.min, -48.0f);
        EXPECT_LE (history->range.min, -6.0f);
    }

    // One frame moves the bottom by the 2-second time constant.
    ManualClock clock;
    auto history = productHistory();
    history->easing.rest (-20.0f);
    const float value = -20.0f;
    runFrames (*history, 1, &value);
    EXPECT_NEAR (history->range.min, -21.0f + (-6.0f + 21.0f) * std::exp (-0.5f * frame), 1e-4f);
}

TEST (QNTGRHistoryTest, MarginsMapTheRangeOntoTheViewBelowTheTopBar)
{
    auto history = productHistory();
    // Top margin 24 (the readout's bottom edge), bottom margin 0, height 165.
    EXPECT_NEAR (history->levelToY (0.0f), 24.0f, 1e-4f);
    EXPECT_NEAR (history->levelToY (-6.0f), 165.0f, 1e-4f);
    EXPECT_NEAR (history->drawnRange.max, 6.0f * 24.0f / 141.0f, 1e-5f);
}

TEST (QNTGRHistoryTest, TickStepFollowsDepthAndHeight)
{
    struct Case
    {
        float depth, height, step;
    };
    const Case cases[] = {
        {48.0f, 165.0f, 5.0f}, // s = 6; 3-multiples not taken at 40 dB and deeper
        {25.0f, 80.0f, 6.0f},  // s = 6 above 40 dB: 6 is strictly closer than 5
        {30.0f, 141.0f, 5.0f}, // s = 4: 3 and 5 equally close, 5 wins
        {20.0f, 165.0f, 3.0f}, // up to 3 used as it is
        {6.0f, 165.0f, 1.0f},
        {50.0f, 100.0f, 10.0f}, // f = 0.9375
        {30.0f, 60.0f, 10.0f},  // s = 9
        {std::numeric_limits<float>::quiet_NaN(), 165.0f, 1.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.depth << " dB over " << c.height);
        EXPECT_EQ (QNTGRHistory::tickStep (c.depth, c.height), c.step);
    }
}

TEST (QNTGRHistoryTest, RestartClearsTheCurveAndShowsTheRestValue)
{
    ManualClock clock;
    auto history = productHistory();
    const float value = -8.0f;
    runFrames (*history, 30, &value);
    ASSERT_FALSE (history->points.empty());

    history->restartMeter();
    EXPECT_TRUE (history->points.empty());
    EXPECT_EQ (history->displayedValue, 0.0f);
    EXPECT_EQ (history->lastFrameTime, 0.0);

    runFrames (*history, 1);
    ASSERT_EQ (history->points.size(), 2u);
    EXPECT_EQ (history->points[1], 0.0f);
}

TEST (QNTGRHistoryTest, SettingsAreCheckedByKeyAndType)
{
    auto history = productHistory();
    EXPECT_THROW (history->applySettings ({{42, S::ofBool (true)}}), std::out_of_range);
    EXPECT_THROW (history->setting (QNTGRHistory::span).getBool(), std::runtime_error);

    // A value of another type is not stored.
    history->applySettings ({{QNTGRHistory::span, S::ofBool (true)}});
    EXPECT_EQ (history->setting (QNTGRHistory::span).getFloat(), 5.0f);
    EXPECT_THROW (history->setting (QNTGRHistory::fillMode).getEnum (S::enumA), std::runtime_error);
}

TEST (QNTGRHistoryTest, CurveIsFilledToTheZeroLevelInTheMeterColour)
{
    struct Case
    {
        const char* name;
        bool darkTheme;
    };
    const Case cases[] = {{"light", false}, {"dark", true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ManualClock clock;
        auto history = productHistory();
        history->dark = c.darkTheme;
        const float value = -3.0f;
        history->easing.rest (value);
        runFrames (*history, 60, &value);
        ASSERT_EQ (history->range.min, -6.0f); // held at the upper limit of the auto-range

        const auto& d = QNT0007Meters::descriptor (QNT0007Meters::grHistory);
        const auto& colour = c.darkTheme ? d.secondaryColour : d.primaryColour;
        const auto fill = corvane_ui_test::Rgba::premul (
            corvane::sk::SkColor4f{colour.red, colour.green, colour.blue, 0.3f}.toSkColor());

        const auto raster = corvane_ui_test::paintRaster (
            276, 165, 1.0f, [&] (corvane::sk::SkCanvas& canvas) { history->draw (&canvas, true); });

        // Between the curve (-3 dB) and the fill level (0 dB), away from grid lines (-2, -4 dB).
        const int inside = static_cast<int> (std::lround (history->levelToY (-1.5f)));
        EXPECT_TRUE (corvane_ui_test::pixelNear (raster, 30, inside, fill, 2));
        // Below the curve, between ticks: nothing.
        const int below = static_cast<int> (std::lround (history->levelToY (-5.0f)));
        EXPECT_TRUE (corvane_ui_test::pixelNear (raster, 30, below, {0, 0, 0, 0}, 0));
        // The stroke: full meter colour on the curve's row.
        const int curve = static_cast<int> (std::floor (history->levelToY (value)));
        EXPECT_GT (raster.at (30, curve).a, fill.a);
        // Beyond the oldest point (55 pixels after one second) nothing is filled.
        EXPECT_TRUE (corvane_ui_test::pixelNear (raster, 100, inside, {0, 0, 0, 0}, 0));
    }
}

TEST (QNTGRHistoryTest, TheKeptHatchFollowsWhatItIsDrawnFrom)
{
    // A history that drew before the change must look exactly like one that never saw the old state.
    struct Case
    {
        const char* name;
        std::function<void (QNTGRHistory&)> change;
    };
    const Case cases[] = {
        {"dark theme",
         [] (QNTGRHistory& h)
         {
             h.dark = true;
             h.themeChanged();
             h.redrawAll = true;
         }},
        {"a deeper top margin",
         [] (QNTGRHistory& h) {
             h.applySettings ({{QNTGRHistory::margins, S::ofRange ({40.0f, 0.0f})}});
         }},
        {"scale off and on again",
         [] (QNTGRHistory& h)
         {
             h.applySettings ({{QNTGRHistory::drawScale, S::ofBool (false)}});
             h.applySettings ({{QNTGRHistory::drawScale, S::ofBool (true)}});
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ManualClock clock;
        auto kept = productHistory();
        auto fresh = productHistory();
        const auto paint = [] (QNTGRHistory& h)
        {
            return corvane_ui_test::paintRaster (276, 165, 1.0f,
                                                 [&] (corvane::sk::SkCanvas& canvas) { h.draw (&canvas, true); });
        };
        const auto frames = [&] (int count, float value)
        {
            for (int i = 0; i < count; ++i)
            {
                ManualClock::advance (1.0 / 60.0);
                for (auto* h : {kept.get(), fresh.get()})
                {
                    h->handleMeterData (pointItem (value));
                    h->updateFrame (frame);
                }
            }
        };

        frames (30, -2.0f);
        paint (*kept);
        c.change (*kept);
        c.change (*fresh);
        frames (30, -4.0f);

        const auto before = paint (*kept);
        const auto after = paint (*fresh);
        int differing = 0;
        for (int y = 0; y < before.height; ++y)
            for (int x = 0; x < before.width; ++x)
                if (!(before.at (x, y) == after.at (x, y)) && differing++ == 0)
                    ADD_FAILURE() << "first differs at " << x << ", " << y << ": " << before.at (x, y) << " against "
                                  << after.at (x, y);
        EXPECT_EQ (differing, 0);
    }
}
