/*
 * Checks fonts on a machine where the installed font files cannot be found.
 * useDataHomeForFonts(false) runs during static initialisation, before either test, so the
 * resolver finds neither file. The first test lists which font ids still get a typeface, both from
 * getTypeface and from a constructed KVXFont with a weight axis. The second shapes and rasterises
 * text in a font id that has no typeface, to show that text is still drawn.
 */
#include "framework/ui/text/lines/KVXShapedText.h"
#include "ui/InstalledFontsSupport.h"
#include "ui/RasterPainting.h"

#include <gtest/gtest.h>

// A machine without the installed text fonts: the resolver finds neither file.

using namespace corvane_ui_test;
using juce::KVXFont;

namespace
{
// Set at namespace scope so it takes effect before any test runs; each test asserts the result
// instead of calling it again.
const bool nothingInstalled = useDataHomeForFonts (false);

TEST (KVXFontMissingTest, InstalledFontIdsHaveNoTypefaceEmbeddedOnesStillDo)
{
    ASSERT_TRUE (nothingInstalled);
    struct Case
    {
        int fontId;
        bool hasTypeface;
    };
    // Font ids 3 to 6 and 12 keep a typeface; every other id listed here, including 20, has none
    // once the files are missing.
    const Case cases[] = {{0, false},  {1, false},  {2, false}, {3, true},   {4, true},
                          {5, true},   {6, true},   {7, false}, {8, false},  {9, false},
                          {10, false}, {11, false}, {12, true}, {13, false}, {20, false}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fontId);
        EXPECT_EQ (KVXFont::getTypeface (c.fontId) != nullptr, c.hasTypeface);
        const KVXFont font (c.fontId, 0xFF000000, 0, 0xFF111111, 0, 14,
                            {{corvane::sk::SkSetFourByteTag ('w', 'g', 'h', 't'), 700}});
        EXPECT_EQ (font.font.getTypeface() != nullptr, c.hasTypeface);
    }
}

TEST (KVXFontMissingTest, TextInAMissingFontIsDrawnWithTheDefaultTypeface)
{
    const KVXFont font (0, 0xFF000000, 0, 0xFF111111, 0, 30);
    juce::KVXShapedText text;
    text.shape ("Threshold", font);
    ASSERT_NE (text.blob, nullptr);
    EXPECT_GT (text.bounds.width(), 50.0f);

    const auto raster = paintRaster (200, 50, 1.0f,
                                     [&] (corvane::sk::SkCanvas& canvas) {
                                         text.draw (&canvas, {10, 40});
                                     });
    // The baseline is at y 40 in a 30-point font, so row 30 crosses the glyph bodies; more than 10
    // inked columns there shows that glyphs were drawn.
    int inked = 0;
    for (int x = 0; x < raster.width; ++x)
        inked += raster.at (x, 30).a > 0 ? 1 : 0;
    EXPECT_GT (inked, 10);
}
} // namespace
