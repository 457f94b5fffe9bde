#include "tools/drawgen/LabelOutliner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace drawgen;

namespace
{
/** The first point of a path: where its first glyph in visual order (the leftmost) starts. */
sk::SkPoint firstPoint (const sk::SkPath& path)
{
    sk::SkPath::RawIter iter (path);
    sk::SkPoint p[4];
    iter.next (p);
    return p[0];
}
} // namespace

// Labels are laid out in visual order: a right-to-left label starts, on its left, with its last
// word; a left-to-right one with its first. Latin letters inside another script keep their order.
TEST (LabelOutliner, WordsInTheirLanguagesOrder)
{
    struct Case
    {
        std::string language, text, leftmostWord;
    };
    const std::vector<Case> cases = {
        {"en", "Left/Right", "Left"}, {"he", "שמאל/ימין", "ימין"}, {"ar", "يسار/يمين", "يمين"},
        {"ar", "أقصى GR", "GR"},      {"he", "GR מרבי", "מרבי"},   {"ja", "最大GR", "最大"},
    };

    LabelOutliner outliner ("resources/fonts");
    const TextStyle style;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.language + " " + c.text);
        const auto whole = outliner.outline (c.text, c.language, style);
        const auto word = outliner.outline (c.leftmostWord, c.language, style);
        ASSERT_FALSE (whole.path.isEmpty());
        EXPECT_NEAR (firstPoint (whole.path).fX, firstPoint (word.path).fX, 0.01f);
        EXPECT_NEAR (firstPoint (whole.path).fY, firstPoint (word.path).fY, 0.01f);
        EXPECT_GT (whole.advance, word.advance);
    }
}

// Latin text is centred on its capitals, whatever it has below the baseline; other scripts on
// their ink. Tracking widens a label by the gaps between its glyphs, but never an Arabic one.
TEST (LabelOutliner, LineExtentAndTracking)
{
    LabelOutliner outliner ("resources/fonts");
    const TextStyle plain{10, 500, false, 0};
    const TextStyle tracked{10, 500, false, 1};

    const auto capitals = outliner.outline ("HEIH", "en", plain);
    const auto descending = outliner.outline ("gig", "en", plain);
    EXPECT_EQ (capitals.top, descending.top);
    EXPECT_EQ (capitals.bottom, 0.0f);
    EXPECT_NEAR (-capitals.top, capitals.path.getBounds().height(), 0.05f);

    const auto hebrew = outliner.outline ("סף", "he", plain);
    EXPECT_EQ (hebrew.top, hebrew.path.getBounds().fTop);
    EXPECT_EQ (hebrew.bottom, hebrew.path.getBounds().fBottom);

    EXPECT_NEAR (outliner.outline ("HEIH", "en", tracked).advance, capitals.advance + 3, 0.01f);
    EXPECT_NEAR (outliner.outline ("الربط", "ar", tracked).advance, outliner.outline ("الربط", "ar", plain).advance,
                 0.01f);
}
