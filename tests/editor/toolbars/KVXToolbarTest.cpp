// The toolbars' buttons: which exist, where they sit, how each is styled and behaves, the banner's
// menu and zoom buttons, the glyphs in the fonts and the colours after a theme switch.

#include "framework/editor/toolbars/KVXBannerToolbar.h"
#include "framework/editor/toolbars/KVXMainToolbar.h"
#include "framework/editor/toolbars/KVXTaskButtons.h"
#include "framework/ui/colour/KVXLookAndFeel.h"
#include "product/layout/QNT0007EditorLayout.h"

#include "editor/EditorUITestSupport.h"
#include "ui/RasterPainting.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace juce;
using namespace corvane_editor_test;
using corvane_ui_test::paintRaster;
using corvane_ui_test::Raster;
using corvane_ui_test::Rgba;

namespace
{
using KVXToolbarTest = EditorUITest;

// Collects the bar's button ids in ascending order, for comparison with the expected sets.
std::set<int> idsOf (const std::map<int, std::unique_ptr<KVXTextButton>>& buttons)
{
    std::set<int> ids;
    for (const auto& [id, button] : buttons)
        ids.insert (id);
    return ids;
}

/** The button's bounds in the coordinates of `parent`. */
Rectangle<int> boundsIn (Component& parent, Component& button)
{
    // Starts from the button's own parent, so the result holds however the button is nested under
    // parent.
    return parent.getLocalArea (button.getParentComponent(), button.getBounds());
}

Rectangle<int> tableRect (int id)
{
    const auto& spec = KVXToolbar::buttonTable().at (id);
    return {static_cast<int> (spec.x), static_cast<int> (spec.y), static_cast<int> (spec.width),
            static_cast<int> (spec.height)};
}

/** The most opaque pixel of the button as its painter draws it at rest. */
Rgba mostOpaquePixel (KVXTextButton& button)
{
    // The scaffold is given the button's own size at the origin, so the painter draws within the
    // raster.
    button.scaffold->bounds = {0, 0, button.getWidth(), button.getHeight()};
    const auto raster = paintRaster (button.getWidth(), button.getHeight(), 1.0f,
                                     [&] (corvane::sk::SkCanvas& canvas) { button.getPainter().paint (&canvas); });
    Rgba best;
    // Scans row by row and keeps the first pixel with the highest alpha, since only a strictly
    // greater alpha replaces it.
    for (int y = 0; y < raster.height; ++y)
        for (int x = 0; x < raster.width; ++x)
            if (raster.at (x, y).a > best.a)
                best = raster.at (x, y);
    return best;
}
} // namespace

TEST_F (KVXToolbarTest, TableFollowsTheControlLayoutsAndEachBarBuildsItsRows)
{
    const auto& layouts = QNT0007EditorLayout::controlLayouts();
    const auto& table = KVXToolbar::buttonTable();

    // The table has one entry for each layout item except item 1. This is checked both by the
    // absence of key 1 and by the size being one less than the layouts.
    EXPECT_EQ (table.count (1), 0u) << "layout item 1 belongs to no toolbar";
    EXPECT_EQ (table.size(), layouts.size() - 1);

    for (const auto& [id, spec] : table)
    {
        SCOPED_TRACE (id);
        const auto& item = layouts.at (id);
        EXPECT_EQ (spec.id, id);
        EXPECT_EQ (spec.x, item.x);
        EXPECT_EQ (spec.y, item.y);
        EXPECT_EQ (spec.width, item.width);
        EXPECT_EQ (spec.height, item.height);
        EXPECT_EQ (spec.glyphSize, item.sizeCode);
        EXPECT_EQ (spec.toolbar, item.bar);
    }

    KVXMainToolbar main (false);
    KVXBannerToolbar banner;
    KVXTaskButtons tasks;

    struct Case
    {
        const char* bar;
        std::set<int> built, expected;
        int children;
    };
    // The main bar holds 4 to 11, the banner 12 to 19, and the task column 0, 2 and 3.
    const Case cases[] = {
        {"main", idsOf (main.buttons), {4, 5, 6, 7, 8, 9, 10, 11}, main.getNumChildComponents()},
        {"banner", idsOf (banner.buttons), {12, 13, 14, 15, 16, 17, 18, 19}, banner.getNumChildComponents()},
        {"task buttons", idsOf (tasks.buttons), {0, 2, 3}, tasks.getNumChildComponents()},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bar);
        EXPECT_EQ (c.built, c.expected);
        // Each bar has exactly as many children as expected buttons, so it holds no other
        // children.
        EXPECT_EQ (c.children, static_cast<int> (c.expected.size()));
    }
}

