/*
 * Checks the font layer against two references: FreeType's reading of the same files for metrics
 * and advances, and the glyph outlines filled as paths for drawn text. The helpers at the top read
 * a typeface's variation position (positionOf) and a string's advance width (widthOf).
 * FreeTypeFace opens its own face of the file's default instance at 72 dpi, so its pixel metrics
 * are directly comparable with SkFont's. The drawing tests render into a Raster through
 * paintRaster, then find stems, cross bars and clip edges from the outline bounds and the font
 * metrics, and compare single pixel rows.
 */
#include "ui/RasterPainting.h"
#include "ui/TextTestSupport.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cstring>

using namespace corvane::sk;
using namespace corvane_ui_test;

namespace
{
using Coordinates = std::vector<SkFontArguments::VariationPosition::Coordinate>;

Coordinates positionOf (const SkTypeface& typeface)
{
    // Eight slots are room for the four axes the cases below expect.
    Coordinates position (8);
    // getVariationDesignPosition returns the axis count, or a negative number for a face without
    // axes; the max with 0 turns that into an empty vector.
    const int n = typeface.getVariationDesignPosition (position.data(), int (position.size()));
    position.resize (size_t (std::max (n, 0)));
    return position;
}

float widthOf (const SkFont& font, const char* text)
{
    // strlen fixes the byte count, so the text must be NUL-terminated; the return value is the
    // summed advance, not the ink width.
    return font.measureText (text, std::strlen (text), SkTextEncoding::kUTF8);
}

// Only the axes named in a clone change; every other axis keeps the file's default, and values
// outside an axis range are pinned to its end.
TEST (SkTypefaceTest, CloneSetsOnlyTheNamedAxesWithinTheirRanges)
{
    struct Case
    {
        std::string name;
        Coordinates given;
        std::vector<float> expected; // opsz, wght, wdth, slnt: Roboto Flex's axis order
    };
    // Each case lists the wanted values in axis order. In the clamping case, wght 2000 is expected
    // back as 1000, wdth 10 as 25 and slnt −30 as −10. In the last case, GRAD and the zero tag
    // match no axis, so only wght 300 takes effect.
    const std::vector<Case> cases{
        {"file's default", {}, {14, 400, 100, 0}},
        {"weight only: opsz stays 14", {{tag ("wght"), 700}}, {14, 700, 100, 0}},
        {"the product's bold narrow", {{tag ("wght"), 800}, {tag ("wdth"), 60}, {tag ("slnt"), 0}}, {14, 800, 60, 0}},
        {"clamped to the axis ranges",
         {{tag ("wght"), 2000}, {tag ("wdth"), 10}, {tag ("slnt"), -30}},
         {14, 1000, 25, -10}},
        {"unknown and empty tags ignored", {{tag ("GRAD"), 50}, {0, 3}, {tag ("wght"), 300}}, {14, 300, 100, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto typeface = typefaceAt (kRobotoFlex, c.given);
        ASSERT_NE (typeface, nullptr);
        const Coordinates position = positionOf (*typeface);
        // The clone reports all four axes in the file's order, so the values can be compared by
        // index with the tags listed below.
        ASSERT_EQ (position.size(), 4u);
        const SkFourByteTag tags[] = {tag ("opsz"), tag ("wght"), tag ("wdth"), tag ("slnt")};
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ (position[i].axis, tags[i]);
            EXPECT_EQ (position[i].value, c.expected[i]);
        }
    }
}

TEST (SkTypefaceTest, WeightAndWidthChangeAdvancesAndTheSizeDoesNotChangeOpsz)
{
    const SkFont regular (typefaceAt (kRobotoFlex, {{tag ("wght"), 400}}), 20);
    const SkFont bold (typefaceAt (kRobotoFlex, {{tag ("wght"), 700}}), 20);
    const SkFont narrow (typefaceAt (kRobotoFlex, {{tag ("wght"), 700}, {tag ("wdth"), 50}}), 20);
    // Bold has to be more than half a pixel wider than regular, and the 50 % width at the same
    // weight more than 3 pixels narrower than bold.
    EXPECT_GT (widthOf (bold, "Limiter"), widthOf (regular, "Limiter") + 0.5f);
    EXPECT_LT (widthOf (narrow, "Limiter"), widthOf (bold, "Limiter") - 3.0f);
    // With opsz fixed, advances scale exactly with the size (no hinting, no optical sizing).
    const SkFont big (regular.refTypeface(), 80);
    // 80 is 4 × 20, so the same typeface at the larger size measures four times as wide, within
    // 1e-3.
    EXPECT_NEAR (widthOf (big, "Limiter"), 4 * widthOf (regular, "Limiter"), 1e-3);
    // A face without axes clones to itself.
    const auto dejaVu = SkFontMgr::RefDefault()->matchFamilyStyle ("DejaVu Sans", SkFontStyle());
    ASSERT_NE (dejaVu, nullptr);
    // A null buffer with size 0 asks only for the axis count: 2 for Inter, and −1 for the DejaVu
    // face, which has no variations.
    EXPECT_EQ (typefaceAt (kInter)->getVariationDesignPosition (nullptr, 0), 2);
    EXPECT_EQ (dejaVu->getVariationDesignPosition (nullptr, 0), -1);
}

TEST (SkTypefaceTest, UnreadableSourcesGiveNoTypeface)
{
    const char junk[] = "not a font at all";
    EXPECT_EQ (SkTypeface::MakeFromFile ("/nonexistent/font.ttf"), nullptr);
    EXPECT_EQ (SkTypeface::MakeFromData (SkData::MakeWithCopy (junk, sizeof junk)), nullptr);
    EXPECT_EQ (SkTypeface::MakeFromData (nullptr), nullptr);
    // Face index 1 of a file with a single face gives no typeface, while index 0 of the same file
    // does.
    EXPECT_EQ (SkTypeface::MakeFromFile (kRobotoFlex, 1), nullptr); // a single-face file
    EXPECT_NE (SkTypeface::MakeFromFile (kRobotoFlex, 0), nullptr);
}

// FreeType's own view of a font file's default instance, unhinted, at a size.
struct FreeTypeFace
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    // At 72 dpi one point is one pixel. FT_F26Dot6 is 26.6 fixed point, so size 14 is passed as 14
    // × 64 = 896.
    FreeTypeFace (const char* path, float size)
    {
        FT_Init_FreeType (&library);
        FT_New_Face (library, path, 0, &face);
        FT_Set_Char_Size (face, 0, FT_F26Dot6 (size * 64), 72, 72);
    }
    ~FreeTypeFace()
    {
        FT_Done_Face (face);
        FT_Done_FreeType (library);
    }

    // Converts the OS/2 cap height from font units to pixels. For example, 700 units at 20 ppem in
    // a 1000-unit em gives 700 × 20 / 1000 = 14 px.
    double capHeight() const
    {
        const auto* os2 = static_cast<const TT_OS2*> (FT_Get_Sfnt_Table (face, FT_SFNT_OS2));
        // x_ppem is a whole number of pixels, and every case below uses a whole size.
        return os2->sCapHeight * double (face->size->metrics.x_ppem) / face->units_per_EM;
    }
    double scale() const { return double (face->size->metrics.x_ppem) / face->units_per_EM; }

    // Sum of the linear (unhinted, unrounded) advances of the characters.
    double advance (const std::string& ascii) const
    {
        // Each char is loaded as its own code point, so only ASCII text is meaningful here.
        double sum = 0;
        for (char c : ascii)
        {
            FT_Load_Char (face, FT_ULong (c), FT_LOAD_NO_HINTING);
            // linearHoriAdvance is 16.16 fixed point; dividing by 65536 gives pixels without
            // hinting or rounding.
            sum += face->glyph->linearHoriAdvance / 65536.0;
        }
        return sum;
    }
};

TEST (SkFontTest, MetricsAndMeasuringAgreeWithFreeType)
{
    struct Case
    {
        const char* path;
        float size;
    };
    for (const Case& c : std::vector<Case>{{kRobotoFlex, 14}, {kRobotoFlex, 31}, {kInter, 12}, {kNotoHebrew, 20}})
    {
        SCOPED_TRACE (std::string (c.path) + " at " + std::to_string (c.size));
        // Both references are built from the same file and size, so each metric can be compared
        // with a tight tolerance.
        const FreeTypeFace reference (c.path, c.size);
        const SkFont font (SkTypeface::MakeFromFile (c.path), c.size);
        SkFontMetrics m;
        const SkScalar spacing = font.getMetrics (&m);
        EXPECT_NEAR (m.fCapHeight, reference.capHeight(), 1e-3);
        // FreeType's ascender points up and is positive, while Skia's y grows downward, so the
        // ascent is the negated scaled ascender. The same negation turns FreeType's negative
        // descender into Skia's positive descent.
        EXPECT_NEAR (m.fAscent, -reference.face->ascender * reference.scale(), 1e-3);
        EXPECT_NEAR (m.fDescent, -reference.face->descender * reference.scale(), 1e-3);
        // The returned line spacing must be descent minus ascent plus leading.
        EXPECT_NEAR (spacing, m.fDescent - m.fAscent + m.fLeading, 1e-4);
        // These are sanity bounds: the cap height is more than 60 % of the size and less than the
        // ascent.
        EXPECT_GT (m.fCapHeight, 0.6f * c.size);
        EXPECT_LT (m.fCapHeight, -m.fAscent);

        // Advances are FreeType's linear ones; the outline of "H" reaches the cap height.
        EXPECT_NEAR (widthOf (font, "HIH 012"), reference.advance ("HIH 012"), 1.0 / 256);
        SkRect bounds;
        font.measureText ("H", 1, SkTextEncoding::kUTF8, &bounds);
        // The top of H's ink sits at the cap height within 2 % of the size, and its bottom rests
        // on the baseline.
        EXPECT_NEAR (-bounds.fTop, m.fCapHeight, 0.02 * c.size);
        EXPECT_NEAR (bounds.fBottom, 0, 1e-3);
    }
}

TEST (SkFontTest, FontWithoutTypefaceUsesTheSystemDefault)
{
    // A null typeface still yields a usable default: 'A' maps to a real glyph, and four letters at
    // size 16 span more than 16 px.
    const SkFont font (nullptr, 16);
    EXPECT_NE (font.refTypefaceOrDefault(), nullptr);
    EXPECT_NE (font.unicharToGlyph ('A'), 0);
    EXPECT_GT (widthOf (font, "Gain"), 16.0f);
}

TEST (SkFontTest, GetPathsHandsEachGlyphWithTheMatrixToTheFontSize)
{
    const SkFont font (typefaceAt (kRobotoFlex), 50);
    SkGlyphID glyphs[3];
    // "H H" is three bytes and three glyphs, so textToGlyphs must report all three.
    ASSERT_EQ (font.textToGlyphs ("H H", 3, SkTextEncoding::kUTF8, glyphs, 3), 3);
    struct Seen
    {
        std::vector<bool> hasPath;
        std::vector<SkRect> bounds;
    } seen;
    // The callback runs once per glyph, in order, with context pointing at seen. The space has no
    // outline, so its path is null and its recorded bounds are those of an empty path.
    font.getPaths (
        glyphs, 3,
        [] (const SkPath* path, const SkMatrix& matrix, void* context)
        {
            auto& s = *static_cast<Seen*> (context);
            s.hasPath.push_back (path != nullptr);
            SkPath sized;
            if (path != nullptr)
                path->transform (matrix, &sized);
            s.bounds.push_back (sized.getBounds());
        },
        &seen);
    EXPECT_EQ (seen.hasPath, (std::vector<bool>{true, false, true}));
    SkFontMetrics m;
    font.getMetrics (&m);
    EXPECT_NEAR (-seen.bounds[0].fTop, m.fCapHeight, 1.0);
    SkPath direct;
    ASSERT_TRUE (font.getPath (glyphs[0], &direct));
    EXPECT_EQ (direct.getBounds(), seen.bounds[0]);
}

// --- Drawing ---------------------------------------------------------------------------------

const Rgba kClear{0, 0, 0, 0};

// Alpha above 128 counts as ink: more than half the pixel is covered.
bool inked (const Raster& r, int x, int y) { return r.at (x, y).a > 128; }

TEST (SkCanvasTextTest, BlobInkLandsOnTheGlyphOutlinesWithFillAndStroke)
{
    const SkFont font (typefaceAt (kRobotoFlex), 100);
    const SkGlyphID h = font.unicharToGlyph ('H');
    SkTextBlobBuilder builder;
    // The run places its single glyph at (5, 0) relative to the blob origin, so it lands at
    // originX + 5 along the baseline.
    const auto& run = builder.allocRunPos (font, 1);
    run.glyphs[0] = h;
    run.points()[0] = {5, 0};
    const sk_sp<SkTextBlob> blob = builder.make();
    ASSERT_NE (blob, nullptr);

    const SkScalar originX = 10, baseline = 100;
    SkPath outline;
    font.getPath (h, &outline);
    // The outline's bounds, moved to where the blob draws it, give the expected ink box on the 120
    // × 120 raster.
    const SkRect glyph = outline.getBounds().makeOffset (originX + 5, baseline);
    SkFontMetrics m;
    font.getMetrics (&m);
    // At three quarters of the cap height, H has only its two stems. For example, a cap height of
    // 70 gives row int(100 − 52.5) = 47.
    const int row = int (baseline - 0.75f * m.fCapHeight); // above the cross bar: only the stems

    SkPaint fill;
    fill.setColor (SK_ColorBLACK);
    const Raster filled =
        paintRaster (120, 120, 1, [&] (SkCanvas& c) { c.drawTextBlob (blob, originX, baseline, fill); });
    // The left stem starts at the outline's left edge and is several pixels wide.
    int stemLeft = 0, stemRight = 0;
    // The scan runs left to right along that row: the first inked pixel is stemLeft, and the first
    // clear pixel after it is stemRight, which ends the loop.
    for (int x = 0; x < 120 && stemRight == 0; ++x)
        if (stemLeft == 0 && inked (filled, x, row))
            stemLeft = x;
        else if (stemLeft != 0 && !inked (filled, x, row))
            stemRight = x;
    EXPECT_NEAR (stemLeft, glyph.fLeft, 1.0);
    // A stem over 6 px wide leaves a clear middle for the stroked check below.
    ASSERT_GT (stemRight - stemLeft, 6);
    EXPECT_TRUE (pixelNear (filled, int (glyph.centerX()), row, kClear));                      // between the stems
    EXPECT_TRUE (inked (filled, int (glyph.centerX()), int (baseline - 0.5f * m.fCapHeight))); // cross bar
    EXPECT_TRUE (pixelNear (filled, int (glyph.fLeft) - 2, row, kClear));
    EXPECT_TRUE (pixelNear (filled, int (glyph.centerX()), int (baseline) + 2, kClear)); // below the baseline

    SkPaint stroke = fill;
    // A 3 px pen is centred on the outline and covers 1.5 px on each side of it. So the pixel just
    // left of the stem and the pixel just inside its right edge are inked, while the middle of a
    // stem wider than 6 px is not.
    stroke.setStroke (true);
    stroke.setStrokeWidth (3);
    const Raster stroked =
        paintRaster (120, 120, 1, [&] (SkCanvas& c) { c.drawTextBlob (blob, originX, baseline, stroke); });
    EXPECT_TRUE (inked (stroked, stemLeft - 1, row));                           // the pen reaches outside the outline
    EXPECT_TRUE (inked (stroked, stemRight - 1, row));                          // and along the inner edge
    EXPECT_TRUE (pixelNear (stroked, (stemLeft + stemRight) / 2, row, kClear)); // the stem's middle stays clear
    EXPECT_TRUE (pixelNear (stroked, int (glyph.centerX()), row, kClear));
}

TEST (SkCanvasTextTest, SimpleTextIsPlacedByTheGlyphAdvances)
{
    const SkFont font (typefaceAt (kRobotoFlex), 40);
    SkPaint paint;
    paint.setColor (SK_ColorBLUE);
    const Raster raster = paintRaster (120, 60, 1, [&] (SkCanvas& c) { c.drawString ("HH", 4, 50, font, paint); });
    // The second H starts one advance after the first.
    SkRect h;
    // measureText returns the advance and fills h with the ink bounds, so each H's left ink edge
    // is its pen position plus h.fLeft.
    const SkScalar advance = font.measureText ("H", 1, SkTextEncoding::kUTF8, &h);
    SkFontMetrics m;
    font.getMetrics (&m);
    const int row = int (50 - 0.75f * m.fCapHeight);
    for (SkScalar left : {4 + h.fLeft, 4 + advance + h.fLeft})
    {
        SCOPED_TRACE (left);
        // One pixel inside the ink edge must be opaque premultiplied blue within 2 levels, and one
        // pixel outside must be clear.
        EXPECT_TRUE (pixelNear (raster, int (std::ceil (left)) + 1, row, Rgba::premul (SK_ColorBLUE), 2));
        EXPECT_TRUE (pixelNear (raster, int (std::floor (left)) - 1, row, kClear));
    }
}
// Plain fills composite cached glyph masks; they must match filling the outline itself, at whole
// and quarter-pixel origins and at a display scale, and keep to the clip.
TEST (SkCanvasTextTest, CachedGlyphMasksMatchTheFilledOutline)
{
    const SkFont font (typefaceAt (kRobotoFlex, {{tag ("wght"), 700}}), 30);
    const SkGlyphID g = font.unicharToGlyph ('R');
    SkPath outline;
    ASSERT_TRUE (font.getPath (g, &outline));
    SkTextBlobBuilder builder;
    const auto& run = builder.allocRunPos (font, 1);
    run.glyphs[0] = g;
    // The glyph sits at the blob origin, so drawing the blob at an origin and filling the outline
    // offset by that origin cover the same area.
    run.points()[0] = {0, 0};
    const sk_sp<SkTextBlob> blob = builder.make();
    SkPaint paint;
    paint.setColor (0xff204080);
    // Anti-aliasing is on for both draws, so edge coverage has to agree as well as the solid
    // interior.
    paint.setAntiAlias (true);

    struct Case
    {
        std::string name;
        float scale;
        SkPoint origin;
    };
    for (const Case& c : std::vector<Case>{
             {"whole pixels", 1, {10, 40}}, {"quarter pixels", 1, {10.25f, 40.75f}}, {"scale 2", 2, {10.5f, 40.25f}}})
    {
        SCOPED_TRACE (c.name);
        const Raster text = paintRaster (
            60, 50, c.scale, [&] (SkCanvas& canvas) { canvas.drawTextBlob (blob, c.origin.fX, c.origin.fY, paint); });
        const Raster path = paintRaster (60, 50, c.scale,
                                         [&] (SkCanvas& canvas)
                                         {
                                             SkPath moved;
                                             outline.offset (c.origin.fX, c.origin.fY, &moved);
                                             canvas.drawPath (moved, paint);
                                         });
        // Rows through the bowl and the leg of the R.
        for (float fraction : {0.3f, 0.8f})
        {
            // The outline's top is negative (above the baseline), so fraction 0.3 picks a row low
            // in the leg and 0.8 a row through the bowl, then scales it to device pixels. If the
            // top were −21, "scale 2" would give row int((40.25 − 16.8) × 2) = 46.
            const int row = int ((c.origin.fY + outline.getBounds().fTop * fraction) * c.scale);
            int inked = 0;
            for (int x = 0; x < text.width; ++x)
            {
                EXPECT_TRUE (pixelNear (text, x, row, path.at (x, row), 2));
                // The ink count keeps the comparison from passing on a row that misses the glyph.
                inked += text.at (x, row).a > 128;
            }
            EXPECT_GT (inked, 4);
        }
    }

    // A clip through the glyph's middle stops the ink at its edge.
    const SkRect box = outline.getBounds().makeOffset (10, 40);
    const Raster clipped = paintRaster (60, 50, 1,
                                        [&] (SkCanvas& canvas)
                                        {
                                            // The clip ends at y = 30, ten pixels above the
                                            // baseline at 40, so it cuts through the glyph.
                                            canvas.clipRect (SkRect::MakeLTRB (0, 0, 60, 30));
                                            canvas.drawTextBlob (blob, 10, 40, paint);
                                        });
    int inkedAbove = 0;
    for (int x = int (box.fLeft); x < int (box.fRight); ++x)
    {
        // Row 29 is the last row inside the clip and must still show ink. Row 31 lies beyond it
        // and must be fully transparent.
        inkedAbove += clipped.at (x, 29).a > 128;
        EXPECT_TRUE (pixelNear (clipped, x, 31, Rgba{}));
    }
    EXPECT_GT (inkedAbove, 2);
}
} // namespace
