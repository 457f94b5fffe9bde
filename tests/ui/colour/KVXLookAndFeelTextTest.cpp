/*
 * Checks the text and drawing side of the look and feel with installed fonts. It covers the
 * size-limited caches of laid-out menu and tooltip text, popup-menu item sizing, and painting into
 * a raster at twice the logical size. It also covers tooltip placement against a parent area and
 * UI scale, JUCE-drawn items and tooltips, text-button font height and per-parameter accent
 * colours. Each test gets a fresh look and feel from the fixture, so theme, UI scale and cache
 * contents start at their defaults. Painted output is judged by the highest alpha inside column
 * ranges rather than by exact glyph pixels.
 */
#include "framework/ui/colour/KVXLookAndFeel.h"
#include "product/parameters/QNT0007Parameters.h"
#include "ui/InstalledFontsSupport.h"
#include "ui/RasterPainting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace corvane_ui_test;
using namespace juce;

namespace
{
// Evaluated once at static initialisation, before any test runs; SetUp asserts on the result.
const bool fontsInstalled = useDataHomeForFonts (true);

// Light-theme popup text colour, black at alpha 0xD9, the same as the PopupMenu::textColourId row
// of the scheme.
constexpr uint32_t lightMenuText = 0xD9000000u;
// Light-theme highlighted item background, alpha 0x4C (76), from the same scheme.
constexpr uint32_t lightHighlight = 0x4C3388FFu;

// The cache key used for plain items (font id 0) or headers (font id 2) at 14 points; the
// arguments are font id, colour, alignment, outline colour, outline width and size.
KVXFont menuTextFont (int fontId, uint32_t colour) { return KVXFont (fontId, colour, 0, 0xFF111111u, 0, 14.0f); }

// The size a text takes as a paragraph of its own at the cache's width, outside any cache.
Point<float> paragraphSize (const std::string& text, int fontId)
{
    KVXParagraph paragraph;
    paragraph.resetBuilder (false);
    paragraph.addText (text, menuTextFont (fontId, lightMenuText));
    paragraph.layout (300.0f);
    // The width is the longest line, not the layout width, so a short text measures narrower than
    // 300.
    return {paragraph.getParagraph()->getLongestLine(), paragraph.getParagraph()->getHeight()};
}

/** Highest alpha in a box of pixels (x, y inclusive-exclusive, raster pixels). */
int maxAlpha (const Raster& raster, int left, int top, int right, int bottom)
{
    // The box is clipped to the raster first, so a box partly or wholly outside it yields the
    // alpha found inside it, or 0.
    int best = 0;
    for (int y = std::max (top, 0); y < std::min (bottom, raster.height); ++y)
        for (int x = std::max (left, 0); x < std::min (right, raster.width); ++x)
            best = std::max (best, raster.at (x, y).a);
    return best;
}

class KVXLookAndFeelTextTest : public ::testing::Test
{
protected:
    // Runs before each test, so a failed font setup stops the test instead of letting it compare
    // wrong sizes.
    void SetUp() override { ASSERT_TRUE (fontsInstalled); }

    ScopedJuceInitialiser_GUI juce;
    KVXLookAndFeel lookAndFeel;
};

// Item geometry at width 200, height 24 (logical points): inset 5, usable width 188, tick column
// 14 (4 for headers), so the text starts at 20 (10), the tick box spans 4..18 and a sub-menu arrow
// 178..194; an icon box ends where the arrow starts, or at 194 without one.
constexpr int itemWidth = 200, itemHeight = 24;
constexpr float paintScale = 2.0f; // fully covered pixels in glyph stems

// Paints one item at 2× into a 400 × 48 raster, so logical x maps to raster column 2x.
Raster paintItem (KVXLookAndFeel& lookAndFeel, const PopupMenu::Item& item, bool highlighted, bool header = false)
{
    return paintRaster (itemWidth, itemHeight, paintScale,
                        [&] (corvane::sk::SkCanvas& canvas)
                        {
                            lookAndFeel.paintPopupMenuItem (&canvas, {0, 0, itemWidth, itemHeight}, highlighted, item,
                                                            PopupMenu::Options(), header);
                        });
}

// Alpha in a logical-point column range over the whole item height.
int inkIn (const Raster& raster, int from, int to)
{
    // Converts logical points to raster columns, so inkIn (raster, 20, 120) scans columns 40 to
    // 239 over all rows.
    return maxAlpha (raster, int (from * paintScale), 0, int (to * paintScale), raster.height);
}
} // namespace

