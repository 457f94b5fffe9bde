// The focus ring: dash fitting by path kind, the ring's pixels, following the focus through a
// stand-in editor tree, and the frame's copy of the record (also while its owner changes it).

#include "framework/ui/canvas/geometry/SkPathMeasure.h"
#include "framework/ui/widgets/KVXFocusRingParent.h"

#include "ui/RasterPainting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace juce;
using namespace corvane_ui_test;

namespace
{
class KVXFocusRingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { juceGui = std::make_unique<ScopedJuceInitialiser_GUI>(); }
    static void TearDownTestSuite() { juceGui.reset(); }
    static inline std::unique_ptr<ScopedJuceInitialiser_GUI> juceGui;
};

/** A focusable widget of the stand-in tree. */
struct RingWidget : Component, KVXFocusRing
{
};

void setRect (KVXFocusRing::Data& d, int kind, float x, float y, float w, float h, float r, float inset)
{
    d.kind = kind;
    d.x = x;
    d.y = y;
    d.width = w;
    d.height = h;
    d.cornerRadius = r;
    d.inset = inset;
}

constexpr float pi = 3.14159265358979f;
} // namespace

TEST_F (KVXFocusRingTest, DashesCoverEachKindOfPathInWholePeriods)
{
    // Lengths worked out by hand from the shapes; curves are measured on a polyline (tolerance).
    struct Case
    {
        const char* name;
        int kind;
        float x, y, w, h, r, inset;
        float length;
        int periods; // of the nominal 4 + 3
    };

    const Case cases[] = {
        {"square-cornered rectangle", 0, 0, 0, 40, 20, 0, 3, 2 * 46 + 2 * 26, 21},
        // Radii grow with the inset: 4 + 3 = 7; four quarter circles make one circle.
        {"rounded rectangle", 0, 0, 0, 40, 20, 4, 3, 2 * (46 - 14) + 2 * (26 - 14) + 2 * pi * 7, 19},
        {"line", 1, 2, 3, 30, 40, 0, 3, 50, 7},
        {"bracket without rounding", 2, 0, 0, 40, 20, 0, 3, 43 + 26 + 43, 16},
        // Only the first of the two lines is measured.
        {"two lines", 3, 0, 0, 40, 20, 0, 3, 43, 6},
        {"line shorter than half a period", 1, 0, 0, 3, 0, 0, 3, 3, 1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXFocusRing::Data ring;
        setRect (ring, c.kind, c.x, c.y, c.w, c.h, c.r, c.inset);

        const auto path = KVXFocusRingParent::Painter::makePath (ring);
        const float length = corvane::sk::SkPathMeasure (path, false).getLength();
        EXPECT_NEAR (length, c.length, 0.02f);

        const auto fit = KVXFocusRingParent::Painter::fitDashes (length, 4.0f, 3.0f);
        EXPECT_EQ (fit.count, c.periods);
        EXPECT_NEAR (static_cast<float> (fit.count) * (fit.on + fit.off), length, 1.0e-3f) << "whole periods";
        EXPECT_NEAR (fit.on / fit.off, 4.0f / 3.0f, 1.0e-5f) << "dash and gap stretch alike";
    }
}

TEST_F (KVXFocusRingTest, DashFitRoundsHalvesDownAndRefusesWhatCannotBeDashed)
{
    struct Case
    {
        float length, on, off;
        int periods; // 0: nothing is drawn
    };

    const float nan = std::nanf ("");
    const Case cases[] = {
        {10.5f, 4, 3, 1},                                      // 1.5 periods: halves go down
        {10.6f, 4, 3, 2}, {17.5f, 4, 3, 2},                    // 2.5 periods
        {0.5f, 4, 3, 1},                                       // a sliver still gets one period of finite length
        {0, 4, 3, 0},     {nan, 4, 3, 0},   {20, 0, 0, 0},     // no period
        {20, -1, 3, 0},   {20, nan, 3, 0},  {8.0e6f, 4, 3, 0}, // more periods than the dash effect would cut
        {20, 4, 0, 5},                                         // a solid ring is a valid pattern
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "length " << c.length << ", on " << c.on << ", off " << c.off);
        const auto fit = KVXFocusRingParent::Painter::fitDashes (c.length, c.on, c.off);
        EXPECT_EQ (fit.count, c.periods);

        if (c.periods > 0)
        {
            EXPECT_FLOAT_EQ (static_cast<float> (c.periods) * (fit.on + fit.off), c.length);
        }
    }
}

