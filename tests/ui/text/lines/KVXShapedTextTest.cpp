/*
 * Tests one-line text shaping: KVXShapedText::shape turns UTF-8 and a font into a text blob of
 * glyph runs with bounds, and draw places that text by alignment in an optional box. The tests
 * compare glyphs and positions with HarfBuzz shaping the same font file with the variation
 * coordinates and features each font id is expected to use. They then check bidirectional run
 * order, fallback for a character the font lacks, empty text, the placement arithmetic of draw,
 * drawTextInRect and drawSymbol, the order of outline and fill, and the glyph path collector
 * callback. They also cover the helpers unitGlyph and quoted. Checks read either the blob's
 * contents or the pixels of rasters painted by paintRaster.
 */
#include "framework/ui/text/lines/KVXShapedText.h"
#include "framework/ui/text/drawings/KVResources.h"
#include "ui/InstalledFontsSupport.h"
#include "ui/RasterPainting.h"
#include "ui/TextTestSupport.h"

#include <gtest/gtest.h>

#include <hb.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

using namespace corvane::sk;
using namespace corvane_ui_test;
using juce::KVXFont;
using juce::KVXShapedText;

namespace
{
const bool fontsInstalled = useDataHomeForFonts (true);

using Coordinates = std::vector<SkFontArguments::VariationPosition::Coordinate>;

using Glyph = ReferenceGlyph;

// Every glyph of a shaped text in blob order.
std::vector<Glyph> glyphsOf (const KVXShapedText& text)
{
    // Flattens the runs in blob order, pairing each glyph id with its position; a null blob, as
    // empty text gives, yields an empty list.
    std::vector<Glyph> glyphs;
    if (text.blob != nullptr)
        for (const auto& run : text.blob->runs())
            for (size_t i = 0; i < run.glyphs.size(); ++i)
                glyphs.push_back ({run.glyphs[i], run.positions[i]});
    return glyphs;
}

std::string fileBytes (const char* path)
{
    juce::MemoryBlock block;
    // The path is relative to the current working directory, so these tests depend on where they
    // are run from.
    juce::File::getCurrentWorkingDirectory().getChildFile (path).loadFileAsData (block);
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

// Turns the feature on (value 1) for clusters start up to, but not including, end.
hb_feature_t feature (const char (&t)[5], unsigned start, unsigned end) { return {tag (t), 1, start, end}; }

// Each case pairs a font id with the file, axis positions and features it should shape with, and
// every glyph must match to 0.01. The bounds must also start at x 0, end at y 0 and reach past the
// last glyph's origin.
TEST (KVXShapedTextTest, GlyphsAndPositionsEqualHarfBuzzsOwnShaping)
{
    ASSERT_TRUE (fontsInstalled);
    const std::string roboto = fileBytes (kRobotoFlex);
    const std::string inter = fileBytes (kInter);
    const std::string numbers (reinterpret_cast<const char*> (KVResources::QntNumbersCompressed_ttf),
                               KVResources::QntNumbersCompressed_ttfSize);
    const std::string custom (reinterpret_cast<const char*> (KVResources::CustomEmbedFont_ttf),
                              KVResources::CustomEmbedFont_ttfSize);
    const auto at = [] (float wght, float wdth, float slnt) {
        return Coordinates{{tag ("wght"), wght}, {tag ("wdth"), wdth}, {tag ("slnt"), slnt}};
    };
    // Both ranges reach past the end of every test string, so each feature covers the whole text.
    const std::vector<hb_feature_t> usual{feature ("tnum", 0, 100), feature ("kern", 0, 1000)};
    const std::vector<hb_feature_t> narrow{feature ("ss01", 0, 100)};

    struct Case
    {
        int fontId;
        std::string text;
        const std::string* file;
        Coordinates coordinates;
        std::vector<hb_feature_t> features;
    };
    const Case cases[] = {
        {0, "Threshold", &roboto, at (600, 90, 0), usual},
        {0, "-12.5 dB", &roboto, at (600, 90, 0), usual},
        {1, "Output Gain", &roboto, at (500, 90, -10), usual},
        {2, "Attack", &roboto, at (800, 100, 0), usual},
        {7, "Release", &roboto, at (800, 60, 0), usual},
        {9, "Lookahead", &roboto, at (500, 50, -10), usual},
        {10, "100.0 %", &roboto, at (550, 80, 0), usual},
        {11, "Channel Link", &roboto, at (700, 50, 0), usual},
        {13, "Sidechain", &inter, {}, usual},
        {4, "-12.5", &numbers, {}, usual},
        {4, "P.1 \xee\xa0\x83", &numbers, {}, usual}, // "P.1 " and the dB unit glyph
        {5, "-12.5", &numbers, {}, narrow},
        {12, "LIMITER: AB", &custom, {}, usual},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.fontId) + " " + c.text);
        const float size = 17.0f;
        KVXShapedText shaped;
        shaped.shape (c.text, KVXFont (c.fontId, 0xFF000000, 0, 0xFF111111, 0, size));
        const auto actual = glyphsOf (shaped);
        const auto expected = harfBuzzShape (*c.file, c.coordinates, c.features, c.text, size);
        ASSERT_EQ (actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
        {
            EXPECT_EQ (actual[i].id, expected[i].id) << "glyph " << i;
            EXPECT_NEAR (actual[i].position.fX, expected[i].position.fX, 0.01f) << "glyph " << i;
            EXPECT_NEAR (actual[i].position.fY, expected[i].position.fY, 0.01f) << "glyph " << i;
        }
        // The bounds check reads actual.back(), so at least one glyph is required.
        ASSERT_FALSE (actual.empty());
        EXPECT_FLOAT_EQ (shaped.bounds.fLeft, 0.0f);
        EXPECT_FLOAT_EQ (shaped.bounds.fBottom, 0.0f);
        EXPECT_GT (shaped.bounds.fRight, actual.back().position.fX);
    }
}

// Ids 4 and 5 share the sign and point glyphs but differ in every digit, and id 5 comes out more
// than 3 units narrower. An out-of-range id 20 shapes exactly like id 0.
TEST (KVXShapedTextTest, NumbersShapeTabularInId4NarrowInId5AndId20LikeId0)
{
    KVXShapedText tabular, narrow, regular, outOfRange;
    tabular.shape ("-12.5", KVXFont (4, 0xFF000000, 0, 0xFF111111, 0, 20));
    narrow.shape ("-12.5", KVXFont (5, 0xFF000000, 0, 0xFF111111, 0, 20));
    regular.shape ("-12.5", KVXFont (0, 0xFF000000, 0, 0xFF111111, 0, 20));
    outOfRange.shape ("-12.5", KVXFont (20, 0xFF000000, 0, 0xFF111111, 0, 20));

    const auto t = glyphsOf (tabular), n = glyphsOf (narrow);
    ASSERT_EQ (t.size(), 5u);
    ASSERT_EQ (n.size(), 5u);
    EXPECT_EQ (t[0].id, n[0].id); // the sign and the point are the same glyphs
    EXPECT_EQ (t[3].id, n[3].id);
    // Indices 1, 2 and 4 are the digits of "-12.5"; 0 is the sign and 3 the point.
    for (size_t i : {1u, 2u, 4u})
        EXPECT_NE (t[i].id, n[i].id) << "digit " << i;
    EXPECT_LT (narrow.bounds.width(), tabular.bounds.width() - 3.0f);

    const auto r = glyphsOf (regular), o = glyphsOf (outOfRange);
    ASSERT_EQ (r.size(), o.size());
    for (size_t i = 0; i < r.size(); ++i)
        EXPECT_EQ (r[i].id, o[i].id);
    EXPECT_FLOAT_EQ (regular.bounds.width(), outOfRange.bounds.width());
}

// A run of a shaped text: its UTF-8 and whether its glyphs run against the text (right to left).
struct ShapedRun
{
    std::string utf8;
    bool rightToLeft;

