// The control painter's pixels: hover brackets, lock hatch and the disabled fade, at scales 1 and 2
// and in both themes. Coordinates and colours are computed from the descriptors and the colour
// rule the painter uses; no stored images.

#include "framework/ui/canvas/geometry/SkPath.h"
#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/controls/KVXControl.h"
#include "framework/ui/controls/KVXDrawableCustomComponent.h"

#include "ui/ControlTestSupport.h"
#include "ui/GLTestSupport.h"
#include "ui/RasterPainting.h"

// X11's event-type macro would replace JUCE's class name below.
#undef KeyPress

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace juce;
using namespace corvane_ui_test;

namespace
{
using P = QNT0007Parameters;

class KVXControlPainterTest : public GuiTestSuite
{
};

struct TestControl : KVXControl
{
    explicit TestControl (KVXAudioParameter& p) : KVXControl (&p, p.getIndex(), {1, false, false, false, false}, {})
    {
        refreshParameterState();
    }
};

/** The product's table with a group link on every parameter: the painter then draws no label
    drawings, so the pixels a test reads are the painter's own. */
QNTControlTable::Table withoutLabels()
{
    auto table = QNTControlTable::productTable();

    for (auto& entry : table)
        entry.descriptor.companion = 0;

    return table;
}

/** Paints the control's painter `frames` times and returns the last raster. */
Raster paintFrames (KVXControl& control, float scale, int frames)
{
    const auto& b = control.getDescriptor().bounds;
    Raster raster;

    for (int i = 0; i < frames; ++i)
        raster = paintRaster (int (std::ceil (b.width)), int (std::ceil (b.height)), scale,
                              [&control] (sk::SkCanvas& canvas) { control.getPainter().paint (&canvas); });

    return raster;
}

/** The first device pixel fully inside [from, to) (logical units at `scale`), or -1. */
int fullyCovered (float from, float to, float scale)
{
    const auto k = static_cast<int> (std::ceil (from * scale));
    return float (k + 1) <= to * scale ? k : -1;
}
} // namespace

TEST_F (KVXControlPainterTest, HoverBracketsSitOnTheMarkerRectangle)
{
    const auto table = withoutLabels();
    const QNTControlTable::ScopedReplacement replacement (table);

    struct Case
    {
        unsigned index;
        float scale;
        int theme;
        bool markers;
    };

    const Case cases[] = {
        {P::threshold, 1.0f, 0, true},   {P::threshold, 2.0f, 0, true},   {P::threshold, 2.0f, 1, true},
        {P::masterOnOff, 1.0f, 1, true}, {P::masterOnOff, 2.0f, 0, true}, {P::threshold, 2.0f, 0, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "index " << c.index << " scale " << c.scale << " theme " << c.theme
                                         << (c.markers ? "" : ", markers off"));
        ControlRig rig;
        TestControl control (rig.processor.parameter (c.index));
        control.applyDisplaySettings ({0, c.theme}, c.markers);
        control.mouseEnter (mouseEvent (control, {5, 5}, 0));
        control.updateAnimations (true);

        // Long enough for the 500 ms hover slot to settle.
        const auto raster = paintFrames (control, c.scale, 40);

        const auto& d = control.getDescriptor();
        const auto x = d.frameOffset.x, y = d.frameOffset.y;
        const auto px = fullyCovered (x - 0.5f, x + 0.5f, c.scale);
        const auto py = static_cast<int> ((y + 3.0f) * c.scale);
        ASSERT_GE (px, 0);

        auto expected = sk::SkColor (parameterControlColour (d, c.theme));
        expected = sk::SkColorSetA (expected, c.markers ? 166u : 0u); // round (0.65 × 255)
        EXPECT_TRUE (pixelNear (raster, px, py, Rgba::premul (expected), 2));

        // The right edge of the top-right bracket, and nothing in the value rectangle's middle.
        const auto rx = fullyCovered (x + d.frameSize.width - 0.5f, x + d.frameSize.width + 0.5f, c.scale);

        if (rx >= 0)
        {
            EXPECT_TRUE (pixelNear (raster, rx, py, Rgba::premul (expected), 2));
        }

        const auto mid = d.bodyOffset.x + d.bodySize.width / 2, midY = d.bodyOffset.y + d.bodySize.height / 2;
        EXPECT_EQ (raster.at (int (mid * c.scale), int (midY * c.scale)).a, 0);
    }
}

