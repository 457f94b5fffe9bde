// The number control's painter in pixels: the fill rises with the value, and the level marker is a
// dot of radius 4 at either end of the range shrinking to 2 in the middle. The painter is handed
// data without a value text, so nothing covers the fill or the dot; expected places and colours
// come from the descriptor's value rectangle and the control colour.

#include "framework/ui/controls/KVXNumberControl.h"
#include "framework/ui/colour/KVXLookAndFeel.h"

#include "ui/ControlTestSupport.h"
#include "ui/GLTestSupport.h"
#include "ui/RasterPainting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

using namespace juce;
using namespace corvane_ui_test;

namespace
{
using P = QNT0007Parameters;

class KVXNumberControlTest : public GuiTestSuite
{
};

/** A colour at an alpha drawn over a premultiplied pixel (source over). */
Rgba over (uint32_t colour, int alpha, Rgba below)
{
    const auto src = Rgba::premul ((colour & 0x00FFFFFFu) | (uint32_t (alpha) << 24));
    const auto keep = [alpha] (int v) { return int (std::lround (v * (255 - alpha) / 255.0)); };
    return {src.r + keep (below.r), src.g + keep (below.g), src.b + keep (below.b), src.a + keep (below.a)};
}

/** The control at a value, settled, painted without its value text at a scale. */
Raster paintAt (unsigned index, float normalised, int theme, float scale)
{
    ControlTestProcessor processor;
    KVXNumberControl control (&processor.parameter (index), index);
    const auto& b = control.getDescriptor().bounds;
    control.setBounds (0, 0, int (b.width), int (b.height));
    control.applyDisplaySettings ({0, theme}, false);
    control.setNormalisedValue (normalised);

    const auto paint = [&] (sk::SkCanvas& canvas) { control.getPainter().paint (&canvas); };

    for (int frame = 0; frame < 60 && control.getPainter().animations[0].isRunning(); ++frame)
    {
        control.updateAnimations (true);
        paintRaster (int (b.width), int (b.height), 1.0f, paint);
    }

    control.updateAnimations (true);
    auto& mover = control.getPainter().mover;
    mover.writerData.text = nullptr;
    mover.publish();
    return paintRaster (int (b.width), int (b.height), scale, paint);
}

struct Probe
{
    int x, y;
};

/** The pixel under a point of the control's coordinates. */
Probe at (float x, float y, float scale) { return {int (std::floor (x * scale)), int (std::floor (y * scale))}; }

/** The pixel whose centre lies nearest a point of the control's coordinates. */
Probe centredAt (float x, float y, float scale)
{
    return {int (std::lround (x * scale - 0.5f)), int (std::lround (y * scale - 0.5f))};
}

/** Largest channel difference. */
int distance (Rgba a, Rgba b)
{
    return std::max ({std::abs (a.r - b.r), std::abs (a.g - b.g), std::abs (a.b - b.b), std::abs (a.a - b.a)});
}

/** The pixel shows the dot: far closer to the dot drawn over what lies below than to what lies
    below alone (edge pixels of the antialiased dot are partly covered). */
::testing::AssertionResult showsDot (const Raster& painted, const Raster& below, Probe p, uint32_t colour, int alpha)
{
    const auto pixel = painted.at (p.x, p.y), under = below.at (p.x, p.y), dot = over (colour, alpha, under);

    if (distance (pixel, dot) * 3 < distance (pixel, under))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixel (" << p.x << ", " << p.y << ") is " << pixel << ", dot " << dot
                                         << ", below " << under;
}

TEST_F (KVXNumberControlTest, TheFillRisesWithTheValue)
{
    struct Case
    {
        const char* name;
        unsigned index;
        float value; // normalised
    };

    // Color and Attack fill upwards, Link Side Gain to the right.
    const Case cases[] = {
        {"Color a quarter full", P::color, 0.25f},
        {"Color three quarters full", P::color, 0.75f},
        {"Attack a quarter full", P::attackTimeConstant, 0.25f},
        {"Link Side Gain a quarter full", P::linkSideGain, 0.25f},
        {"Link Side Gain three quarters full", P::linkSideGain, 0.75f},
    };

    for (const auto theme : {0, 1})
        for (const auto scale : {1.0f, 2.0f})
            for (const auto& c : cases)
            {
                SCOPED_TRACE (std::string (c.name) + (theme == 1 ? ", dark" : ", light") + ", scale " +
                              std::to_string (int (scale)));
                const auto& d = QNTControlTable::descriptor (c.index);
                const auto x = d.bodyOffset.x, y = d.bodyOffset.y, w = d.bodySize.width, h = d.bodySize.height;

                // Three points each side of the level, a quarter across, clear of marker and dot.
                Probe filled{}, empty{};

                if (d.horizontal)
                {
                    const auto level = x + c.value * w;
                    filled = at (level - 3, y + h / 4, scale);
                    empty = at (level + 3, y + h / 4, scale);
                }
                else
                {
                    const auto level = y + h * (1 - c.value);
                    filled = at (x + w / 4, level + 3, scale);
                    empty = at (x + w / 4, level - 3, scale);
                }

                // At value 0 nothing is filled: what lies under the fill.
                const auto bare = paintAt (c.index, 0.0f, theme, scale);
                const auto painted = paintAt (c.index, c.value, theme, scale);
                const auto colour = parameterControlColour (d, theme);

                EXPECT_TRUE (
                    pixelNear (painted, filled.x, filled.y, over (colour, 0x26, bare.at (filled.x, filled.y)), 2));
                EXPECT_TRUE (pixelNear (painted, empty.x, empty.y, bare.at (empty.x, empty.y), 1));
            }
}

TEST_F (KVXNumberControlTest, TheLevelDotIsLargestAtTheEnds)
{
    struct Case
    {
        const char* name;
        unsigned index;
        float value;  // normalised
        float inward; // +1 or -1: the way into the value rectangle from the dot's centre
        bool at3;     // the dot reaches 3 points from its centre (radius 4, not 2)
    };

    const Case cases[] = {
        {"Link Side Gain at the bottom", P::linkSideGain, 0.0f, 1, true},
        {"Link Side Gain in the middle", P::linkSideGain, 0.5f, 1, false},
        {"Link Side Gain at the top", P::linkSideGain, 1.0f, -1, true},
        {"Color at the bottom", P::color, 0.0f, 1, true},
        {"Color in the middle", P::color, 0.5f, 1, false},
        {"Color at the top", P::color, 1.0f, -1, true},
    };

    for (const auto theme : {0, 1})
        for (const auto scale : {1.0f, 2.0f})
            for (const auto& c : cases)
            {
                SCOPED_TRACE (std::string (c.name) + (theme == 1 ? ", dark" : ", light") + ", scale " +
                              std::to_string (int (scale)));
                const auto& d = QNTControlTable::descriptor (c.index);
                const auto x = d.bodyOffset.x, y = d.bodyOffset.y, w = d.bodySize.width, h = d.bodySize.height;

                // The dot sits on the marker line, in the middle across the axis. The probes step
                // along the marker line's normal, off the 1-point line itself: 1.5 points is inside
                // every dot, 3 points only inside a dot of radius 4.
                const auto cx = d.horizontal ? x + c.value * w : x + w / 2;
                const auto cy = d.horizontal ? y + h / 2 : y + h * (1 - c.value);
                const auto probe = [&] (float points)
                {
                    return d.horizontal ? centredAt (cx + c.inward * points, cy, scale)
                                        : centredAt (cx, cy - c.inward * points, scale);
                };

                // Across from the dot, the painting with the dot far away at the other end or the
                // middle: what lies under the dot (the fill adds at most 8 levels under it).
                const auto painted = paintAt (c.index, c.value, theme, scale);
                const auto reference = paintAt (c.index, c.value == 0.5f ? 0.0f : 0.5f, theme, scale);
                const auto colour = parameterControlColour (d, theme);
                const auto alpha = d.horizontal ? 0xcc : 0xb2;

                const auto inner = probe (1.5f), outer = probe (3.0f);
                EXPECT_TRUE (showsDot (painted, reference, inner, colour, alpha));

                if (c.at3)
                    EXPECT_TRUE (showsDot (painted, reference, outer, colour, alpha));
                else
                    EXPECT_TRUE (pixelNear (painted, outer.x, outer.y, reference.at (outer.x, outer.y), 12));
            }
}
} // namespace

namespace
{
// A window drawn before its first frame (off the desktop, as the snapshot tool and some hosts draw
// it) shows what the controls hold right after the editor handed them its display settings: the
// value text must already be in the new theme's colour, not the one the control was built in.
TEST_F (KVXNumberControlTest, TheValueTextTakesTheThemeAtOnce)
{
    struct Case
    {
        const char* name;
        unsigned index;
        int theme;
    };

    const Case cases[] = {
        {"Color, dark", P::color, 1},
        {"Link Side Gain, dark", P::linkSideGain, 1},
        {"Color, dark and back to light", P::color, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlTestProcessor processor;
        KVXNumberControl control (&processor.parameter (c.index), c.index);

        if (c.theme == 0)
            control.applyDisplaySettings ({0, 1}, false);

        control.applyDisplaySettings ({0, c.theme}, false);
        const auto text = control.getPainter().mover.writerData.text;
        ASSERT_NE (text, nullptr);
        ASSERT_FALSE (text->lines[0].runs.empty());
        EXPECT_EQ (text->lines[0].runs[0].font.textColour,
                   parameterAccentColour (control.getDescriptor(), c.theme, false));
    }
}
} // namespace