// The menu text cache holds 20 entries and evicts in insertion order. A hit does not move an
// entry, so Item 0, though just used, is the first to go when Item 20 arrives, and Item 1 goes
// next.
TEST_F (KVXLookAndFeelTextTest, TheTwentyFirstMenuTextEvictsTheFirstEvenWhenUsedLast)
{
    int width = 0, height = 0;
    const auto measure = [&] (const std::string& text)
    { lookAndFeel.getIdealPopupMenuItemSizeWithOptions (text, false, 24, width, height, PopupMenu::Options()); };
    const auto& cache = lookAndFeel.getMenuTextCache();
    // Plain items are cached under font id 0 in the light menu text colour.
    const auto held = [&] (const std::string& text) { return cache.contains (text, menuTextFont (0, lightMenuText)); };

    for (int i = 0; i < 20; ++i)
        measure ("Item " + std::to_string (i));
    EXPECT_EQ (cache.size(), 20u);

    measure ("Item 0"); // a hit: nothing added, nothing refreshed
    EXPECT_EQ (cache.size(), 20u);
    EXPECT_TRUE (held ("Item 0"));

    measure ("Item 20");
    EXPECT_EQ (cache.size(), 20u);
    EXPECT_FALSE (held ("Item 0"));
    for (int i = 1; i <= 20; ++i)
        EXPECT_TRUE (held ("Item " + std::to_string (i))) << i;

    measure ("Item 21");
    EXPECT_FALSE (held ("Item 1"));
    EXPECT_TRUE (held ("Item 2"));
}

