// The text block: runs collected into one pending paragraph, the hand-over to the painter, and
// what the painter draws.

#include "framework/ui/widgets/text/KVXTextBlock.h"

#include "ui/GLTestSupport.h"
#include "ui/InstalledFontsSupport.h"
#include "ui/RasterPainting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace juce;
using namespace corvane_ui_test;

namespace
{
// Runs during static initialisation, so useDataHomeForFonts (true) has been called before any test
// in this file shapes text.
const bool fontsInstalled = useDataHomeForFonts (true);

// Because the glyph is solid, the centre of each glyph's tight box is inked. The paint test relies
// on this when it expects an alpha above 160 there.
const std::string block = "\xe2\x96\x88"; // a solid glyph: ink at the centre of its box

class KVXTextBlockTest : public GuiTestSuite
{
};

/** The same runs built directly into one paragraph, laid out at `width`. */
std::shared_ptr<KVXParagraph> reference (const std::vector<std::string>& runs, const KVXFont& font, float width)
{
    // Builds a fresh builder, adds every run in order in one font, then lays out once at `width`.
    // The results can then be compared with the block's paragraph for exact equality, not within a
    // tolerance.
    auto paragraph = std::make_shared<KVXParagraph>();
    paragraph->resetBuilder (false);
    for (const auto& run : runs)
        paragraph->addText (run, font);
    paragraph->layout (width);
    return paragraph;
}

// Paints through the block's painter at scale 1, so layout coordinates map one to one onto raster
// pixels.
Raster paintBlock (KVXTextBlock& textBlock, int width, int height)
{
    return paintRaster (width, height, 1.0f,
                        [&] (corvane::sk::SkCanvas& canvas) { textBlock.getPainter().paint (&canvas); });
}

// True only when every byte is zero, that is, a fully transparent raster. An empty raster also
// counts as nothing drawn.
bool nothingDrawn (const Raster& raster)
{
    return std::all_of (raster.bytes.begin(), raster.bytes.end(), [] (uint8_t b) { return b == 0; });
}

TEST_F (KVXTextBlockTest, RunsAddedBeforeTheHandOverShareOneParagraphInTheBlocksFont)
{
    // Exact: the block's paragraph and the reference are shaped and laid out by the same code.
    struct Case
    {
        const char* name;
        std::vector<std::string> runs;
        float width;
    };

    const Case cases[] = {
        {"one run", {"Presets are stored per user."}, 300.0f},
        {"two runs on one line", {"Stored per user, ", "shared by every instance."}, 1000.0f},
        {"two runs wrapping", {"Stored per user, ", "shared by every instance."}, 120.0f},
        {"three runs", {"A", " B", " C"}, 200.0f},
    };

    // Differs from the block's font in several arguments, including 11 against 17 in the last. The
    // inequality check below then shows the block shaped its runs in its own font.
    const KVXFont otherFont (0, 0xff000000u, 0, 0xff111111u, 0, 11.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXTextBlock textBlock;
        textBlock.font = KVXFont (2, 0xffffffffu, 0, 0xff111111u, 0, 17.0f);

        for (const auto& run : c.runs)
            textBlock.setText (run);

        // Kept before the hand-over so the test can check that the painter receives this very
        // object.
        const auto pending = textBlock.getPendingParagraph();
        ASSERT_NE (pending, nullptr);
        // Cleared first, so the later check shows that showPendingText itself set the dirty flag.
        textBlock.scaffold->dirty.store (false);
        textBlock.showPendingText (c.width);

        const auto shown = textBlock.getPainter().getParagraph();
        ASSERT_EQ (shown, pending);
        EXPECT_EQ (textBlock.getPendingParagraph(), nullptr);
        EXPECT_TRUE (textBlock.scaffold->dirty.load());

        const auto expected = reference (c.runs, textBlock.font, c.width);
        ASSERT_NE (shown->getParagraph(), nullptr);
        EXPECT_EQ (shown->getParagraph()->getMaxIntrinsicWidth(), expected->getParagraph()->getMaxIntrinsicWidth());
        EXPECT_EQ (shown->getParagraph()->getHeight(), expected->getParagraph()->getHeight());
        EXPECT_NE (shown->getParagraph()->getMaxIntrinsicWidth(),
                   reference (c.runs, otherFont, c.width)->getParagraph()->getMaxIntrinsicWidth());

        // The block takes the ceiling of the layout width and of the laid-out height. For example,
        // width 120.0 gives 120, and a height of 39.2 would give 40.
        EXPECT_EQ (textBlock.getWidth(), static_cast<int> (std::ceil (c.width)));
        EXPECT_EQ (textBlock.getHeight(), static_cast<int> (std::ceil (expected->getParagraph()->getHeight())));
    }
}

TEST_F (KVXTextBlockTest, TextAfterTheHandOverStartsANewParagraphAndLeavesTheShownOneAlone)
{
    KVXTextBlock textBlock;
    textBlock.setText ("First, ");
    textBlock.setText ("then more.");
    textBlock.showPendingText (400.0f);

    const auto shown = textBlock.getPainter().getParagraph();
    ASSERT_NE (shown, nullptr);
    const float shownWidth = shown->getParagraph()->getMaxIntrinsicWidth();

    // After a hand-over, new text opens a new pending paragraph. The painter keeps the old one,
    // and the old one's measured width does not change.
    textBlock.setText ("Later");
    const auto next = textBlock.getPendingParagraph();
    ASSERT_NE (next, nullptr);
    EXPECT_NE (next, shown);
    EXPECT_EQ (textBlock.getPainter().getParagraph(), shown);
    EXPECT_EQ (shown->getParagraph()->getMaxIntrinsicWidth(), shownWidth);

    // The second hand-over shows only "Later", with no runs from the first paragraph.
    textBlock.showPendingText (400.0f);
    EXPECT_EQ (textBlock.getPainter().getParagraph()->getParagraph()->getMaxIntrinsicWidth(),
               reference ({"Later"}, textBlock.font, 400.0f)->getParagraph()->getMaxIntrinsicWidth());
}

TEST_F (KVXTextBlockTest, PaintsBothRunsOnOneLineAndNothingBeforeAHandOver)
{
    KVXTextBlock textBlock;
    // Before any hand-over the painter has no paragraph, so painting leaves every byte zero.
    ASSERT_TRUE (nothingDrawn (paintBlock (textBlock, 200, 40))) << "no paragraph yet";

    textBlock.setText (block);
    textBlock.setText (block);
    textBlock.showPendingText (200.0f);

    const auto shown = textBlock.getPainter().getParagraph();
    ASSERT_NE (shown, nullptr);
    // With nothing pending, a second hand-over leaves the painter's paragraph as it was.
    textBlock.showPendingText (200.0f); // nothing pending: the shown paragraph stays
    ASSERT_EQ (textBlock.getPainter().getParagraph(), shown);
    const auto* laidOut = shown->getParagraph();
    // A height equal to a one-glyph paragraph's height means both glyphs fit on a single line at
    // width 200.
    ASSERT_EQ (laidOut->getHeight(), reference ({block}, textBlock.font, 200.0f)->getParagraph()->getHeight())
        << "both runs on one line";

    const auto raster = paintBlock (textBlock, 200, static_cast<int> (std::ceil (laidOut->getHeight())));

    // Each glyph's tight box centre, converted straight to raster pixels, must be mostly opaque.
    for (unsigned glyph = 0; glyph < 2; ++glyph)
    {
        SCOPED_TRACE (glyph);
        const auto boxes =
            laidOut->getRectsForRange (glyph, glyph + 1, corvane::sk::textlayout::RectHeightStyle::kTight,
                                       corvane::sk::textlayout::RectWidthStyle::kTight);
        ASSERT_FALSE (boxes.empty());
        const auto centre = boxes.front().rect;
        EXPECT_GT (raster.at (static_cast<int> (centre.centerX()), static_cast<int> (centre.centerY())).a, 160);
    }
}
} // namespace
