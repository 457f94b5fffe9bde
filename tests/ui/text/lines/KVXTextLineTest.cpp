/*
 * Checks how a KVXTextLine is built from appended text runs, placed in a box and drawn.
 * appendTextRun lays each run after the one before it and keeps totalWidth in step with them.
 * textLineTransform and textLineBounds place the union of the run bounds in a box by alignment and
 * scale. drawTextLine paints only a line marked ready, scaled by its alpha, and must leave the
 * canvas save count as it found it. Pixel checks read the rasters that paintRaster returns, and
 * glyph checks need the fonts that the setup at static start-up installs.
 */
#include "framework/ui/text/lines/KVXTextLine.h"
#include "ui/InstalledFontsSupport.h"
#include "ui/RasterPainting.h"

#include <gtest/gtest.h>

using namespace corvane::sk;
using namespace corvane_ui_test;
using juce::KVXFont;
using juce::KVXTextLine;

namespace
{
// Runs once when the file's statics start up, before any test; the first test asserts it so a
// missing font shows up as a clear failure instead of odd widths.
const bool fontsInstalled = useDataHomeForFonts (true);

// A value as the control painters build it: the number, a thin space and the unit glyph.
void buildValueLine (KVXTextLine& line, int alignment, uint32_t colour = 0xFF000000)
{
    line.alignment = alignment;
    juce::appendTextRun (line, "-12.5", KVXFont (4, colour, 1, 0xFF111111, 0, 20));
    juce::appendTextRun (line, "\xe2\x80\x89", KVXFont (4, colour, 1, 0xFF111111, 0, 20));
    juce::appendTextRun (line, juce::unitGlyph ("dB", 0).toStdString(), KVXFont (3, colour, 1, 0xFF111111, 0, 14));
    // ready is set last: drawTextLine paints nothing while it is false, as the drawing test checks
    // with both flag values.
    line.ready = true;
}

TEST (KVXTextLineTest, RunsFollowEachOtherAndAddUpToTheTotalWidth)
{
    ASSERT_TRUE (fontsInstalled);
    KVXTextLine line;
    float total = 0;
    for (const char* text : {"-12.5", "\xe2\x80\x89", "dB"})
    {
        SCOPED_TRACE (text);
        // Each run must start where the previous one ended, so fLeft goes 0, then w1, then w1 +
        // w2, while both the returned width and totalWidth track the running sum.
        const float returned = juce::appendTextRun (line, text, KVXFont (4, 0xFF000000, 1, 0xFF111111, 0, 20));
        const auto& run = line.runs.back();
        EXPECT_FLOAT_EQ (run.bounds.fLeft, total);
        EXPECT_GT (run.bounds.width(), 0.0f);
        total += run.bounds.width();
        EXPECT_FLOAT_EQ (returned, total);
        EXPECT_FLOAT_EQ (line.totalWidth, total);
    }
}

TEST (KVXTextLineTest, TransformPlacesTheLineInTheBoxByAlignmentAtAnyScale)
{
    struct Case
    {
        int alignment; // 1 left, 2 right, others centred
        float scale;
    };
    const Case cases[] = {{0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 0.5f}, {2, 2}, {2, 0.5f}, {5, 1.5f}};
    const SkRect box = SkRect::MakeXYWH (30, 12, 160, 40);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.alignment) + " at " + std::to_string (c.scale));
        KVXTextLine line;
        buildValueLine (line, c.alignment);
        // Starting the union from the first run keeps the origin out of the join, so lineBounds is
        // the extent of the runs alone.
        SkRect lineBounds = line.runs.front().bounds;
        for (const auto& run : line.runs)
            lineBounds.join (run.bounds);

        const auto m = juce::textLineTransform (line, box, c.scale);
        EXPECT_FLOAT_EQ (m.getScaleX(), c.scale);
        EXPECT_FLOAT_EQ (m.getScaleY(), c.scale);
        // Maps the line's local bounds through the returned translate-and-scale to find where it
        // lands; with box right at 190, alignment 2 at scale 0.5 must put right at 190.
        const float left = m.getTranslateX() + lineBounds.fLeft * c.scale;
        const float right = m.getTranslateX() + lineBounds.fRight * c.scale;
        const float top = m.getTranslateY() + lineBounds.fTop * c.scale;
        const float bottom = m.getTranslateY() + lineBounds.fBottom * c.scale;
        if (c.alignment == 1)
            EXPECT_NEAR (left, box.fLeft, 1e-4f);
        else if (c.alignment == 2)
            EXPECT_NEAR (right, box.fRight, 1e-4f);
        else
            EXPECT_NEAR ((left + right) / 2, box.centerX(), 1e-4f);
        // Every alignment centres the line vertically, here at 12 + 40 / 2 = 32.
        EXPECT_NEAR ((top + bottom) / 2, box.centerY(), 1e-4f);

        // textLineBounds takes no scale, so its width must equal the unscaled line width in every
        // case.
        const auto placed = juce::textLineBounds (line, box);
        EXPECT_NEAR (placed.width(), lineBounds.width(), 1e-4f);
        EXPECT_NEAR (placed.centerY(), box.centerY(), 1e-4f);
    }
}