TEST_F (KVXFocusRingTest, RingPixelsAroundTheRectangle)
{
    // A 40 × 20 widget in a layer that starts 8 points above and left of it; the ring lies 3
    // points outside the widget, stroked 2 wide: the top edge covers rows 4 and 5.
    struct Probe
    {
        int x, y;
        bool drawn;
    };

    struct Case
    {
        const char* name;
        int kind;
        float w, h;
        bool visible;
        float translateX; // the record's transform
        std::vector<Probe> probes;
    };

    const Case cases[] = {
        {"rectangle",
         0,
         40,
         20,
         true,
         0,
         {{30, 4, true},
          {30, 5, true},
          {4, 20, true},
          {51, 20, true},
          {30, 31, true},
          {30, 2, false},
          {30, 7, false},
          {28, 18, false},
          {1, 1, false}}},
        {"moved by its transform", 0, 40, 20, true, 5, {{9, 20, true}, {4, 20, false}, {56, 20, true}}},
        {"hidden record", 0, 40, 20, false, 0, {{30, 4, false}, {4, 20, false}}},
        {"path of no length", 1, 0, 0, true, 0, {{8, 8, false}, {7, 8, false}, {8, 7, false}}},
    };

    const auto red = Rgba::premul (0xa6ff0000); // alpha 1 × 0.65

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXFocusRingParent::Painter painter;
        setRect (painter.ring, c.kind, 0, 0, c.w, c.h, 0, 3);
        painter.ring.colour[0] = 1.0f;
        painter.ring.colour[3] = 1.0f;
        // One dash as long as the path and no gap: a solid ring without seams between dashes.
        painter.ring.dashOn = 1000.0f;
        painter.ring.dashOff = 0.0f;
        painter.ring.visible = c.visible;
        painter.ring.transform[2] = c.translateX;

        const auto raster =
            paintRaster (60, 40, 1.0f, [&] (corvane::sk::SkCanvas& canvas) { painter.paint (&canvas); });

        for (const auto& p : c.probes)
            EXPECT_TRUE (pixelNear (raster, p.x, p.y, p.drawn ? red : Rgba{}));
    }
}

TEST_F (KVXFocusRingTest, DashedRingIsCutAndItsPhaseRunsBackwards)
{
    KVXFocusRingParent::Painter painter;
    setRect (painter.ring, 0, 0, 0, 40, 20, 0, 3);
    painter.ring.colour[3] = 1.0f;
    painter.ring.visible = true;

    const auto raster = paintRaster (60, 40, 1.0f, [&] (corvane::sk::SkCanvas& canvas) { painter.paint (&canvas); });

    // Along the top edge about 4 of every 7 pixels are dashes.
    int drawn = 0;
    for (int x = 10; x < 50; ++x)
        drawn += raster.at (x, 4).a > 80 ? 1 : 0;

    EXPECT_NEAR (drawn, 40 * 4 / 7, 4);
    EXPECT_FLOAT_EQ (painter.phase, -0.011111112f);

    for (int frame = 1; frame < 95; ++frame)
        paintRaster (60, 40, 1.0f, [&] (corvane::sk::SkCanvas& canvas) { painter.paint (&canvas); });

    EXPECT_GT (painter.phase, -1.0f);
    EXPECT_LT (painter.phase, -0.04f) << "wrapped once after 90 frames, then 5 more steps";
}

TEST_F (KVXFocusRingTest, FollowsTheFocusedWidgetInsideTheEditor)
{
    Component editor, panel, plain;
    RingWidget first, second, outside;
    KVXFocusRingParent ringParent;
    editor.setBounds (0, 0, 500, 300);
    panel.setBounds (100, 50, 200, 200);
    first.setBounds (10, 20, 30, 40);
    second.setBounds (60, 5, 50, 10);
    plain.setBounds (0, 0, 10, 10);
    editor.addChildComponent (panel);
    panel.addChildComponent (first);
    panel.addChildComponent (second);
    editor.addChildComponent (plain);
    editor.addChildComponent (ringParent);

    struct Step
    {
        const char* name;
        Component* focused;
        KVXFocusRing* ring; // expected current ring, null for none
        bool changed;
        Rectangle<int> bounds; // of the ring parent afterwards
    };

    const Step steps[] = {
        {"first widget", &first, &first, true, {102, 62, 46, 56}},
        {"same widget again", &first, &first, false, {102, 62, 46, 56}},
        {"second widget", &second, &second, true, {152, 47, 66, 26}},
        {"a component without a ring", &plain, nullptr, true, {152, 47, 66, 26}},
        {"a ring outside the editor", &outside, nullptr, false, {152, 47, 66, 26}},
        {"first again", &first, &first, true, {102, 62, 46, 56}},
        {"nothing focused", nullptr, nullptr, true, {102, 62, 46, 56}},
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.name);
        const auto before = ringParent.focusedRing.load();
        const auto current = ringParent.followFocus (editor, s.focused);

        const auto expected = s.ring != nullptr ? s.ring->focusRingData : nullptr;
        EXPECT_EQ (current, expected);
        EXPECT_EQ (ringParent.focusedRing.load(), expected);
        EXPECT_EQ (before != current, s.changed);
        EXPECT_EQ (ringParent.getBounds(), s.bounds);

        // A change repaints once; a shown ring keeps repainting (its dashes move).
        EXPECT_EQ (ringParent.updateAnimations (false), s.changed || s.ring != nullptr);
        EXPECT_EQ (ringParent.updateAnimations (false), s.ring != nullptr);
        EXPECT_TRUE (ringParent.updateAnimations (true));
    }
}