TEST_F (KVXControlPainterTest, TheLockHatchFillsTheBandAroundTheValueRectangle)
{
    const auto table = withoutLabels();
    const QNTControlTable::ScopedReplacement replacement (table);

    struct Case
    {
        unsigned index;
        float scale;
        int theme;
        bool locked;
    };

    const Case cases[] = {
        {P::threshold, 1.0f, 0, true}, {P::threshold, 2.0f, 0, true},   {P::threshold, 2.0f, 1, true},
        {P::color, 2.0f, 0, true},     {P::masterOnOff, 2.0f, 0, true}, {P::threshold, 2.0f, 0, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "index " << c.index << " scale " << c.scale << " theme " << c.theme
                                         << (c.locked ? "" : ", unlocked"));
        ControlRig rig;
        TestControl control (rig.processor.parameter (c.index));
        control.applyDisplaySettings ({0, c.theme}, true);
        control.setLocked (c.locked);
        const auto raster = paintFrames (control, c.scale, 2);

        // The band: the larger margin between bounds and value rectangle, limited to 3..6.
        const auto& d = control.getDescriptor();
        const auto W = d.bounds.width, H = d.bounds.height;
        const auto mx = std::min (W - (d.bodyOffset.x + d.bodySize.width), d.bodyOffset.x);
        const auto my = std::min (H - (d.bodyOffset.y + d.bodySize.height), d.bodyOffset.y);
        const auto band = std::clamp (std::max (mx, my), 3.0f, 6.0f);
        const auto ticks = std::round ((W - 2 * band) / 2.5f);
        const auto tickX = band + (W - 2 * band) / ticks; // the first top tick

        // Scan the tick's column through the top band for the strongest pixel.
        const auto column = static_cast<int> (std::floor (tickX * c.scale));
        Rgba strongest;

        for (int row = 0; row < int (band * c.scale); ++row)
            for (int dx = 0; dx < 2; ++dx)
                if (const auto p = raster.at (column + dx, row); p.a > strongest.a)
                    strongest = p;

        const bool hatched = c.locked && c.index != P::masterOnOff;

        if (!hatched)
        {
            EXPECT_EQ (strongest.a, 0);
            continue;
        }

        const auto colour = parameterControlColour (d, c.theme);
        const auto r = int ((colour >> 16) & 0xff), g = int ((colour >> 8) & 0xff), b = int (colour & 0xff);
        const bool light = float (std::max ({r, g, b}) + std::min ({r, g, b})) / 2.0f / 255.0f >= 0.8f;
        const auto expected = Rgba::premul (light ? 0x73ffffff : 0x73808080);

        EXPECT_NEAR (strongest.a, expected.a, 2);
        EXPECT_NEAR (strongest.r, expected.r, 2);

        // Nothing inside the value rectangle.
        const auto mid = d.bodyOffset.x + d.bodySize.width / 2, midY = d.bodyOffset.y + d.bodySize.height / 2;
        EXPECT_EQ (raster.at (int (mid * c.scale), int (midY * c.scale)).a, 0);
    }
}

TEST_F (KVXControlPainterTest, ADisabledControlIsDrawnAtFortyPercent)
{
    struct Case
    {
        unsigned index;
        float scale;
        int theme;
    };

    for (const auto& c : {Case{P::threshold, 1.0f, 0}, Case{P::threshold, 2.0f, 1}, Case{P::color, 2.0f, 0}})
    {
        SCOPED_TRACE (testing::Message() << "index " << c.index << " scale " << c.scale << " theme " << c.theme);
        ControlRig rig;
        TestControl control (rig.processor.parameter (c.index));
        control.applyDisplaySettings ({0, c.theme}, true);
        control.updateAnimations (true);
        const auto enabled = paintFrames (control, c.scale, 2);

        // The label and background drawings give the pixels; take the most opaque one.
        int bestX = 0, bestY = 0, bestA = 0;

        for (int y = 0; y < enabled.height; ++y)
            for (int x = 0; x < enabled.width; ++x)
                if (const auto a = enabled.at (x, y).a; a > bestA)
                {
                    bestA = a;
                    bestX = x;
                    bestY = y;
                }

        ASSERT_GT (bestA, 0) << "the parameter has label or background drawings";

        control.disabledBy[P::masterOnOff].store (true);
        control.updateEnabledState();
        control.updateAnimations (true);
        const auto disabled = paintFrames (control, c.scale, 1);

        EXPECT_NEAR (disabled.at (bestX, bestY).a, std::lround (0.4 * bestA), 2) << "from the next frame on";
    }
}

TEST_F (KVXControlPainterTest, ADrawingMenuItemIsSixteenPointsWiderThanItsDrawing)
{
    struct Case
    {
        const char* name;
        std::vector<sk::SkRect> rectangles; // an empty one stands for an element with only a path
        sk::SkRect pathBounds;
        int standardItemHeight; // the row's least height
        int width, height;
    };

    const Case cases[] = {
        {"one rectangle", {sk::SkRect::MakeXYWH (0, 0, 30, 12)}, {}, 0, 46, 12},
        {"a union rounded up",
         {sk::SkRect::MakeXYWH (2, 1, 10.2f, 4), sk::SkRect::MakeXYWH (5, 3, 20, 9.5f)},
         {},
         0,
         41,
         13},
        {"a path where the rectangle is empty", {sk::SkRect()}, sk::SkRect::MakeLTRB (1, 2, 20, 10), 0, 36, 10},
        {"a short drawing in a row of the standard height", {sk::SkRect::MakeXYWH (0, 0, 30, 8.5f)}, {}, 22, 46, 22},
        {"a drawing taller than the standard height", {sk::SkRect::MakeXYWH (0, 0, 30, 24.5f)}, {}, 22, 46, 25},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVDrawingList drawing;

        for (const auto& r : c.rectangles)
        {
            KVDrawingElement element;
            element.bounds = r;

            if (r.isEmpty())
                element.path.moveTo (c.pathBounds.fLeft, c.pathBounds.fTop)
                    .lineTo (c.pathBounds.fRight, c.pathBounds.fBottom);

            drawing.elements.push_back (element);
        }

        KVXDrawableCustomComponent item (drawing, drawing, c.standardItemHeight);
        int width = 0, height = 0;
        item.getIdealSize (width, height);
        EXPECT_EQ (width, c.width);
        EXPECT_EQ (height, c.height);
    }

    // Another look-and-feel cannot draw the item background.
    LookAndFeel_V4 other;
    KVXDrawableCustomComponent item ({}, {});
    item.setLookAndFeel (&other);
    item.setSize (40, 20);
    Image image (Image::ARGB, 40, 20, true);
    Graphics g (image);
    EXPECT_THROW (item.paint (g), std::bad_cast);
    item.setLookAndFeel (nullptr);
}