TEST (KVXTextLineTest, EmptyLineHasZeroBoundsAtThePlacement)
{
    KVXTextLine line;
    const SkRect box = SkRect::MakeXYWH (10, 20, 100, 30);
    struct Case
    {
        int alignment;
        SkPoint origin;
    };
    for (const auto& c : {Case{0, {60, 35}}, Case{1, {10, 35}}, Case{2, {110, 35}}})
    {
        SCOPED_TRACE (c.alignment);
        line.alignment = c.alignment;
        // With no runs the transform collapses to the anchor point: the box centre (60, 35) when
        // centred, its left edge at 10 for 1 and its right edge at 110 for 2, even at scale 2.
        const auto m = juce::textLineTransform (line, box, 2);
        EXPECT_FLOAT_EQ (m.getTranslateX(), c.origin.fX);
        EXPECT_FLOAT_EQ (m.getTranslateY(), c.origin.fY);
        EXPECT_EQ (juce::textLineBounds (line, box), SkRect::MakeXYWH (c.origin.fX, c.origin.fY, 0, 0));
    }
}

TEST (KVXTextLineTest, DrawingHonoursTheReadyFlagAndTheLineAlpha)
{
    struct Case
    {
        bool ready;
        float alpha;
        int strongestAlpha; // of any pixel: the text is opaque black
    };
    // Opaque text at alpha 0.75 peaks at 0.75 × 255 = 191.25, stored as 191; a line that is not
    // ready leaves every pixel at 0, whatever its alpha.
    const Case cases[] = {{false, 1.0f, 0}, {true, 1.0f, 255}, {true, 0.75f, 191}, {false, 0.75f, 0}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.ready) + " " + std::to_string (c.alpha));
        KVXTextLine line;
        buildValueLine (line, 0);
        line.ready = c.ready;
        line.alpha = c.alpha;
        int saveCountAfter = 0;
        const auto raster = paintRaster (200, 60, 1.0f,
                                         [&] (SkCanvas& canvas)
                                         {
                                             juce::drawTextLine (line, &canvas, SkRect::MakeXYWH (0, 0, 200, 60), 1.5f);
                                             // Read inside the callback: drawTextLine must restore
                                             // every save it makes, which leaves the canvas at its
                                             // starting count of 1.
                                             saveCountAfter = canvas.getSaveCount();
                                         });
        int strongest = 0;
        for (int y = 0; y < raster.height; ++y)
            for (int x = 0; x < raster.width; ++x)
                strongest = std::max (strongest, raster.at (x, y).a);
        EXPECT_EQ (strongest, c.strongestAlpha);
        EXPECT_EQ (saveCountAfter, 1);
    }
}

TEST (KVXTextLineTest, RightAlignedLineInkEndsAtTheBoxRightEdge)
{
    for (const float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE (scale);
        KVXTextLine line;
        line.alignment = 2;
        juce::appendTextRun (line, "88", KVXFont (4, 0xFF000000, 1, 0xFF111111, 0, 20));
        line.ready = true;
        const SkRect box = SkRect::MakeXYWH (10, 10, 150, 40);
        const auto raster =
            paintRaster (200, 60, 1.0f, [&] (SkCanvas& canvas) { juce::drawTextLine (line, &canvas, box, scale); });
        int rightmost = -1;
        for (int y = 0; y < raster.height; ++y)
            for (int x = 0; x < raster.width; ++x)
                if (raster.at (x, y).a > 0)
                    rightmost = std::max (rightmost, x);
        // The digit's right side bearing is the only gap between its ink and the box's edge.
        const auto& font = line.runs[0].shapingFont;
        // The last glyph of the last blob run is the one whose right side bearing separates the
        // ink from the box edge.
        const SkGlyphID last = line.runs[0].blob->runs().back().glyphs.back();
        float advance = 0;
        font.getWidths (&last, 1, &advance);
        SkPath outline;
        ASSERT_TRUE (font.getPath (last, &outline));
        const float bearing = advance - outline.getBounds().fRight;
        ASSERT_GT (bearing, 0.0f);
        EXPECT_LE (rightmost, int (box.fRight));
        // The rightmost inked column must lie no farther from the box's right edge at 160 than the
        // scaled bearing, with one pixel allowed for rounding.
        EXPECT_GE (rightmost, int (box.fRight - bearing * scale) - 1);
    }
}
} // namespace
