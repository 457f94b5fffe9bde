/*
 * Tests a paragraph wrapper that collects styled text runs through resetBuilder and addText, lays
 * them out at a width with layout, and paints the laid-out text into a rectangle by alignment and
 * offsets. Each test checks that the test fonts were installed, then builds paragraphs, mostly
 * through paragraphOf. It then checks the laid-out paragraph's metrics, the rectangles it reports
 * for a text range, or the pixels painted into a raster. The tests fix the call order the class
 * needs: resetBuilder before addText, and a layout after the last change before paint shows
 * anything. They also cover the static beginStyledRun, which spreads runs over paragraphs by
 * alignment, and the shared fontCollection.
 */
#include "framework/ui/text/lines/KVXParagraph.h"
#include "ui/InstalledFontsSupport.h"
#include "ui/RasterPainting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace corvane::sk;
using namespace corvane_ui_test;
using juce::KVXFont;
using juce::KVXParagraph;

namespace
{
// Runs once at static initialisation, so each test can assert the fonts are in place before it
// shapes anything.
const bool fontsInstalled = useDataHomeForFonts (true);

constexpr uint32_t black = 0xFF000000;
const std::string twoBlocks = "\xe2\x96\x88\xe2\x96\x88"; // solid glyphs: ink at the centre of their box

// The defaults give alignment 0, font id 0, opaque black and size 20; the fourth and fifth
// constructor arguments are the same in every test here.
KVXFont font (int alignment = 0, int fontId = 0, uint32_t colour = black, float size = 20)
{
    return KVXFont (fontId, colour, alignment, 0xFF111111, 0, size);
}

// resetBuilder has to come before addText: a paragraph that was never reset drops its text, as the
// last test shows.
KVXParagraph paragraphOf (const std::string& text, const KVXFont& runFont = font(), bool ellipsis = false)
{
    KVXParagraph paragraph;
    paragraph.resetBuilder (ellipsis);
    paragraph.addText (text, runFont);
    return paragraph;
}

// A width of 10000 keeps the text from wrapping, so the longest line is the text's one-line width,
// which the tests use to choose wrap widths.
float oneLineWidth (const std::string& text)
{
    auto paragraph = paragraphOf (text);
    paragraph.layout (10000);
    return paragraph.getParagraph()->getLongestLine();
}

// Joins every tight rectangle for the range 0 to length into one box, or returns an empty rect if
// there are none; twoBlocks spans 2 and "Ratio" spans 5, so length counts characters.
SkRect textBox (const KVXParagraph& paragraph, unsigned length)
{
    const auto boxes = paragraph.getParagraph()->getRectsForRange (0, length, textlayout::RectHeightStyle::kTight,
                                                                   textlayout::RectWidthStyle::kTight);
    SkRect box = boxes.empty() ? SkRect::MakeEmpty() : boxes.front().rect;
    for (const auto& b : boxes)
        box.join (b.rect);
    return box;
}

// True only if no byte of the raster was touched, colour or coverage.
bool nothingDrawn (const Raster& raster)
{
    return std::all_of (raster.bytes.begin(), raster.bytes.end(), [] (uint8_t b) { return b == 0; });
}

// The casts truncate, picking the pixel that holds the point.
int alphaAt (const Raster& raster, float x, float y)
{
    return raster.at (static_cast<int> (x), static_cast<int> (y)).a;
}

// The solid glyphs are not fully covered at every pixel, but well above half.
bool inked (const Raster& raster, float x, float y) { return alphaAt (raster, x, y) > 160; }
} // namespace