TEST_F (KVXToolbarTest, ButtonsKeepTheirEditorRectanglesWhereverTheBarSits)
{
    struct Case
    {
        const char* what;
        Rectangle<int> mainBar, bannerBar;
    };
    // In the second case both bars are moved and resized, including a negative x for the banner.
    // The buttons must still sit on their table rectangles in editor coordinates.
    const Case cases[] = {
        {"where the editor puts them", {0, 336, 430, 30}, {0, 366, 430, 22}},
        {"moved and resized", {7, 300, 500, 40}, {-3, 350, 440, 30}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Component editor;
        editor.setSize (732, 388);
        KVXMainToolbar main (false);
        KVXBannerToolbar banner;
        editor.addAndMakeVisible (main);
        editor.addAndMakeVisible (banner);
        main.setBounds (c.mainBar);
        banner.setBounds (c.bannerBar);

        for (KVXToolbar* bar : {static_cast<KVXToolbar*> (&main), static_cast<KVXToolbar*> (&banner)})
            for (const auto& [id, button] : bar->buttons)
            {
                SCOPED_TRACE (id);
                EXPECT_EQ (boundsIn (editor, *button), tableRect (id));
            }

        // A pure move, without a new size, keeps them too.
        main.setTopLeftPosition (main.getX() + 11, main.getY() - 5);
        EXPECT_EQ (boundsIn (editor, main.getButton (7)), tableRect (7));
    }
}

TEST_F (KVXToolbarTest, EachButtonTakesItsLookAndBehaviour)
{
    KVXMainToolbar main (false);
    KVXBannerToolbar banner;

    struct Case
    {
        int id;
        bool cycling;
        bool clickableAtRest; // state 0 takes clicks (not passive)
        int shape;            // painter background: 1 rounded, 3 rectangle
        bool outline;
        const char* tooltip;
    };
    // Undo, redo and both zoom buttons take no clicks in state 0. Only the A/B letters 9 and 11
    // draw an outline.
    const Case cases[] = {
        {4, false, false, 3, false, "Undo"},         {5, false, false, 3, false, "Redo"},
        {6, false, true, 3, false, "Prev Preset"},   {7, true, true, 3, false, "Presets"},
        {8, false, true, 3, false, "Next Preset"},   {9, false, true, 1, true, "Toggle A/B"},
        {10, false, true, 1, false, "Copy A to B"},  {11, false, true, 1, true, "Toggle A/B"},
        {12, true, true, 1, false, "Preferences"},   {13, true, true, 1, false, "Diagnostics"},
        {14, false, true, 1, false, "Manual"},       {15, true, true, 1, false, "Language"},
        {16, false, true, 1, false, "Settings URL"}, {17, false, false, 1, false, "Zoom"},
        {18, false, false, 1, false, "Zoom"},        {19, true, true, 1, false, "MIDI Learn"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // Ids up to 11 belong to the main bar; the rest belong to the banner.
        auto& button = c.id <= 11 ? main.getButton (c.id) : banner.getButton (c.id);
        button.setState (0, false);
        EXPECT_EQ (button.getNumStates(), 2u);
        EXPECT_EQ (button.cycling, c.cycling);
        EXPECT_EQ (takesClicks (button), c.clickableAtRest);
        EXPECT_EQ (button.getPainter().mover.writerData.shape, c.shape);
        EXPECT_EQ (button.getPainter().mover.writerData.outline, c.outline);
        EXPECT_FALSE (button.getWantsKeyboardFocus());
        EXPECT_EQ (button.getStoredTooltip(), String (c.tooltip));
    }

    // The learn button's highlight is slow and starts at its end.
    auto& highlight = banner.getButton (19).getPainter().animations.at (1);
    highlight.start();
    EXPECT_EQ (highlight.getValue(), 1.0f);
    // Starting at 1 with an increment of 1/60, the highlight needs 60 steps to cover its full
    // range.
    EXPECT_FLOAT_EQ (highlight.getIncrement(), 1.0f / 60.0f);
}

TEST_F (KVXToolbarTest, MenuButtonsLightOnClickAndResetTogether)
{
    KVXBannerToolbar banner;

    struct Case
    {
        int id;
        unsigned int afterClick, afterReset;
    };
    // Clicking lights the cycling menu buttons (12, 13, 15 and 19), while 14 and 16 stay at 0.
    // resetMenuButtons then returns all of them to 0.
    const Case cases[] = {{12, 1, 0}, {13, 1, 0}, {14, 0, 0}, {15, 1, 0}, {16, 0, 0}, {19, 1, 0}};

    for (const auto& c : cases)
        leftClick (banner.getButton (c.id));

    for (const auto& c : cases)
        EXPECT_EQ (banner.getButton (c.id).getState(), c.afterClick) << c.id;

    banner.resetMenuButtons();

    for (const auto& c : cases)
        EXPECT_EQ (banner.getButton (c.id).getState(), c.afterReset) << c.id;
}

TEST_F (KVXToolbarTest, ZoomButtonsFollowTheScale)
{
    struct Case
    {
        int scale;
        bool inOn, outOn;
        const char *inTip, *outTip;
    };
    // Base 492 wide, allowed from 100 to 2000 points: every step fits.
    const Case cases[] = {
        {100, true, true, "Zoom: 1.2x", "Zoom: 0.8x"},
        {200, false, true, "Zoom: 2.0x", "Zoom: 1.4x"},
        {80, true, false, "Zoom: 1.0x", "Zoom: 0.8x"},
        {140, true, true, "Zoom: 2.0x", "Zoom: 1.2x"},
    };

    KVXBannerToolbar banner;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        // Arguments: the current scale, then 100, 2000 and 492 as described in the comment above
        // the cases.
        banner.updateZoomButtons (c.scale, 100, 2000, 492);
        auto& zoomIn = banner.getButton (17);
        auto& zoomOut = banner.getButton (18);
        EXPECT_EQ (zoomIn.getState(), c.inOn ? 1u : 0u);
        EXPECT_EQ (zoomOut.getState(), c.outOn ? 1u : 0u);
        // A dim zoom button is deaf: JUCE sends it no clicks.
        EXPECT_EQ (takesClicks (zoomIn), c.inOn);
        EXPECT_EQ (takesClicks (zoomOut), c.outOn);
        EXPECT_EQ (zoomIn.getStoredTooltip(), String (c.inTip));
        EXPECT_EQ (zoomOut.getStoredTooltip(), String (c.outTip));
    }
}

TEST_F (KVXToolbarTest, EveryGlyphTheBarsDrawIsInItsFont)
{
    struct Case
    {
        int fontId;
        std::vector<juce_wchar> characters;
    };
    // Font 3 must hold every listed code point, including plain A and B; font 6 must hold A and D.
    const Case cases[] = {
        {3,
         {0xE104, 0xE110, 0xE111, 0xE118, 0xE11B, 0xE11C, 0xE11D, 0xE11E, 0xE120, 0xE207, 0xE208, 0xE23A, 0xE23B,
          0xE80A, 0xE80B, 'A', 'B'}},
        {6, {'A', 'D'}},
    };

    for (const auto& c : cases)
    {
        const auto typeface = KVXFont::getTypeface (c.fontId);
        ASSERT_NE (typeface, nullptr) << c.fontId;
        for (const auto character : c.characters)
            EXPECT_NE (typeface->unicharToGlyph (static_cast<corvane::sk::SkUnichar> (character)), 0)
                << "font " << c.fontId << ", U+" << String::toHexString (static_cast<int> (character));
    }
}

TEST_F (KVXToolbarTest, GlyphsTakeTheForegroundOfTheNewTheme)
{
    KVXMainToolbar main (false);
    main.setBounds (0, 336, 430, 30);
    main.setPresetModified (false);
    main.setPresetName ("Mastering", false);
    auto& lookAndFeel = *main.scaffold->lookAndFeel;
    // Saved so the theme can be put back at the end of the test.
    const int savedTheme = lookAndFeel.getTheme();

    // Switches away from the dark theme and back again, so the return to the dark theme is checked
    // too.
    for (const int theme : {KVXLookAndFeel::darkTheme, 2, KVXLookAndFeel::darkTheme})
    {
        SCOPED_TRACE (theme);
        lookAndFeel.setTheme (theme);
        // The name's content is taken before the change, so the change can be shown to redraw it.
        const auto* nameBefore = main.getButton (7).getPainter().content.load().get();
        main.sendLookAndFeelChange();

        const uint32_t foreground = lookAndFeel.getPalette().find (KVXLookAndFeel::textColour)->load();
        // The text colour is forced opaque and premultiplied, the form the raster's pixels take.
        const Rgba expected = Rgba::premul (foreground | 0xFF000000u);

        for (const int id : {6, 8})
        {
            SCOPED_TRACE (id);
            const auto glyph = mostOpaquePixel (main.getButton (id));
            ASSERT_GT (glyph.a, 200) << "the glyph's core is opaque";
            // Anti-aliased edges aside, the core pixel is the new foreground at its coverage.
            EXPECT_NEAR (glyph.r, expected.r * glyph.a / 255, 2);
            EXPECT_NEAR (glyph.g, expected.g * glyph.a / 255, 2);
            EXPECT_NEAR (glyph.b, expected.b * glyph.a / 255, 2);
        }

        // The A/B group keeps its state and the name is drawn again in the new colour.
        EXPECT_EQ (main.getButton (9).getState(), 1u);
        EXPECT_EQ (main.getButton (11).getState(), 0u);
        EXPECT_EQ (main.getShownPresetName(), "Mastering");
        EXPECT_NE (main.getButton (7).getPainter().content.load().get(), nameBefore);
    }

    lookAndFeel.setTheme (savedTheme);
}

TEST_F (KVXToolbarTest, UnavailableButtonsDrawTheirGlyphFaint)
{
    KVXMainToolbar main (false);
    KVXBannerToolbar banner;
    main.setBounds (0, 336, 430, 30);
    banner.setBounds (0, 366, 430, 22);

    struct Case
    {
        int id;
        int faint, bright; // glyph alpha unavailable (state 0) and available (state 1)
    };
    // faint and bright are the glyph alphas expected in state 0 and state 1.
    const Case cases[] = {{4, 0x59, 0xFF}, {5, 0x59, 0xFF}, {17, 0x3F, 0xF2}, {18, 0x3F, 0xF2}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& button = c.id <= 11 ? main.getButton (c.id) : banner.getButton (c.id);
        button.setState (1, false);
        const int bright = mostOpaquePixel (button).a;
        button.setState (0, false);
        const int faint = mostOpaquePixel (button).a;

        // The same glyph covers the same pixels: only the colour's alpha tells the states apart.
        EXPECT_NEAR (bright, c.bright, 4) << "a thin glyph's core is nearly covered";
        // Example: if the bright core measures 250 with table values 0x59 and 0xFF, the faint core
        // must be within 2 of 250 * 89 / 255 = 87.
        EXPECT_NEAR (faint, bright * c.faint / c.bright, 2);
    }
}