// Two gets with the same key must return the same stored object and leave one entry. Of the six
// font arguments, only outline colour and outline width are left out of the key, and text must
// match in full.
TEST_F (KVXLookAndFeelTextTest, CacheKeysTellTextFontSizeColourAndAlignmentApartButNotOutlines)
{
    const KVXFont base (0, 0xFF000000u, 0, 0xFF111111u, 0, 14.0f);
    struct Case
    {
        const char* name;
        std::string secondText;
        KVXFont second;
        bool sameEntry;
    };
    const Case cases[] = {
        {"same text and font", "Gain", base, true},
        {"outline colour and width", "Gain", KVXFont (0, 0xFF000000u, 0, 0xFFFF0000u, 2, 14.0f), true},
        {"text colour", "Gain", KVXFont (0, 0xD9000000u, 0, 0xFF111111u, 0, 14.0f), false},
        {"font id", "Gain", KVXFont (2, 0xFF000000u, 0, 0xFF111111u, 0, 14.0f), false},
        {"size", "Gain", KVXFont (0, 0xFF000000u, 0, 0xFF111111u, 0, 15.0f), false},
        {"alignment", "Gain", KVXFont (0, 0xFF000000u, 1, 0xFF111111u, 0, 14.0f), false},
        {"longer text with the same start", "Gains", base, false},
        {"shorter text", "Gai", base, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets a new cache with room for 4, so no earlier case can leave entries behind.
        KVXLookAndFeel::TextCache cache (4);
        const auto* first = &cache.get ("Gain", base);
        const auto* second = &cache.get (c.secondText, c.second);
        EXPECT_EQ (cache.size(), c.sameEntry ? 1u : 2u);
        EXPECT_EQ (first == second, c.sameEntry);
    }
}

TEST_F (KVXLookAndFeelTextTest, MenuItemSizeIsTextPlusMarginsAndIconRoomOrMinimumWidth)
{
    struct Case
    {
        const char* text;
        bool separator, header;
        int extraWidth; // added to text + 34: 30 for an icon, else the menu's minimum width (7)
    };
    // Icons follow the text exactly and case-sensitively: Preferences gets one but preferences
    // does not, User Manual matches but Manual Gain does not, and Copy as URL matches at the start
    // only.
    const Case cases[] = {
        {"Presets", false, false, 7},
        {"Preferences", false, false, 30},
        {"Language", false, false, 30},
        {"MIDI Learn", false, false, 30},
        {"Diagnostics", false, false, 30},
        {"Reset Meters", false, false, 30},
        {"User Manual", false, false, 30},
        {"Manual Gain", false, false, 7},
        {"Copy as URL (preset)", false, false, 30},
        {"Please Copy as URL", false, false, 7},
        {"preferences", false, false, 7},
        {"Preferences", false, true, 7}, // headers never carry an icon
        {"Factory", false, true, 7},
        {"A label far too long for one line of the menu text cache, so it wraps onto another", false, false, 7},
        {"---", true, false, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.text << (c.header ? " (header)" : ""));
        int width = -1, height = -1;
        // The minimum width of 7 comes from the options and is added only when the item has no
        // icon.
        lookAndFeel.measurePopupMenuItem (c.text, c.separator, 24, width, height,
                                          PopupMenu::Options().withMinimumWidth (7), c.header);
        if (c.separator)
        {
            // Separators ignore the text and always measure 50 × 8.
            EXPECT_EQ (width, 50);
            EXPECT_EQ (height, 8);
            continue;
        }

        // Headers are measured with font id 2, plain items with font id 0.
        const auto text = paragraphSize (c.text, c.header ? 2 : 0);
        EXPECT_LE (text.x, 300.0f);
        // Text plus 34 is truncated before the extra is added: a 52.6-point text with an icon
        // gives int (86.6) + 30 = 116.
        EXPECT_EQ (width, int (text.x + 34.0f) + c.extraWidth);
        // Headers take 7 points of vertical margin, other items 4, added to the paragraph height
        // before truncation.
        EXPECT_EQ (height, int ((c.header ? 7.0f : 4.0f) + text.y));
        EXPECT_TRUE (lookAndFeel.getMenuTextCache().contains (c.text, menuTextFont (c.header ? 2 : 0, lightMenuText)));
    }

    const auto oneLine = paragraphSize ("Presets", 0).y;
    // cases[13] is the long label, and a height above 1.5 lines rules out a single line.
    EXPECT_GT (paragraphSize (cases[13].text, 0).y, 1.5f * oneLine) << "a text longer than 300 points wraps";
}

TEST_F (KVXLookAndFeelTextTest, TooltipsFlipAtTheParentEdgesInUnitsOfTheUIScale)
{
    const auto text = paragraphSize ("Ceiling of the output", 0);
    // The tooltip box is the text size plus 10 points across and 2 down, truncated to whole
    // points.
    const int w = int (text.x + 10.0f), h = int (text.y + 2.0f);
    ASSERT_GT (w, 60);

    struct Case
    {
        const char* name;
        int scale;
        Rectangle<int> parent;
        Point<int> mouse;
        Point<int> expected;
    };
    // Unflipped, the box sits at the mouse plus (8, 18). If its right edge would pass the parent's
    // right edge, it moves to mouse.x − w − 8, and if its bottom would pass the parent's bottom,
    // it moves to mouse.y − h − 8. With the mouse at 1000 − w − 8 the box ends exactly on the
    // right edge and stays.
    const Case cases[] = {
        {"room on both sides", 100, {0, 0, 1000, 800}, {100, 100}, {108, 118}},
        {"near the right edge", 100, {0, 0, 1000, 800}, {1000 - w + 1, 100}, {1000 - w + 1 - w - 8, 118}},
        {"just fits on the right", 100, {0, 0, 1000, 800}, {1000 - w - 8, 100}, {1000 - w, 118}},
        {"near the bottom edge", 100, {0, 0, 1000, 800}, {100, 790}, {108, 790 - h - 8}},
        {"in the corner", 100, {0, 0, 1000, 800}, {995, 795}, {995 - w - 8, 795 - h - 8}},
        {"left of the parent: clamped first", 100, {200, 100, 600, 500}, {50, 20}, {208, 118}},
        {"beyond the bottom right: clamped, then flipped",
         100,
         {0, 0, 600, 500},
         {900, 900},
         {600 - w - 8, 500 - h - 8}},
        {"200 %: the halved area flips", 200, {0, 0, 1000, 800}, {500 - w + 1, 100}, {500 - w + 1 - w - 8, 118}},
        {"200 %: the mouse is not halved", 200, {0, 0, 1000, 800}, {100, 100}, {108, 118}},
        {"200 %: odd edges round outwards", 200, {101, 51, 300, 200}, {0, 0}, {58, 43}},
        {"no scale set: taken as 100 %", 0, {0, 0, 1000, 800}, {500 - w + 1, 100}, {500 - w + 9, 118}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // At 200 % the parent is halved with outward rounding and the mouse is not. For example,
        // {101, 51, 300, 200} spans 101..401 by 51..251 and halves to 50..201 by 25..126. The
        // mouse (0, 0) then clamps to (50, 25), and the box lands at (58, 43). A scale of 0 acts
        // as 100 %.
        lookAndFeel.setUIScale (c.scale);
        const auto box = lookAndFeel.getTooltipBounds ("Ceiling of the output", c.mouse, c.parent);
        EXPECT_EQ (box, Rectangle<int> (c.expected.x, c.expected.y, w, h));
    }
}

TEST_F (KVXLookAndFeelTextTest, HighlightAndTextAlphaFollowTheItemState)
{
    constexpr uint32_t ownColour = 0xFF2060C0u;
    struct Case
    {
        const char* name;
        bool enabled, highlighted;
        Colour itemColour;
        bool highlightFill;
        int textAlpha; // the strongest text pixel: the colour's alpha where a stem covers it
    };
    // Disabling halves the text alpha, so 0xD9 becomes 0x6C and an opaque item colour becomes
    // 0x80; an item colour replaces the theme text colour, and a disabled item gets no highlight.
    const Case cases[] = {
        {"plain", true, false, {}, false, 0xD9},
        {"disabled: half alpha", false, false, {}, false, 0x6C},
        {"highlighted", true, true, {}, true, 0xD9},
        {"highlighted but disabled: not highlighted", false, true, {}, false, 0x6C},
        {"own colour", true, false, Colour (ownColour), false, 0xFF},
        {"own colour, disabled", false, false, Colour (ownColour), false, 0x80},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PopupMenu::Item item ("Limit Hill");
        item.isEnabled = c.enabled;
        item.colour = c.itemColour;
        const auto raster = paintItem (lookAndFeel, item, c.highlighted);

        // Raster pixels are premultiplied, so the expected highlight is premultiplied too; with no
        // fill the background stays fully transparent.
        const Rgba background = c.highlightFill ? Rgba::premul (lightHighlight) : Rgba{};
        EXPECT_TRUE (pixelNear (raster, 2 * 190, 2 * 12, background)) << "inside the item, right of the text";
        // Column 399 is the last raster column at 2×, and the highlight is inset so it never
        // reaches it.
        EXPECT_TRUE (pixelNear (raster, 2 * 199 + 1, 2 * 12, {})) << "the outer point of the item stays clear";
        EXPECT_TRUE (pixelNear (raster, 2 * 100, 0, {})) << "the top row stays clear";

        if (!c.highlightFill)
        {
            // Text alpha is only measured without a fill, because the highlight would raise the
            // maximum alpha in the text columns.
            EXPECT_NEAR (inkIn (raster, 20, 120), c.textAlpha, 3);
            EXPECT_EQ (inkIn (raster, 0, 19), 0) << "no text left of the text column";
        }
        if (c.itemColour != Colour())
        {
            // Find the strongest pixel and check its hue is the item's own colour.
            const auto strongest = [&]
            {
                Rgba best;
                for (int y = 0; y < raster.height; ++y)
                    for (int x = 0; x < raster.width; ++x)
                        if (raster.at (x, y).a > best.a)
                            best = raster.at (x, y);
                return best;
            }();
            // The item's RGB with the case's text alpha, premultiplied; only blue and red are
            // compared, with a small tolerance for antialiasing.
            const auto expected = Rgba::premul ((ownColour & 0x00FFFFFFu) | (uint32_t (c.textAlpha) << 24));
            EXPECT_NEAR (strongest.b, expected.b, 3);
            EXPECT_NEAR (strongest.r, expected.r, 3);
        }
    }
}

TEST_F (KVXLookAndFeelTextTest, TicksArrowsAndIconsGoInTheirColumns)
{
    // How the item's sub-menu is built: none, one holding only a separator, or one with a real
    // entry.
    enum SubMenu
    {
        none,
        separatorOnly,
        entries
    };
    struct Case
    {
        const char* name;
        const char* text;
        bool ticked;
        SubMenu subMenu;
        bool header;
        bool tick, arrow;
        int iconFrom, iconTo; // 0, 0: no icon
    };
    const Case cases[] = {
        {"plain", "Presets", false, none, false, false, false, 0, 0},
        {"ticked", "Presets", true, none, false, true, false, 0, 0},
        {"sub-menu with entries: arrow", "Presets", false, entries, false, false, true, 0, 0},
        {"sub-menu of only a separator: no arrow", "Presets", false, separatorOnly, false, false, false, 0, 0},
        {"icon without arrow: 30 wide at the end", "Preferences", false, none, false, false, false, 164, 194},
        {"icon by suffix", "User Manual", false, none, false, false, false, 164, 194},
        {"icon by prefix", "Copy as URL (A)", false, none, false, false, false, 164, 194},
        {"icon before an arrow: 16 wide", "Language", true, entries, false, true, true, 162, 178},
        {"header: no icon", "Preferences", false, none, true, false, false, 0, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PopupMenu::Item item (c.text);
        item.isTicked = c.ticked;
        if (c.subMenu != none)
        {
            PopupMenu sub;
            if (c.subMenu == separatorOnly)
                sub.addSeparator();
            else
                sub.addItem (1, "English");
            item.subMenu = std::make_unique<PopupMenu> (std::move (sub));
        }
        const auto raster = paintItem (lookAndFeel, item, false, c.header);

        // A header's tick column is 4 wide, so its text starts where a plain item's tick is.
        EXPECT_EQ (inkIn (raster, 4, 18) > 60, c.tick || c.header) << "tick column";
        // The 4-point inset before the tick column stays empty in every case.
        EXPECT_EQ (inkIn (raster, 0, 4), 0);
        if (c.iconFrom == 0)
        {
            // With no icon, the arrow column is 178..194.
            EXPECT_EQ (inkIn (raster, 178, 194) > 60, c.arrow) << "sub-menu arrow";
        }
        else if (c.arrow)
        {
            // With an icon before the arrow, only the arrow's middle columns 182..190 are checked.
            EXPECT_GT (inkIn (raster, 182, 190), 60) << "sub-menu arrow";
        }

        const int iconInk = c.iconFrom != 0 ? inkIn (raster, c.iconFrom, c.iconTo) : 0;
        if (c.iconFrom != 0)
        {
            EXPECT_GT (iconInk, 60) << "icon";
            // Icons draw at three quarters of the text alpha: 0xD9 × 3 / 4 = 162, plus 3 of
            // tolerance, gives 165.
            EXPECT_LE (iconInk, 0xD9 * 3 / 4 + 3) << "icons at three quarters of the text alpha";
            // Nothing is drawn from the icon's end to the arrow, or to the item's end when there
            // is no arrow.
            EXPECT_EQ (inkIn (raster, c.iconTo, c.arrow ? 178 : 200), 0) << "nothing between icon and its end";
        }
        else if (!c.arrow)
        {
            EXPECT_EQ (inkIn (raster, 150, 200), 0) << "no icon";
        }
    }
}

TEST_F (KVXLookAndFeelTextTest, SeparatorIsOneFaintLineAcrossTheItem)
{
    PopupMenu::Item item;
    item.isSeparator = true;

    for (const auto theme : {2, 1})
    {
        SCOPED_TRACE (theme);
        lookAndFeel.setTheme (theme);
        const auto raster = paintItem (lookAndFeel, item, true);
        // The theme's menu text RGB is kept and its alpha replaced by 0x26 before premultiplying;
        // theme 1 uses white, and theme 2 uses the light black.
        const auto line = Rgba::premul (((theme == 1 ? 0xD9FFFFFFu : lightMenuText) & 0x00FFFFFFu) | 0x26000000u);

        // The 1-point line on y = 5 covers rows 9 and 10 at twice the size.
        for (const int x : {21, 200, 378})
        {
            EXPECT_TRUE (pixelNear (raster, x, 9, line));
            EXPECT_TRUE (pixelNear (raster, x, 10, line));
            EXPECT_TRUE (pixelNear (raster, x, 12, {}));
        }
        EXPECT_TRUE (pixelNear (raster, 18, 9, {})) << "starts 10 points in";
        EXPECT_TRUE (pixelNear (raster, 382, 9, {})) << "ends 10 points before the end";
        // Row 30 is well below the line, so even with highlighted set a separator gets no fill.
        EXPECT_TRUE (pixelNear (raster, 200, 30, {})) << "no highlight on a separator";
    }
}

TEST_F (KVXLookAndFeelTextTest, JuceDrawnItemsAndTooltipsFillTheirWholeArea)
{
    // The image starts cleared, so any pixel the drawing does not reach keeps alpha 0.
    Image image (Image::ARGB, itemWidth, itemHeight, true, SoftwareImageType());
    {
        Graphics g (image);
        // A repaint of the lower half only: the item must still be drawn where the clip lets it.
        g.reduceClipRegion (0, 12, itemWidth, 12);
        PopupMenu::Item item ("Presets");
        lookAndFeel.drawPopupMenuItemWithOptions (g, {0, 0, itemWidth, itemHeight}, true, item, PopupMenu::Options());
    }
    // (190, 20) lies inside the clipped lower half and right of the text, so it shows only the
    // highlight fill.
    const auto highlight = image.getPixelAt (190, 20), expected = Colour (lightHighlight);
    EXPECT_EQ (highlight.getAlpha(), expected.getAlpha());
    // JUCE stores premultiplied pixels: a translucent colour reads back a step off.
    EXPECT_NEAR (highlight.getRed(), expected.getRed(), 2);
    EXPECT_NEAR (highlight.getGreen(), expected.getGreen(), 2);
    EXPECT_NEAR (highlight.getBlue(), expected.getBlue(), 2);
    EXPECT_EQ (image.getPixelAt (190, 5).getAlpha(), 0) << "outside the clip";

    struct Case
    {
        int theme;
        uint32_t background;
    };
    // The expected backgrounds are the scheme's tooltip rows: grey 0.95 and 0.22 give 0xF2 and
    // 0x38 per channel.
    for (const auto& c : {Case{2, 0xFFF2F2F2u}, Case{1, 0xFF383838u}})
    {
        SCOPED_TRACE (c.theme);
        lookAndFeel.setTheme (c.theme);
        Image tip (Image::ARGB, 120, 24, true, SoftwareImageType());
        {
            Graphics g (tip);
            lookAndFeel.drawTooltip (g, "Tip", 120, 24);
        }
        // Both opposite corners hold the background, so the fill reaches the edges of the whole
        // 120 × 24 area.
        EXPECT_EQ (tip.getPixelAt (0, 0).getARGB(), c.background);
        EXPECT_EQ (tip.getPixelAt (119, 23).getARGB(), c.background);

        // Counts pixels that differ from the background in the box from (5, 1) to (29, 19), where
        // the text begins.
        int differing = 0;
        for (int y = 1; y < 20; ++y)
            for (int x = 5; x < 30; ++x)
                differing += tip.getPixelAt (x, y).getARGB() != c.background ? 1 : 0;
        EXPECT_GT (differing, 10) << "the text is drawn from (5, 1)";
        EXPECT_EQ (tip.getPixelAt (2, 12).getARGB(), c.background) << "nothing left of the text";
    }
    // Each theme draws "Tip" in its own text colour, so the cache holds at most those two entries.
    EXPECT_LE (lookAndFeel.getTooltipTextCache().size(), 2u);
}

TEST_F (KVXLookAndFeelTextTest, TextButtonFontIsSeventyPercentOfTheHeight)
{
    TextButton button;
    struct Case
    {
        int height;
        float expected;
    };
    // The font height is 0.7 × the button height, kept within 0.1 and 10000: 20 gives 14, 0 and −5
    // give 0.1, and 100000 would give 70000 but is capped.
    for (const auto& c : {Case{20, 14.0f}, Case{30, 21.0f}, Case{0, 0.1f}, Case{-5, 0.1f}, Case{100000, 10000.0f}})
    {
        SCOPED_TRACE (c.height);
        EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, c.height).getHeight(), c.expected);
    }
}

//==============================================================================
// Parameters whose controls are number controls with a coloured value: their accent is the
// parameter's own colour; every other control draws white.
const std::set<int> accentedParameters{3, 4, 5, 6, 8, 10, 11, 14, 15, 20, 21};

// For every descriptor and theme, the accent is the parameter's own colour for the listed
// parameters and white for the rest, and passing true clears its alpha. The control colour and
// getParameterColour always give the own colour.
TEST_F (KVXLookAndFeelTextTest, ParameterAccentColourForEveryParameterAndTheme)
{
    const auto& descriptors = QNT0007Parameters::descriptors();
    // An assert, so a table of a different size stops the test before the per-parameter checks.
    ASSERT_EQ (descriptors.size(), 22u);

    for (const auto theme : {2, 1})
    {
        for (const auto& d : descriptors)
        {
            SCOPED_TRACE (testing::Message() << "parameter " << d.index << " theme " << theme);
            // Theme 1 takes the secondary colour and any other theme the primary one.
            const auto& rgb = theme == 1 ? d.secondaryColour : d.primaryColour;
            const auto own = Colour::fromFloatRGBA (rgb.red, rgb.green, rgb.blue, 1.0f).getARGB();
            const auto accent = accentedParameters.count (d.index) != 0 ? own : 0xFFFFFFFFu;

            EXPECT_EQ (parameterAccentColour (d, theme, false), accent);
            EXPECT_EQ (parameterAccentColour (d, theme, true), accent & 0x00FFFFFFu);
            EXPECT_EQ (parameterControlColour (d, theme), own);

            // Set per descriptor, because getParameterColour reads the look and feel's current
            // theme.
            lookAndFeel.setTheme (theme);
            EXPECT_EQ (lookAndFeel.getParameterColour (d.index).getARGB(), own);
        }
    }
}

TEST_F (KVXLookAndFeelTextTest, AccentRuleAndColourRounding)
{
    struct Case
    {
        int controlStyle, displayStyle;
        bool accented;
    };
    // Accented exactly when control style 6 has display style 1, 9 or 11, or control style 0 has
    // display style 1 or 11; every other pair listed draws white.
    const Case cases[] = {
        {6, 1, true},  {6, 9, true},  {6, 11, true}, {6, 0, false}, {6, 5, false},   {0, 1, true},  {0, 11, true},
        {0, 9, false}, {0, 0, false}, {7, 1, false}, {1, 1, false}, {13, 11, false}, {2, 9, false},
    };

    QNTParameterDescriptor d;
    d.primaryColour = {-0.5f, 0.5f, 1.5f};  // limited, rounded half up, limited
    d.secondaryColour = {0.0f, 0.2f, 1.0f}; // 0.2 × 255 = 51 exactly
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "control style " << c.controlStyle << " display style " << c.displayStyle);
        d.controlStyle = c.controlStyle;
        d.displayStyle = c.displayStyle;
        // Theme 0 uses the primary colour: −0.5 gives 0x00, 0.5 × 255 = 127.5 rounds to 0x80, and
        // 1.5 gives 0xFF, so the accent is 0xFF0080FF.
        EXPECT_EQ (parameterAccentColour (d, 0, false), c.accented ? 0xFF0080FFu : 0xFFFFFFFFu);
        // Theme 1 uses the secondary colour, 0x00, 0x33 and 0xFF; with true only the alpha byte is
        // cleared.
        EXPECT_EQ (parameterAccentColour (d, 1, false), c.accented ? 0xFF0033FFu : 0xFFFFFFFFu);
        EXPECT_EQ (parameterAccentColour (d, 1, true), c.accented ? 0x000033FFu : 0x00FFFFFFu);
    }
}

TEST_F (KVXLookAndFeelTextTest, ParameterColourOutsideTheTableThrows)
{
    // 22 is one past the last descriptor, and −1 must throw as well.
    for (const auto index : {22, 100, -1})
    {
        SCOPED_TRACE (index);
        try
        {
            (void)lookAndFeel.getParameterColour (index);
            ADD_FAILURE() << "no exception";
        }
        catch (const std::out_of_range& e)
        {
            // The expected text is the what() of the out_of_range the lookup throws, so the test
            // depends on that exact message.
            EXPECT_STREQ (e.what(), "array::at");
        }
    }
}