// Each case runs a sequence of layouts on a fresh paragraph. Layout keeps its old result only when
// both width and text are unchanged since the previous layout. "back to the first width" shows
// that only the latest width is remembered.
TEST (KVXParagraphTest, LaysOutAgainOnlyWhenWidthOrTextChanged)
{
    ASSERT_TRUE (fontsInstalled);
    struct Step
    {
        // nullptr adds no text before this step's layout; otherwise the text is appended with the
        // default font.
        const char* addedText; // nullptr: none before this layout
        float width;
        bool rebuilt;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"same width twice", {{nullptr, 300, true}, {nullptr, 300, false}}},
        {"another width", {{nullptr, 300, true}, {nullptr, 200, true}, {nullptr, 200, false}}},
        {"back to the first width", {{nullptr, 300, true}, {nullptr, 200, true}, {nullptr, 300, true}}},
        {"text added at the same width", {{nullptr, 300, true}, {" more", 300, true}, {nullptr, 300, false}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto paragraph = paragraphOf ("Threshold");
        for (const auto& step : c.steps)
        {
            if (step.addedText != nullptr)
                paragraph.addText (step.addedText, font());
            const auto* before = paragraph.getParagraph();
            paragraph.layout (step.width);
            // A new paragraph is built before the old one goes, so a rebuild always changes the address.
            EXPECT_EQ (paragraph.getParagraph() != before, step.rebuilt) << "width " << step.width;
            // getLaidOutWidth reports the width asked for, not the text's measured width.
            EXPECT_EQ (paragraph.getLaidOutWidth(), step.width);
        }
    }
}

// The same paragraph is laid out at four widths in a row, so layout must rebuild from the runs it
// stored rather than from text added again.
TEST (KVXParagraphTest, WrapsAtTheWidthWithoutAddingTheTextAgain)
{
    ASSERT_TRUE (fontsInstalled);
    const float twoWords = oneLineWidth ("gain gain");
    struct Case
    {
        float width;
        size_t lines;
    };
    // Six words at twoWords + 1 fit two to a line, giving 3 lines; at one word's width + 1 each
    // word takes its own line, giving 6; the final 10000 returns to one line.
    const Case cases[] = {{10000, 1}, {twoWords + 1, 3}, {oneLineWidth ("gain") + 1, 6}, {10000, 1}};

    auto paragraph = paragraphOf ("gain gain gain gain gain gain");
    // Set by the first case, which is one line, and read by the later ones, so the case order
    // matters.
    float oneLineHeight = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        paragraph.layout (c.width);
        const auto& laidOut = *paragraph.getParagraph();
        EXPECT_EQ (laidOut.lineNumber(), c.lines);
        EXPECT_LE (laidOut.getLongestLine(), c.width);
        if (c.lines == 1)
        {
            oneLineHeight = laidOut.getHeight();
        }
        else
        {
            EXPECT_NEAR (laidOut.getHeight(), oneLineHeight * float (c.lines), 0.01f); // one font: equal lines
        }
    }
}

// With the ellipsis, text too wide for 80 is cut to one line and didExceedMaxLines reports the
// cut. Without it, the same text wraps onto four or more lines. At 10000 the ellipsis paragraph
// fits, so nothing is cut.
TEST (KVXParagraphTest, AnEllipsisCutsTheTextToOneLine)
{
    ASSERT_TRUE (fontsInstalled);
    const std::string text = "Mastering Bus Glue Long Release";
    struct Case
    {
        bool ellipsis;
        float width;
        size_t lines;
        bool cut;
    };
    const Case cases[] = {
        {true, 80, 1, true},
        {false, 80, 4, false},
        {true, 10000, 1, false},
    };

    // Height of one line in the default font, taken from a single character.
    const float lineHeight = [&]
    {
        auto single = paragraphOf ("M");
        single.layout (10000);
        return single.getParagraph()->getHeight();
    }();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.ellipsis ? "ellipsis at " : "none at ") + std::to_string (c.width));
        auto paragraph = paragraphOf (text, font(), c.ellipsis);
        paragraph.layout (c.width);
        const auto& laidOut = *paragraph.getParagraph();
        // GE lets the wrapped case have four or more lines, while the next check still demands
        // exactly one line where one is expected.
        EXPECT_GE (laidOut.lineNumber(), c.lines);
        EXPECT_EQ (laidOut.lineNumber() == 1, c.lines == 1);
        EXPECT_EQ (laidOut.didExceedMaxLines(), c.cut);
        EXPECT_LE (laidOut.getLongestLine(), c.width);
        if (c.lines == 1)
        {
            EXPECT_FLOAT_EQ (laidOut.getHeight(), lineHeight);
        }
    }
}

