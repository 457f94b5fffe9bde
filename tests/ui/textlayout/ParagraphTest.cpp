/*
 * Tests paragraph layout built by ParagraphBuilder over a FontCollection that searches a
 * TypefaceFontProvider's registered families and falls back to the system font manager. Each test
 * builds text under one or more TextStyles, lays it out at a width and checks one behaviour:
 * wrapping, ellipsis and line limits, range rectangles, hit testing, word boundaries, alignment,
 * family resolution, painting, font features or right-to-left runs. Expected widths come from
 * laying the same text out on one very wide line, so they follow the installed fonts instead of
 * fixed numbers. Every index handed to the paragraph counts UTF-16 units.
 */
#include "ui/RasterPainting.h"
#include "ui/TextTestSupport.h"

#include "framework/ui/textlayout/ParagraphBuilder.h"
#include "framework/ui/textlayout/TypefaceFontProvider.h"

#include <gtest/gtest.h>

using namespace corvane::sk;
using namespace corvane::sk::textlayout;
using namespace corvane_ui_test;

namespace
{
// Roboto Flex registered as "Body", the system's fonts behind it, as the product sets it up.
class ParagraphTest : public ::testing::Test
{
protected:
    // Registers three typefaces under the family names the styles ask for; families found here win
    // over the system manager, and the resolution test relies on that order.
    ParagraphTest()
    {
        auto provider = sk_make_sp<TypefaceFontProvider>();
        provider->registerTypeface (roboto, "Body");
        provider->registerTypeface (typefaceAt (kInter), "Numbers");
        provider->registerTypeface (typefaceAt (kNotoHebrew), "Hebrew");
        collection->setAssetFontManager (provider);
        collection->setDefaultFontManager (SkFontMgr::RefDefault());
    }

    // Defaults give black 14-point Body text, the same face and size as font14, so its spacing is
    // the expected line height.
    static TextStyle body (SkScalar size = 14, SkColor colour = SK_ColorBLACK)
    {
        TextStyle style;
        style.setFontFamilies ({"Body"});
        style.setFontSize (size);
        style.setColor (colour);
        return style;
    }

    // Pushes one style over the whole text and lays it out before returning, since a paragraph
    // that has not been laid out paints nothing and has no lines to measure.
    std::unique_ptr<Paragraph> make (const std::string& text, SkScalar width, ParagraphStyle paragraphStyle = {},
                                     TextStyle textStyle = body())
    {
        auto builder = ParagraphBuilder::make (paragraphStyle, collection);
        builder->pushStyle (textStyle);
        builder->addText (text.c_str());
        auto paragraph = builder->Build();
        paragraph->layout (width);
        return paragraph;
    }

    // At 10000 wide any test text stays on one line, so the longest line is its natural width,
    // trailing spaces left out.
    SkScalar widthOf (const std::string& text) { return make (text, 10000)->getLongestLine(); }

    // Top of the line holding the UTF-16 index.
    SkScalar lineTopOf (const Paragraph& p, unsigned index)
    {
        // kMax stretches each box to the full line height, so fTop is the top of the line; -1
        // marks an index with no box, such as one cut off by a line limit.
        const auto boxes = p.getRectsForRange (index, index + 1, RectHeightStyle::kMax, RectWidthStyle::kTight);
        return boxes.empty() ? -1 : boxes.front().rect.fTop;
    }