    bool operator== (const ShapedRun&) const = default;
};

std::ostream& operator<< (std::ostream& out, const ShapedRun& run)
{
    return out << "[" << run.utf8 << "] rtl " << run.rightToLeft;
}

// A run counts as right to left when its cluster indices fall strictly from first to last, which
// needs two or more glyphs. So the single space run reads as left to right, as the expected cases
// assume.
std::vector<ShapedRun> runsOf (const KVXShapedText& text)
{
    std::vector<ShapedRun> runs;
    for (const auto& run : text.blob->runs())
    {
        bool descending = run.clusters.size() > 1;
        for (size_t i = 1; i < run.clusters.size(); ++i)
            descending = descending && run.clusters[i] < run.clusters[i - 1];
        for (const auto glyph : run.glyphs)
            EXPECT_NE (glyph, 0) << run.utf8; // the run's font has every character
        runs.push_back ({run.utf8, descending});
    }
    return runs;
}

// The blob's runs are compared in order, so the order of the runs must be their left-to-right
// order on screen.
TEST (KVXShapedTextTest, RightToLeftTextRunsInVisualOrder)
{
    const std::string hebrew = "\xd7\xa2\xd7\x95\xd7\xa6\xd7\x9e\xd7\x94";         // a Hebrew word of five letters
    const std::string arabic = "\xd8\xa7\xd9\x84\xd8\xb9\xd8\xaa\xd8\xa8\xd8\xa9"; // an Arabic word of six letters
    struct Case
    {
        std::string text;
        std::vector<ShapedRun> visualOrder; // left to right on screen
    };
    const Case cases[] = {
        {hebrew, {{hebrew, true}}},
        {arabic, {{arabic, true}}},
        // A left-to-right paragraph keeps the Latin word first; the Hebrew word runs right to left.
        {"Gain " + hebrew, {{"Gain ", false}, {hebrew, true}}},
        // The first strong character makes the paragraph right to left: the number goes left.
        {arabic + " 12", {{"12", false}, {" ", false}, {arabic, true}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        KVXShapedText shaped;
        shaped.shape (c.text, KVXFont (0, 0xFF000000, 0, 0xFF111111, 0, 20));
        ASSERT_NE (shaped.blob, nullptr);
        EXPECT_EQ (runsOf (shaped), c.visualOrder);
    }
}

// The numbers font lacks Q, so the first run takes a fallback typeface that has a Q, has a weight
// of at least 600 and is drawn at size 20. "-1" stays in the numbers font as a second run.
TEST (KVXShapedTextTest, CharacterMissingFromTheFontComesFromTheTimesBoldFallback)
{
    KVXShapedText shaped;
    shaped.shape ("Q-1", KVXFont (4, 0xFF000000, 0, 0xFF111111, 0, 20)); // no Q in the numbers font
    ASSERT_NE (shaped.blob, nullptr);
    const auto& runs = shaped.blob->runs();
    ASSERT_EQ (runs.size(), 2u);
    const auto numbers = KVXFont::getTypeface (4);
    EXPECT_FALSE (SkTypeface::Equal (runs[0].font.getTypeface(), numbers.get()));
    ASSERT_NE (runs[0].font.getTypeface(), nullptr);
    EXPECT_NE (runs[0].font.getTypeface()->unicharToGlyph ('Q'), 0);
    EXPECT_GE (runs[0].font.getTypeface()->fontStyle().weight(), 600);
    EXPECT_TRUE (SkTypeface::Equal (runs[1].font.getTypeface(), numbers.get()));
    EXPECT_EQ (runs[0].font.getSize(), 20.0f);
}

TEST (KVXShapedTextTest, EmptyTextHasNoBlobAndZeroBounds)
{
    KVXShapedText shaped;
    // The third argument is the origin: empty text gives no blob and a zero-size bounds rectangle
    // at that point.
    shaped.shape ("", KVXFont (4, 0xFF000000, 0, 0xFF111111, 0, 20), {3, 4});
    EXPECT_EQ (shaped.blob, nullptr);
    EXPECT_EQ (shaped.bounds, SkRect::MakeLTRB (3, 4, 3, 4));
}

// draw returns the rectangle the text lands in, and a null canvas still yields it. Alignment 1
// centres the text in the box, 2 puts it on the right and any other value on the left, while its
// vertical centre sits on the box's. For alignment 2 with origin 5, -3, left = 220 - width + 5 and
// the centre y = 30 - 3 = 27.
TEST (KVXShapedTextTest, DrawPlacesTheTextInABoxByAlignmentAndCapHeight)
{
    struct Case
    {
        int alignment;
        SkPoint origin;
    };
    const Case cases[] = {{0, {0, 0}}, {1, {0, 0}}, {2, {0, 0}}, {2, {5, -3}}, {7, {0, 0}}};
    const SkRect box = SkRect::MakeLTRB (20, 10, 220, 50);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.alignment);
        KVXShapedText shaped;
        shaped.shape ("-12.5", KVXFont (4, 0xFF000000, c.alignment, 0xFF111111, 0, 20), {4, 30});
        const auto drawn = shaped.draw (nullptr, c.origin, box);
        EXPECT_FLOAT_EQ (drawn.width(), shaped.bounds.width());
        EXPECT_FLOAT_EQ (drawn.centerY(), box.centerY() + c.origin.fY);
        const float expectedLeft = c.alignment == 1   ? box.centerX() - drawn.width() / 2
                                   : c.alignment == 2 ? box.fRight - drawn.width()
                                                      : box.fLeft;
        EXPECT_NEAR (drawn.fLeft, expectedLeft + c.origin.fX, 1e-4f);
    }

    KVXShapedText shaped;
    shaped.shape ("-12.5", KVXFont (4, 0xFF000000, 2, 0xFF111111, 0, 20), {4, 30});
    // Without a box, draw only offsets the bounds by the origin; the two-point form gives the same
    // result as the rect form.
    EXPECT_EQ (shaped.draw (nullptr, {1, 2}), shaped.bounds.makeOffset (1, 2)); // no box
    EXPECT_EQ (shaped.draw (nullptr, {}, SkPoint{20, 10}, SkPoint{220, 50}), shaped.draw (nullptr, {}, box));
}

// A row counts as inked only if some pixel has alpha above 200, so the glyph edges' partial
// coverage does not count.
bool rowInked (const Raster& raster, int y)
{
    for (int x = 0; x < raster.width; ++x)
        if (raster.at (x, y).a > 200)
            return true;
    return false;
}

bool rowEmpty (const Raster& raster, int y)
{
    for (int x = 0; x < raster.width; ++x)
        if (raster.at (x, y).a != 0)
            return false;
    return true;
}

// For modes 0 and 1 and for drawSymbol, the cap-height box of "E" is centred in rect, while mode 2
// sets it on rect's bottom. With the centre at 45 and a cap height of 28, row 30 must be empty,
// rows 31 and 58 inked and row 59 empty.
TEST (KVXShapedTextTest, DrawTextInRectAndDrawSymbolCentreTheCapHeightOrSitOnTheBottom)
{
    const KVXFont font (4, 0xFF000000, 1, 0xFF111111, 0, 40);
    SkFontMetrics metrics;
    font.font.getMetrics (&metrics);
    const float cap = metrics.fCapHeight;
    // A cap height above 20 leaves enough rows that the top and bottom checks cannot land on the
    // same row.
    ASSERT_GT (cap, 20.0f);
    const SkRect rect = SkRect::MakeLTRB (10, 10, 110, 80);

    struct Case
    {
        const char* name;
        std::function<void (SkCanvas&)> draw;
        float top, bottom; // the cap-height box of "E" (flat top at the cap height, bottom on the baseline)
    };
    const Case cases[] = {
        {"mode 0", [&] (SkCanvas& canvas) { juce::drawTextInRect (&canvas, "E", font, 0, rect); },
         rect.centerY() - cap / 2, rect.centerY() + cap / 2},
        {"mode 1", [&] (SkCanvas& canvas) { juce::drawTextInRect (&canvas, "E", font, 1, rect); },
         rect.centerY() - cap / 2, rect.centerY() + cap / 2},
        {"mode 2", [&] (SkCanvas& canvas) { juce::drawTextInRect (&canvas, "E", font, 2, rect); }, rect.fBottom - cap,
         rect.fBottom},
        // The symbol font is the same typeface as id 4, so "E" has the same cap height.
        {"symbol", [&] (SkCanvas& canvas) { juce::drawSymbol (&canvas, "E", 0xFF000000, rect, 40); },
         rect.centerY() - cap / 2, rect.centerY() + cap / 2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto raster = paintRaster (120, 100, 1.0f, c.draw);
        EXPECT_TRUE (rowEmpty (raster, int (std::floor (c.top)) - 1));
        EXPECT_TRUE (rowInked (raster, int (std::ceil (c.top))));
        EXPECT_TRUE (rowInked (raster, int (std::floor (c.bottom)) - 1));
        EXPECT_TRUE (rowEmpty (raster, int (std::ceil (c.bottom))));
    }
}

// The fifth KVXFont argument 2 adds an outline in the blue colour. Each pixel the plain fill
// covers fully stays pure red, so the outline is painted first, and blue shows to the left of the
// first red pixel.
TEST (KVXShapedTextTest, OutlineIsDrawnUnderTheFill)
{
    constexpr uint32_t red = 0xFFFF0000, blue = 0xFF0000FF;
    KVXShapedText filled, outlined;
    filled.shape ("E", KVXFont (4, red, 0, blue, 0, 60));
    outlined.shape ("E", KVXFont (4, red, 0, blue, 2, 60));
    // A row through the stem of the E only, between its top and middle arms.
    const int row = 50 - int (filled.bounds.height() * 0.75f);
    const auto paint = [&] (const KVXShapedText& text) {
        return paintRaster (80, 70, 1.0f, [&] (SkCanvas& canvas) { text.draw (&canvas, {10, 50}); });
    };
    const auto plain = paint (filled), both = paint (outlined);

    int solid = 0, red255 = 0, firstRed = -1, firstBlue = -1;
    for (int x = 0; x < plain.width; ++x)
    {
        solid += plain.at (x, row).a == 255 ? 1 : 0;
        const auto p = both.at (x, row);
        if (p.r == 255 && p.b == 0)
        {
            ++red255;
            firstRed = firstRed < 0 ? x : firstRed;
        }
        // A pixel of pure blue, premultiplied, has blue equal to alpha and no red.
        if (p.a > 0 && p.r == 0 && p.b == p.a && firstBlue < 0) // the outline's colour alone
            firstBlue = x;
    }
    ASSERT_GT (solid, 2);
    // Every pixel the fill covers fully stays the fill's colour; the outline shows only outside.
    EXPECT_EQ (red255, solid);
    ASSERT_GE (firstBlue, 0);
    EXPECT_LT (firstBlue, firstRed);
}

// As Skia's getPaths callback, collectGlyphPath appends each glyph's outline shifted by its
// position plus 10, 20. It advances context.position for every glyph, including the space without
// an outline, so after 4 glyphs it points at the fourth position past the start.
TEST (KVXShapedTextTest, GlyphPathCollectorPlacesEachOutlineAndStepsOverBlankGlyphs)
{
    KVXShapedText shaped;
    shaped.shape ("-1 2", KVXFont (4, 0xFF000000, 0, 0xFF111111, 0, 30)); // the space has no outline
    ASSERT_EQ (shaped.blob->runs().size(), 1u);
    const auto& run = shaped.blob->runs().front();
    ASSERT_EQ (run.glyphs.size(), 4u);

    SkPath collected;
    juce::KVXGlyphPathContext context{&collected, 10.0f, 20.0f, run.positions.data()};
    run.font.getPaths (run.glyphs.data(), int (run.glyphs.size()), juce::collectGlyphPath, &context);
    EXPECT_EQ (context.position, run.positions.data() + 4);

    int verbs = 0;
    SkRect expected = SkRect::MakeEmpty();
    for (size_t i = 0; i < run.glyphs.size(); ++i)
    {
        SkPath glyph;
        // Glyphs with no path are skipped here, just as getPaths hands the callback no outline for
        // them.
        if (!run.font.getPath (run.glyphs[i], &glyph))
            continue;
        verbs += glyph.countVerbs();
        expected.join (glyph.getBounds().makeOffset (run.positions[i].fX + 10.0f, run.positions[i].fY + 20.0f));
    }
    EXPECT_EQ (collected.countVerbs(), verbs);
    const auto bounds = collected.getBounds();
    EXPECT_NEAR (bounds.fLeft, expected.fLeft, 1e-3f);
    EXPECT_NEAR (bounds.fTop, expected.fTop, 1e-3f);
    EXPECT_NEAR (bounds.fRight, expected.fRight, 1e-3f);
    EXPECT_NEAR (bounds.fBottom, expected.fBottom, 1e-3f);
}

// unitGlyph maps an exact unit string and style to a single glyph, and each style can give a
// different one: kHz gives E801, EB01 and EC01 for styles 0, 1 and 2. A unit with another spelling
// or a trailing space, or an empty one, comes back unchanged.
TEST (KVXShapedTextTest, UnitGlyphsByStyle)
{
    struct Case
    {
        const char* unit;
        int style;
        juce::juce_wchar glyph; // 0: returned unchanged
    };
    const Case cases[] = {
        {"kHz", 1, 0xEB01},    {"kHz", 0, 0xE801}, {"kHz", 2, 0xEC01}, {"dB/Oct", 1, 0xEB00},
        {"dB/Oct", 5, 0xE800}, {"ms", 2, 0xEC06},  {"%", 0, 0xE804},   {"BPM", 2, 0xE808},
        {"BPM", 1, 0xE808},    {"x", 0, 0xE809},   {"#", 1, 0x266F},   {"b", 2, 0x266D},
        {"kHz ", 1, 0},        {"khz", 1, 0},      {"", 0, 0},         {"dB", -1, 0xE803},
    };

    const auto numbers = KVXFont::getTypeface (3);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.unit) + " " + std::to_string (c.style));
        const auto glyph = juce::unitGlyph (c.unit, c.style);
        if (c.glyph == 0)
            EXPECT_EQ (glyph, juce::String (c.unit));
        else
        {
            EXPECT_EQ (glyph, juce::String::charToString (c.glyph));
            // Every glyph returned must exist in font id 3.
            EXPECT_NE (numbers->unicharToGlyph (SkUnichar (c.glyph)), 0); // the font draws it
        }
    }
}