// Only the last run's alignment counts. At width 200, alignment 1 puts the text's left edge at
// (200 - textWidth) / 2 and 2 puts it at 200 - textWidth, while 0, 7 and -1 all leave it at 0.
TEST (KVXParagraphTest, TheLastRunsAlignmentPlacesLinesInTheLayoutBox)
{
    ASSERT_TRUE (fontsInstalled);
    const float width = 200;
    const float textWidth = oneLineWidth ("Ratio");
    struct Case
    {
        int firstAlignment;
        int lastAlignment;
        float left; // exact but for the shaper's rounding
    };
    const Case cases[] = {
        {2, 0, 0}, {0, 1, (width - textWidth) * 0.5f}, {1, 2, width - textWidth}, {2, 7, 0}, {2, -1, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.firstAlignment) + " then " + std::to_string (c.lastAlignment));
        KVXParagraph paragraph;
        paragraph.resetBuilder (false);
        paragraph.addText ("Ra", font (c.firstAlignment));
        paragraph.addText ("tio", font (c.lastAlignment));
        // getAlignment returns even 7 and -1 as given, though layout places them like 0.
        EXPECT_EQ (paragraph.getAlignment(), c.lastAlignment);
        paragraph.layout (width);
        EXPECT_NEAR (textBox (paragraph, 5).fLeft, c.left, 0.05f);
    }
}

// paint places the 60-wide layout box in rect (10..110 by 20..70), then shifts it by the offsets.
// Horizontal 1 gives x = 60 - 30 = 30 and 2 gives 110 - 60 = 50. Vertical 1 gives y = 45 - height
// / 2 and 2 gives 70 - height. The 5, 5 case lands centred like 1, 1.
TEST (KVXParagraphTest, PaintPlacesTheLayoutBoxInTheRectangleAndAddsTheOffsets)
{
    ASSERT_TRUE (fontsInstalled);
    const SkRect rect = SkRect::MakeLTRB (10, 20, 110, 70);
    const float layoutWidth = 60;
    struct Case
    {
        int horizontal, vertical;
        float dx, dy;
        float x, y; // the layout box's corner before the offsets; y -1 centred, -2 at the bottom (by height)
    };
    const float centred = 10 + 50 - layoutWidth / 2;
    const Case cases[] = {
        {0, 0, 0, 0, 10, 20},      {0, 0, 7, 5, 10, 20},       {2, 2, 0, 0, 110 - layoutWidth, -2},
        {1, 1, 0, 0, centred, -1}, {5, 5, -4, 6, centred, -1}, {2, 0, 3, -8, 110 - layoutWidth, 20},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.horizontal) + ", " + std::to_string (c.vertical) + " offsets " +
                      std::to_string (c.dx) + ", " + std::to_string (c.dy));
        auto paragraph = paragraphOf (twoBlocks);
        paragraph.horizontalOffset = c.dx;
        paragraph.verticalOffset = c.dy;
        paragraph.layout (layoutWidth);
        const float height = paragraph.getParagraph()->getHeight();
        float y = c.y;
        if (c.y == -2)
            y = 70 - height;
        else if (c.y == -1)
            y = 20 + 25 - height / 2;

        // Moves the text's own box to the expected corner plus the offsets, predicting where the
        // ink must land.
        const SkRect box = textBox (paragraph, 2).makeOffset (c.x + c.dx, y + c.dy);
        const auto raster = paintRaster (
            140, 100, 1, [&] (SkCanvas& canvas) { paragraph.paint (&canvas, rect, c.horizontal, c.vertical); });

        // Ink at the centre and none 3 pixels past each edge pins the position on both axes to
        // within a few pixels.
        EXPECT_TRUE (inked (raster, box.centerX(), box.centerY()));
        EXPECT_EQ (alphaAt (raster, box.fLeft - 3, box.centerY()), 0);
        EXPECT_EQ (alphaAt (raster, box.fRight + 3, box.centerY()), 0);
        EXPECT_EQ (alphaAt (raster, box.centerX(), box.fTop - 3), 0);
        EXPECT_EQ (alphaAt (raster, box.centerX(), box.fBottom + 3), 0);
    }
}