TEST_F (KVXFocusRingTest, TheFrameDrawsOnlyTheRingThatTravelledWithTheNodeList)
{
    Component editor;
    RingWidget first, second;
    KVXFocusRingParent ringParent;
    editor.addChildComponent (first);
    editor.addChildComponent (second);
    editor.addChildComponent (ringParent);
    first.focusRingData->elementId = 4;
    first.focusRingData->visible = true;
    second.focusRingData->elementId = 9;

    const KVXFocusRing::Data defaults;
    const auto& painted = ringParent.getPainter().ring;

    struct Step
    {
        const char* name;
        RingWidget* focused;
        RingWidget* travelled;
        float newX; // written into the first widget's record before the frame, NaN for none
        bool repaint;
        int32_t paintedId;
    };

    const float keep = std::nanf ("");
    const Step steps[] = {
        {"first focused and travelled", &first, &first, keep, true, 4},
        {"nothing changed", &first, &first, keep, false, 4},
        {"its owner moved it", &first, &first, 12.0f, true, 4},
        {"focus moved on since the list was made", &second, &first, keep, true, -1},
        {"still defaults", &second, &first, keep, false, -1},
        {"no ring travelled", &first, nullptr, keep, false, -1},
        {"travelled again", &first, &first, keep, true, 4},
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.name);
        ringParent.followFocus (editor, s.focused);

        if (!std::isnan (s.newX))
            first.focusRingData->x = s.newX;

        ringParent.scaffold->dirty = false;
        const auto travelled = s.travelled != nullptr ? s.travelled->focusRingData : nullptr;

        EXPECT_EQ (ringParent.applyFrameRing (travelled), s.repaint);
        EXPECT_EQ (ringParent.scaffold->dirty.load(), s.repaint);
        EXPECT_EQ (painted.elementId.load(), s.paintedId);
        EXPECT_TRUE (s.paintedId == -1 ? painted == defaults : painted == *first.focusRingData);
    }
}

TEST_F (KVXFocusRingTest, PaintingWhileTheOwnerRewritesTheRecord)
{
    // The owner switches its ring between two looks field by field; every frame copies and paints
    // whatever it finds. A mixed record is fine for a frame; each field must be one of the two.
    Component editor;
    RingWidget widget;
    KVXFocusRingParent ringParent;
    editor.addChildComponent (widget);
    editor.addChildComponent (ringParent);
    auto& record = *widget.focusRingData;
    record.visible = true;
    record.colour[3] = 1.0f;
    const auto travelled = ringParent.followFocus (editor, &widget);

    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable started;
    bool writerRunning = false;

    std::thread owner (
        [&]
        {
            {
                std::lock_guard<std::mutex> lock (mutex);
                writerRunning = true;
            }
            started.notify_one();

            for (int i = 0; !stop.load(); ++i)
            {
                const bool a = (i & 1) == 0;
                setRect (record, a ? 0 : 2, a ? 0.0f : 5.0f, 0, a ? 40.0f : 20.0f, 20, a ? 4.0f : 2.0f, 3);
                record.dashOn = a ? 4.0f : 2.0f;
                record.transform[0] = a ? 1.0f : 0.5f;
            }
        });

    {
        std::unique_lock<std::mutex> lock (mutex);
        ASSERT_TRUE (started.wait_for (lock, std::chrono::seconds (60), [&] { return writerRunning; }));
    }

    auto& painter = ringParent.getPainter();

    for (int frame = 0; frame < 300; ++frame)
    {
        ringParent.applyFrameRing (travelled);
        const int kind = painter.ring.kind.load();
        const float dashOn = painter.ring.dashOn.load();
        EXPECT_TRUE (kind == 0 || kind == 2);
        EXPECT_TRUE (dashOn == 4.0f || dashOn == 2.0f);
        paintRaster (60, 40, 1.0f, [&] (corvane::sk::SkCanvas& canvas) { painter.paint (&canvas); });
    }

    stop = true;
    owner.join();
}