    sk_sp<SkTypeface> roboto = typefaceAt (kRobotoFlex);
    sk_sp<FontCollection> collection = sk_make_sp<FontCollection>();
    SkFont font14{roboto, 14};
};

TEST_F (ParagraphTest, LinesWrapAtWordsWithinTheWidthAndStackByTheirFontHeights)
{
    const std::string text = "Limiter gain reduction";
    // The font's spacing, descent minus ascent plus leading, is the height each laid-out line is
    // expected to take.
    const SkScalar lineHeight = font14.getSpacing();
    struct Case
    {
        std::string name;
        SkScalar width;
        size_t lines;
        unsigned secondLineStartsAt; // UTF-16 index, 0 when there is one line
    };
    // In 'Limiter gain reduction' the words start at 0, 8 and 13; at 'Limiter gain' + 1 the third
    // word wraps, so the second line starts at 13, and at 'reduction' + 1 each word takes a line,
    // so the second starts at 8. A width exactly equal to the text still fits it on one line.
    const std::vector<Case> cases{
        {"wide enough for all", widthOf (text) + 1, 1, 0},
        {"exactly the whole text", widthOf (text), 1, 0},
        {"two words a line", widthOf ("Limiter gain") + 1, 2, 13},
        {"one word a line", widthOf ("reduction") + 1, 3, 8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto p = make (text, c.width);
        EXPECT_EQ (p->lineNumber(), c.lines);
        EXPECT_NEAR (p->getHeight(), c.lines * lineHeight, 1e-3);
        EXPECT_LE (p->getLongestLine(), c.width);
        if (c.lines > 1)
        {
            // Two back from the break skips the space, which hangs at the end of the first line,
            // and lands on the last letter of the word before it.
            EXPECT_EQ (lineTopOf (*p, c.secondLineStartsAt - 2), 0.0f); // the last letter before the break
            EXPECT_NEAR (lineTopOf (*p, c.secondLineStartsAt), lineHeight, 1e-3);
        }
    }
}

TEST_F (ParagraphTest, WordsWiderThanTheLineBreakBetweenCharactersAndLineFeedsBreakAlways)
{
    // No single word fits in the width of 'Red' plus 0.5, so 'Reduction' breaks between
    // characters, into three lines of at most that width.
    const auto narrow = make ("Reduction", widthOf ("Red") + 0.5f);
    EXPECT_EQ (narrow->lineNumber(), 3u);
    EXPECT_LE (narrow->getLongestLine(), widthOf ("Red") + 0.5f);

    // Two line feeds make three lines; the middle one is empty but still a full line high, so
    // 'Out', at UTF-16 index 4, starts two spacings down.
    const auto feeds = make ("In\n\nOut", 1000);
    EXPECT_EQ (feeds->lineNumber(), 3u);
    EXPECT_NEAR (feeds->getHeight(), 3 * font14.getSpacing(), 1e-3);
    EXPECT_NEAR (lineTopOf (*feeds, 4), 2 * font14.getSpacing(), 1e-3);
}

TEST_F (ParagraphTest, LongestLineAndIntrinsicWidthsLeaveOutTrailingSpaces)
{
    EXPECT_FLOAT_EQ (widthOf ("Gain   "), widthOf ("Gain"));
    // One point short of the full width pushes 'release ' onto the second line; its trailing space
    // is not counted, and the minimum intrinsic width is the widest word, 'release'.
    const auto p = make ("Gain release ", widthOf ("Gain release") - 1);
    EXPECT_EQ (p->lineNumber(), 2u);
    EXPECT_FLOAT_EQ (p->getLongestLine(), widthOf ("release"));
    EXPECT_FLOAT_EQ (p->getMinIntrinsicWidth(), widthOf ("release"));
    EXPECT_FLOAT_EQ (p->getMaxIntrinsicWidth(), widthOf ("Gain release"));
}

TEST_F (ParagraphTest, AnEllipsisWithoutALineLimitCutsTheTextToOneLine)
{
    ParagraphStyle cut;
    // Set from a UTF-16 literal, the ellipsis reads back equal to the narrow literal of the same
    // character.
    cut.setEllipsis (u"\u2026");
    ASSERT_EQ (cut.getEllipsis(), "\u2026");
    const SkScalar ellipsis = widthOf ("\u2026");
    struct Case
    {
        std::string name;
        std::string text;
        SkScalar width;
        bool exceeded;
        SkScalar longestLine;
    };
    const std::string text = "Limiter gain reduction";
    // With no line limit the ellipsis alone holds the paragraph to one line; the 0.1 of slack
    // lands the cut just after 'Limiter ga', and when the cut falls after a space, that space is
    // dropped before the ellipsis.
    const std::vector<Case> cases{
        {"fits: no ellipsis", text, widthOf (text) + 1, false, widthOf (text)},
        {"cut inside a word", text, widthOf ("Limiter ga") + ellipsis + 0.1f, true, widthOf ("Limiter ga") + ellipsis},
        {"the space before the cut goes", text, widthOf ("Limiter ") + ellipsis + 0.1f, true,
         widthOf ("Limiter") + ellipsis},
        {"a line feed ends the line with the ellipsis", "In\nOut", 1000, true, widthOf ("In") + ellipsis},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto p = make (c.text, c.width, cut);
        EXPECT_EQ (p->lineNumber(), 1u);
        EXPECT_NEAR (p->getHeight(), font14.getSpacing(), 1e-3);
        EXPECT_EQ (p->didExceedMaxLines(), c.exceeded);
        EXPECT_NEAR (p->getLongestLine(), c.longestLine, 0.01);
    }
    // A line limit without an ellipsis drops the lines after it.
    ParagraphStyle twoLines;
    twoLines.setMaxLines (2);
    // At the width of 'a' + 1 each letter takes its own line, four in all; only the first two are
    // kept and didExceedMaxLines reports the loss.
    const auto limited = make ("a b c d", widthOf ("a") + 1, twoLines);
    EXPECT_EQ (limited->lineNumber(), 2u);
    EXPECT_TRUE (limited->didExceedMaxLines());
    // With both, the last allowed line ends in the ellipsis.
    twoLines.setEllipsis ("\u2026");
    // 'Limiter' with the ellipsis just fits a line, so 'gain' at index 8 starts the second, one
    // spacing down, while index 21, the last letter of 'reduction', is cut away and has no box.
    const auto both = make ("Limiter gain reduction", widthOf ("Limiter") + ellipsis + 0.1f, twoLines);
    EXPECT_EQ (both->lineNumber(), 2u);
    EXPECT_TRUE (both->didExceedMaxLines());
    EXPECT_NEAR (both->getHeight(), 2 * font14.getSpacing(), 1e-3);
    EXPECT_NEAR (both->getRectsForRange (8, 9, RectHeightStyle::kMax, RectWidthStyle::kTight)[0].rect.fTop,
                 font14.getSpacing(), 1e-3);
    EXPECT_TRUE (both->getRectsForRange (21, 22, RectHeightStyle::kMax, RectWidthStyle::kTight).empty());
}

TEST_F (ParagraphTest, RectsForRangeAreTightBoxesPerRun)
{
    SkFontMetrics m14, m28;
    font14.getMetrics (&m14);
    SkFont (roboto, 28).getMetrics (&m28);

    // "Gain " in 14, "Range" in 28: the line is as high as the larger font.
    auto builder = ParagraphBuilder::make ({}, collection);
    builder->pushStyle (body (14));
    builder->addText ("Gain ");
    builder->pushStyle (body (28));
    builder->addText ("Range");
    auto p = builder->Build();
    p->layout (1000);
    // Half the leading goes above the line, so the baseline sits that far plus the 28-point ascent
    // below the top; ascent is negative in SkFontMetrics, hence the minus.
    const SkScalar baseline = m28.fLeading / 2 - m28.fAscent;
    EXPECT_NEAR (p->getHeight(), m28.fDescent - m28.fAscent + m28.fLeading, 1e-3);
    EXPECT_NEAR (p->getAlphabeticBaseline(), baseline, 1e-3);

    struct Case
    {
        std::string name;
        unsigned start, end;
        std::vector<SkRect> expected;
    };
    const SkScalar gainWidth = widthOf ("Gain");
    // An edge of -1 is not checked, since where 'Range' begins and ends depends on the 28-point
    // widths; tight boxes use each run's own ascent and descent around the shared baseline, and an
    // empty range yields no box.
    const std::vector<Case> cases{
        {"one run", 0, 4, {SkRect::MakeLTRB (0, baseline + m14.fAscent, gainWidth, baseline + m14.fDescent)}},
        {"across both runs",
         2,
         7,
         {SkRect::MakeLTRB (widthOf ("Ga"), baseline + m14.fAscent, -1, baseline + m14.fDescent),
          SkRect::MakeLTRB (-1, baseline + m28.fAscent, -1, baseline + m28.fDescent)}},
        {"empty range", 3, 3, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto boxes = p->getRectsForRange (c.start, c.end, RectHeightStyle::kTight, RectWidthStyle::kTight);
        ASSERT_EQ (boxes.size(), c.expected.size());
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            const SkRect& r = boxes[i].rect;
            if (c.expected[i].fLeft >= 0)
            {
                EXPECT_NEAR (r.fLeft, c.expected[i].fLeft, 0.01);
            }
            if (c.expected[i].fRight >= 0)
            {
                EXPECT_NEAR (r.fRight, c.expected[i].fRight, 0.01);
            }
            EXPECT_NEAR (r.fTop, c.expected[i].fTop, 1e-3);
            EXPECT_NEAR (r.fBottom, c.expected[i].fBottom, 1e-3);
            EXPECT_EQ (boxes[i].direction, TextDirection::kLtr);
        }
        if (boxes.size() == 2)
        {
            // A range crossing the style change gives one box per run, and the first run's right
            // edge must meet the second's left edge.
            EXPECT_NEAR (boxes[0].rect.fRight, boxes[1].rect.fLeft, 0.01); // the runs touch
        }
    }
}

TEST_F (ParagraphTest, GlyphPositionAtCoordinateIsTheNearestCharacterEdge)
{
    const auto p = make ("Gain\nSet", 1000);
    const SkScalar g = widthOf ("G"), lineHeight = font14.getSpacing();
    struct Case
    {
        std::string name;
        SkScalar x, y;
        int32_t position;
        Affinity affinity;
    };
    // Left of a glyph's middle the nearest edge is before it (downstream), right of it the edge
    // after (upstream); points past the text clamp to the nearest line, and in 'Gain\nSet' the
    // second line starts at 5 and ends at 8.
    const std::vector<Case> cases{
        {"left of the text", -5, 3, 0, Affinity::kDownstream},
        {"first half of G", g * 0.4f, 3, 0, Affinity::kDownstream},
        {"second half of G", g * 0.6f, 3, 1, Affinity::kUpstream},
        {"right of the first line", 500, 3, 4, Affinity::kUpstream},
        {"second line", g * 0.1f, lineHeight + 2, 5, Affinity::kDownstream},
        {"below the text: last line", 500, 100, 8, Affinity::kUpstream},
        {"above the text: first line", -5, -20, 0, Affinity::kDownstream},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto found = p->getGlyphPositionAtCoordinate (c.x, c.y);
        EXPECT_EQ (found.position, c.position);
        EXPECT_EQ (found.affinity, c.affinity);
    }
}

TEST_F (ParagraphTest, WordBoundaryIsTheWordOrSpaceRunAroundTheOffset)
{
    // "é" is one UTF-16 unit and two UTF-8 bytes: indices are UTF-16.
    const auto p = make ("Gain r\u00E9duction", 1000);
    struct Case
    {
        unsigned offset;
        SkRange<size_t> expected;
    };
    // The text is 14 UTF-16 units: 'Gain' spans 0–4, the space 4–5 and the second word 5–14; an
    // offset at the very end gives the empty range 14–14.
    for (const Case& c : std::vector<Case>{{0, {0, 4}}, {2, {0, 4}}, {4, {4, 5}}, {7, {5, 14}}, {14, {14, 14}}})
    {
        SCOPED_TRACE (c.offset);
        EXPECT_EQ (p->getWordBoundary (c.offset), c.expected);
    }
    const auto before = p->getRectsForRange (0, 6, RectHeightStyle::kTight, RectWidthStyle::kTight);
    const auto accented = p->getRectsForRange (6, 7, RectHeightStyle::kTight, RectWidthStyle::kTight);
    ASSERT_EQ (before.size(), 1u);
    ASSERT_EQ (accented.size(), 1u);
    // Index 6 is the accented letter; its box starting where 0–6 ends and having real width shows
    // indices count UTF-16 units, not bytes.
    EXPECT_FLOAT_EQ (accented[0].rect.fLeft, before[0].rect.fRight);
    EXPECT_GT (accented[0].rect.width(), 3.0f);
}

TEST_F (ParagraphTest, AlignmentPlacesEachLineInTheWidth)
{
    const SkScalar w = widthOf ("Gain");
    struct Case
    {
        std::string name;
        TextAlign align;
        SkScalar left;
    };
    // For 'Gain' in a width of 200 the left edge is 0, (200 − w) / 2 or 200 − w; start and end act
    // as left and right because this text runs left to right.
    const std::vector<Case> cases{
        {"left", TextAlign::kLeft, 0},
        {"centre", TextAlign::kCenter, (200 - w) / 2},
        {"right", TextAlign::kRight, 200 - w},
        {"start is left", TextAlign::kStart, 0},
        {"end is right", TextAlign::kEnd, 200 - w},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ParagraphStyle style;
        style.setTextAlign (c.align);
        // Trailing spaces hang outside the aligned text.
        const auto p = make ("Gain  ", 200, style);
        const auto boxes = p->getRectsForRange (0, 4, RectHeightStyle::kTight, RectWidthStyle::kTight);
        ASSERT_EQ (boxes.size(), 1u);
        EXPECT_NEAR (boxes[0].rect.fLeft, c.left, 0.01);
        // A point one unit left of the aligned text still maps to position 0.
        EXPECT_NEAR (p->getGlyphPositionAtCoordinate (c.left - 1, 5).position, 0, 0);
    }
    // Changing the alignment after layout moves the lines.
    const auto p = make ("Gain", 200);
    // updateTextAlign moves the existing lines without another layout call, so the box lands at
    // 200 − w.
    p->updateTextAlign (TextAlign::kRight);
    EXPECT_NEAR (p->getRectsForRange (0, 4, RectHeightStyle::kTight, RectWidthStyle::kTight)[0].rect.fLeft, 200 - w,
                 0.01);
}

TEST_F (ParagraphTest, FamiliesResolveThroughTheProviderThenTheSystem)
{
    // A character Roboto Flex lacks comes from a system font; a family nobody registered is the
    // system's best match.
    const auto tick = make ("A\u2714", 1000);
    // The tick is UTF-16 index 1; a box wider than 3 shows a fallback font shaped it instead of
    // leaving it empty.
    const auto boxes = tick->getRectsForRange (1, 2, RectHeightStyle::kTight, RectWidthStyle::kTight);
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_GT (boxes[0].rect.width(), 3.0f);

    TextStyle unknown = body();
    // A family neither provider knows is the system's best match, so '12.5' gets a real width that
    // differs from Body's.
    unknown.setFontFamilies ({"KVXTextTableNumbers"});
    const auto system = make ("12.5", 1000, {}, unknown);
    EXPECT_GT (system->getLongestLine(), 10.0f);
    EXPECT_NE (system->getLongestLine(), widthOf ("12.5"));
    EXPECT_EQ (collection->findTypefaces ({"Body"}, SkFontStyle()).front(), roboto);

    // A family the system lacks is skipped, not replaced by a substitute that hides the next one.
    TextStyle listed = body();
    listed.setFontFamilies ({"No Such Family", "Body"});
    EXPECT_FLOAT_EQ (make ("Gain", 1000, {}, listed)->getLongestLine(), widthOf ("Gain"));
    // The unknown family is dropped, and the rest keep their order: the system's DejaVu Sans, then
    // the registered Body face.
    const auto found = collection->findTypefaces ({"No Such Family", "DejaVu Sans", "Body"}, SkFontStyle());
    ASSERT_EQ (found.size(), 2u);
    EXPECT_EQ (found[0]->getFamilyName(), "DejaVu Sans");
    EXPECT_EQ (found[1], roboto);
}

TEST_F (ParagraphTest, PaintDrawsEachRunInItsColourAtTheLayoutOrigin)
{
    auto builder = ParagraphBuilder::make ({}, collection);
    builder->pushStyle (body (40, SK_ColorRED));
    builder->addText ("H");
    // pop ends the red style, so the second 'H' is styled by the blue one alone.
    builder->pop();
    builder->pushStyle (body (40, SK_ColorBLUE));
    builder->addText ("H");
    auto p = builder->Build();
    p->layout (200);
    SkFontMetrics m;
    SkFont (roboto, 40).getMetrics (&m);
    const SkScalar x = 10, y = 5;
    const Raster raster = paintRaster (120, 70, 1, [&] (SkCanvas& c) { p->paint (&c, x, y); });
    // Half the cap height above the baseline falls on the cross bar of each 'H'; y is added
    // because paint draws the paragraph at (x, y).
    const SkScalar crossBar = y + p->getAlphabeticBaseline() - m.fCapHeight / 2;
    const auto red = p->getRectsForRange (0, 1, RectHeightStyle::kTight, RectWidthStyle::kTight)[0].rect;
    const auto blue = p->getRectsForRange (1, 2, RectHeightStyle::kTight, RectWidthStyle::kTight)[0].rect;
    EXPECT_TRUE (pixelNear (raster, int (x + red.centerX()), int (crossBar), Rgba::premul (SK_ColorRED), 2));
    EXPECT_TRUE (pixelNear (raster, int (x + blue.centerX()), int (crossBar), Rgba::premul (SK_ColorBLUE), 2));
    // Three points above the cap height must stay clear, so ink does not reach above where the
    // layout puts it.
    EXPECT_TRUE (
        pixelNear (raster, int (x + red.centerX()), int (y + p->getAlphabeticBaseline() - m.fCapHeight - 3), Rgba{}));
    // Nothing is drawn before the first layout.
    auto unlaid = builder->Build();
    const Raster empty = paintRaster (120, 70, 1, [&] (SkCanvas& c) { unlaid->paint (&c, x, y); });
    EXPECT_TRUE (pixelNear (empty, int (x + red.centerX()), int (crossBar), Rgba{}));
}
TEST_F (ParagraphTest, FontFeaturesOfAStyleReachTheShaper)
{
    // Inter's digits are proportional unless 'tnum' asks for tabular ones.
    struct Case
    {
        std::string name;
        bool tabular;
    };
    for (const Case& c : std::vector<Case>{{"proportional", false}, {"tabular", true}})
    {
        SCOPED_TRACE (c.name);
        TextStyle numbers = body();
        numbers.setFontFamilies ({"Numbers"});
        if (c.tabular)
            numbers.addFontFeature ("tnum", 1);
        const SkScalar ones = make ("1111", 1000, {}, numbers)->getLongestLine();
        const SkScalar zeros = make ("0000", 1000, {}, numbers)->getLongestLine();
        // Tabular digits share one advance, so four ones and four zeros match within 0.01; without
        // the feature their widths must differ.
        EXPECT_EQ (std::abs (ones - zeros) < 0.01f, c.tabular) << ones << " vs " << zeros;
    }
}

TEST_F (ParagraphTest, RightToLeftTextRunsFromTheRight)
{
    TextStyle hebrew = body();
    hebrew.setFontFamilies ({"Hebrew"});
    // Four Hebrew letters, one UTF-16 unit each, in a left-to-right paragraph.
    const auto p = make ("\u05E9\u05DC\u05D5\u05DD", 1000, {}, hebrew);
    const auto first = p->getRectsForRange (0, 1, RectHeightStyle::kTight, RectWidthStyle::kTight);
    const auto last = p->getRectsForRange (3, 4, RectHeightStyle::kTight, RectWidthStyle::kTight);
    ASSERT_EQ (first.size(), 1u);
    ASSERT_EQ (last.size(), 1u);
    // The run reports right-to-left even inside a left-to-right paragraph: logical index 0 is
    // drawn at the right end of the line and index 3 at the left.
    EXPECT_EQ (first[0].direction, TextDirection::kRtl);
    EXPECT_NEAR (first[0].rect.fRight, p->getLongestLine(), 0.01);
    EXPECT_NEAR (last[0].rect.fLeft, 0, 0.01);
    // Right of the text is the logical start, left of it the end.
    EXPECT_EQ (p->getGlyphPositionAtCoordinate (p->getLongestLine() + 5, 5).position, 0);
    EXPECT_EQ (p->getGlyphPositionAtCoordinate (-5, 5).position, 4);
    // One point inside the first letter's right edge is still nearest that edge, which is position
    // 0.
    EXPECT_EQ (p->getGlyphPositionAtCoordinate (first[0].rect.fRight - 1, 5).position, 0);
}
} // namespace