// Each prepare leaves the paragraph with no layout that matches its current text, and paint must
// then draw nothing and throw nothing.
TEST (KVXParagraphTest, PaintDrawsNothingAndDoesNotThrowUntilLaidOutAfterTheLastChange)
{
    ASSERT_TRUE (fontsInstalled);
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*prepare) (KVXParagraph&);
    };
    const Case cases[] = {
        {"never reset", [] (KVXParagraph&) {}},
        {"reset, no text", [] (KVXParagraph& p) { p.resetBuilder (false); }},
        {"text, never laid out", [] (KVXParagraph& p) { p = paragraphOf (twoBlocks); }},
        {"text added after layout",
         [] (KVXParagraph& p)
         {
             p = paragraphOf (twoBlocks);
             p.layout (60);
             p.addText (twoBlocks, font());
         }},
        {"reset after layout",
         [] (KVXParagraph& p)
         {
             p = paragraphOf (twoBlocks);
             p.layout (60);
             p.resetBuilder (false);
         }},
    };
    const SkRect rect = SkRect::MakeLTRB (0, 0, 100, 50);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXParagraph paragraph;
        c.prepare (paragraph);
        Raster raster;
        EXPECT_NO_THROW (
            raster = paintRaster (100, 50, 1, [&] (SkCanvas& canvas) { paragraph.paint (&canvas, rect, 0, 0); }));
        EXPECT_TRUE (nothingDrawn (raster));
    }

    // A layout after the change brings the text back.
    auto paragraph = paragraphOf (twoBlocks);
    // The second layout, at 100, follows the added text, so paint has a current layout again; the
    // box spans all 4 characters.
    paragraph.layout (60);
    paragraph.addText (twoBlocks, font());
    paragraph.layout (100);
    const SkRect box = textBox (paragraph, 4);
    const auto raster = paintRaster (100, 50, 1, [&] (SkCanvas& canvas) { paragraph.paint (&canvas, rect, 0, 0); });
    EXPECT_TRUE (inked (raster, box.centerX(), box.centerY()));
}