// The text, even an empty one, is wrapped in U+201C and U+201D.
TEST (KVXShapedTextTest, QuotedUsesCurlyQuotes)
{
    EXPECT_EQ (juce::quoted ("Preset").toStdString(), "\u201cPreset\u201d");
    EXPECT_EQ (juce::quoted ({}).toStdString(), "\u201c\u201d");
}
} // namespace

// The growing and shrinking glyphs (zoom in and out, and the preset browser's new preset) are a
// plus and a minus: each is the same turned left for right, which no magnifier is, and the plus is
// as tall as it is wide where the minus is a flat bar.
TEST (KVXShapedTextTest, GrowAndShrinkGlyphsAreAPlusAndAMinus)
{
    struct Case
    {
        const char* name;
        const char* glyph;
        bool plus;
    };

    // The two symbols' code points given as UTF-8 bytes, as drawSymbol takes them.
    for (const auto& c : {Case{"U+E23B", "\xee\x88\xbb", true}, Case{"U+E23A", "\xee\x88\xba", false}})
    {
        SCOPED_TRACE (c.name);
        constexpr int size = 64;
        const auto raster =
            paintRaster (size, size, 1.0f,
                         [&] (SkCanvas& canvas)
                         { juce::drawSymbol (&canvas, c.glyph, 0xFF000000u, SkRect::MakeWH (size, size), 48.0f); });

        // Ink mirrored about the ink's own centre, so the glyph's placement does not matter.
        int left = size, right = -1, top = size, bottom = -1, ink = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (raster.at (x, y).a > 0)
                {
                    left = std::min (left, x), right = std::max (right, x);
                    top = std::min (top, y), bottom = std::max (bottom, y);
                    ink += raster.at (x, y).a;
                }

        ASSERT_GT (ink, 0);
        // Sums how far each pixel's alpha differs from its mirror about the ink's centre column;
        // left + right - x maps left onto right.
        long sideways = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                sideways += std::abs (raster.at (x, y).a - raster.at (left + right - x, y).a);

        // A difference under a tenth of all the ink counts as mirror-symmetric.
        EXPECT_LT (sideways, ink / 10);
        // A plus 30 pixels wide is about 30 tall, more than half its width, while a flat bar a few
        // rows tall falls below half.
        EXPECT_EQ (bottom - top > (right - left) / 2, c.plus) << "a plus is as tall as it is wide";
    }
}
