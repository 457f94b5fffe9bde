/*
 * Checks the fixed geometry QNT0007EditorLayout exposes. The named rectangles must tile the editor
 * across and down, and every one of the 20 control layouts must lie inside the bar it names. A few
 * controls must have exact positions and sizes, unknown keys must throw std::out_of_range, and the
 * HUD description must be empty.
 */
#include "product/layout/QNT0007EditorLayout.h"
#include "product/ProductTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

using L = QNT0007EditorLayout;

namespace
{
using corvane_product_test::expectThrowsWithText;

// Inclusive on all edges, so a box touching the outer border still counts as inside.
bool contains (const QNTRect& outer, float x, float y, float width, float height)
{
    return x >= outer.x && y >= outer.y && x + width <= outer.x + outer.width && y + height <= outer.y + outer.height;
}
} // namespace

TEST (QNT0007EditorLayout, RectanglesTileTheEditor)
{
    const auto& r = L::rectangles;

    // Main area, middle column and side panel sit side by side and span the editor's width.
    EXPECT_EQ (r[L::mainArea].width + r[L::middleColumn].width + r[L::linkPanel].width, L::editorSize.width);
    EXPECT_EQ (r[L::middleColumn].x, r[L::mainArea].x + r[L::mainArea].width);
    EXPECT_EQ (r[L::linkPanel].x, r[L::middleColumn].x + r[L::middleColumn].width);
    EXPECT_EQ (r[L::linkPanel].height, L::editorSize.height);
    EXPECT_EQ (r[L::meterArea], r[L::mainArea]);

    // Main area, preset bar and bottom bar stack to the editor's height.
    EXPECT_EQ (r[L::presetBar].y, r[L::mainArea].y + r[L::mainArea].height);
    EXPECT_EQ (r[L::bottomBar].y, r[L::presetBar].y + r[L::presetBar].height);
    EXPECT_EQ (r[L::bottomBar].y + r[L::bottomBar].height, L::editorSize.height);

    EXPECT_EQ (r[L::bottomRight].x + r[L::bottomRight].width, L::editorSize.width);
    EXPECT_EQ (r[L::belowEditor], (QNTRect{0, 388, 0, 0}));
}

TEST (QNT0007EditorLayout, ToolbarItemsSitInTheirBars)
{
    const auto& r = L::rectangles;
    const QNTRect bars[] = {r[L::middleColumn], r[L::presetBar], r[L::bottomBar]};

    ASSERT_EQ (L::controlLayouts().size(), 20u);

    for (const auto& [key, item] : L::controlLayouts())
    {
        SCOPED_TRACE (key);
        EXPECT_EQ (item.key, key);
        // Both bounds are asserted before bars[item.bar] is read, so a bad bar index stops the
        // check instead of indexing past the three-entry array.
        ASSERT_GE (item.bar, 0);
        ASSERT_LE (item.bar, 2);
        EXPECT_TRUE (contains (bars[item.bar], item.x, item.y, item.width, item.height));
    }

    struct Case
    {
        int32_t key;
        float x, y, width, height;
        int32_t sizeCode, bar;
    };

    // Key 16 at x 143 with width 19 ends at 162, where key 15 starts; key 18 at 378 plus 24 ends
    // at 402, where key 17 starts.
    const Case cases[] = {
        {2, 434, 348, 54, 38, 46, 0}, // main menu button
        {7, 85, 336, 256, 30, 13, 1},  {15, 162, 366, 19, 22, 14, 2}, {16, 143, 366, 19, 22, 14, 2},
        {17, 402, 366, 24, 22, 14, 2}, {18, 378, 366, 24, 22, 14, 2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        const auto& item = L::controlLayout (c.key);
        EXPECT_EQ (item.x, c.x);
        EXPECT_EQ (item.y, c.y);
        EXPECT_EQ (item.width, c.width);
        EXPECT_EQ (item.height, c.height);
        EXPECT_EQ (item.sizeCode, c.sizeCode);
        EXPECT_EQ (item.bar, c.bar);
    }

    // Item 15 lies right of 16, and 17 right of 18.
    EXPECT_EQ (L::controlLayout (15).x, L::controlLayout (16).x + L::controlLayout (16).width);
    EXPECT_EQ (L::controlLayout (17).x, L::controlLayout (18).x + L::controlLayout (18).width);
}

TEST (QNT0007EditorLayout, MissingItemThrowsAndNoHudItems)
{
    for (int32_t key : {20, -1})
    {
        SCOPED_TRACE (key);

        // The expected text is the message std::map::at throws in libstdc++, so the lookup is
        // expected to go through map::at.
        expectThrowsWithText<std::out_of_range> ([&] { L::controlLayout (key); }, "map::at:  key not found");
    }

    EXPECT_TRUE (L::hudItems().empty());

    // The editor's HUD panel: nothing to show and nowhere to show it.
    const auto& hud = L::hudDescription();
    EXPECT_TRUE (hud.items.empty());
    // A zero product means the panel has no area, with at least one side zero.
    EXPECT_EQ (hud.panel.width * hud.panel.height, 0.0f);
}