// beginStyledRun appends a run to the last paragraph while the alignment stays the same and starts
// a new paragraph when it changes. An empty last paragraph is reused rather than followed by
// another. An empty run with a new alignment still starts the paragraph that later text fills. In
// these cases state.active is true only once some non-empty text has been added.
TEST (KVXParagraphTest, StyledRunsShareAParagraphUntilTheAlignmentChanges)
{
    ASSERT_TRUE (fontsInstalled);
    struct Item
    {
        int alignment;
        const char* text;
    };
    struct Case
    {
        const char* name;
        std::vector<Item> items;
        std::vector<std::string> paragraphTexts; // "" for a paragraph without text
        bool activeAfter;
    };
    const Case cases[] = {
        {"0, 0, 1", {{0, "ab"}, {0, "cd"}, {1, "ef"}}, {"abcd", "ef"}, true},
        {"empty text starts a paragraph", {{0, ""}}, {""}, false},
        {"an empty last paragraph is reused", {{0, ""}, {1, ""}, {1, "ab"}}, {"ab"}, true},
        {"empty text keeps the alignment", {{0, "ab"}, {1, ""}, {1, "cd"}}, {"ab", "cd"}, true},
        {"empty text inside a run", {{2, "ab"}, {2, ""}, {2, "cd"}}, {"abcd"}, true},
    };
    const uint32_t runColour = 0xFF00C000;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXParagraph::RunState state;
        std::vector<KVXParagraph> paragraphs;
        // The context holds only pointers, so state, paragraphs and runColour must outlive every
        // beginStyledRun call.
        const KVXParagraph::StyledRunContext context{&state, &paragraphs, &runColour};
        for (const auto& item : c.items)
            KVXParagraph::beginStyledRun (context, item.text, font (item.alignment, 0, 0xFFFF0000));

        EXPECT_EQ (state.active, c.activeAfter);
        ASSERT_EQ (paragraphs.size(), c.paragraphTexts.size());
        for (size_t i = 0; i < paragraphs.size(); ++i)
        {
            SCOPED_TRACE (i);
            auto& paragraph = paragraphs[i];
            const auto& text = c.paragraphTexts[i];
            EXPECT_EQ (paragraph.isEmpty(), text.empty());
            if (text.empty())
                continue;
            paragraph.layout (10000);
            // Each paragraph's one-line width equals that of its joined text, which shows the runs
            // were concatenated in order.
            EXPECT_NEAR (paragraph.getParagraph()->getLongestLine(), oneLineWidth (text), 0.01f);
        }
    }

    // Every run takes the context's colour, not its font's.
    KVXParagraph::RunState state;
    std::vector<KVXParagraph> paragraphs;
    // The font asks for red, but the context's colour is green.
    KVXParagraph::beginStyledRun ({&state, &paragraphs, &runColour}, twoBlocks.c_str(), font (0, 0, 0xFFFF0000));
    paragraphs[0].layout (60);
    const SkRect box = textBox (paragraphs[0], 2);
    const auto raster = paintRaster (
        80, 40, 1, [&] (SkCanvas& canvas) { paragraphs[0].paint (&canvas, SkRect::MakeWH (80, 40), 0, 0); });
    const Rgba pixel = raster.at (static_cast<int> (box.centerX()), static_cast<int> (box.centerY()));
    ASSERT_GT (pixel.a, 160);
    EXPECT_EQ (pixel.r, 0);
    EXPECT_EQ (pixel.b, 0);
    // Dividing by alpha undoes the premultiplication: alpha 200 with green 151 gives 151 * 255 /
    // 200, about 192.6, within 3 of 0xC0.
    EXPECT_NEAR (pixel.g * 255.0 / pixel.a, 0xC0, 3); // premultiplied by the coverage
}

// fontCollection returns the same collection on every call. Looking up each id's family name in it
// gives the typeface getTypeface returns, except for ids 10 and 12, which resolve to another
// typeface.
TEST (KVXParagraphTest, EveryFontIdButTenAndTwelveResolvesToItsOwnTypeface)
{
    ASSERT_TRUE (fontsInstalled);
    const auto collection = KVXParagraph::fontCollection();
    ASSERT_EQ (collection, KVXParagraph::fontCollection()); // one per process

    for (int id = 0; id < KVXFont::numFontIds; ++id)
    {
        SCOPED_TRACE (id);
        const auto own = KVXFont::getTypeface (id);
        ASSERT_NE (own, nullptr);
        const auto found = collection->findTypefaces ({KVXFont::familyNames()[static_cast<size_t> (id)]}, {});
        ASSERT_FALSE (found.empty());
        ASSERT_NE (found.front(), nullptr);
        if (id == 10 || id == 12)
            EXPECT_NE (found.front().get(), own.get()) << "a system font is expected";
        else
            EXPECT_EQ (found.front().get(), own.get());
    }
}

// A fresh paragraph has zero offsets, unusedFactor 1 and alignment 1. Text added before any reset
// is dropped, so layout leaves no paragraph and getLaidOutWidth throws.
TEST (KVXParagraphTest, ANewParagraphHasNoOffsetsAndIgnoresTextUntilReset)
{
    ASSERT_TRUE (fontsInstalled);
    KVXParagraph paragraph;
    EXPECT_EQ (paragraph.horizontalOffset, 0.0f);
    EXPECT_EQ (paragraph.verticalOffset, 0.0f);
    EXPECT_EQ (paragraph.unusedFactor, 1.0f);
    EXPECT_EQ (paragraph.getAlignment(), 1);

    paragraph.addText ("lost", font (2));
    paragraph.layout (100);
    EXPECT_TRUE (paragraph.isEmpty());
    EXPECT_EQ (paragraph.getParagraph(), nullptr);
    EXPECT_EQ (paragraph.getAlignment(), 1);
    EXPECT_THROW (paragraph.getLaidOutWidth(), std::runtime_error);
}
