#include "editor/PresetBrowserTestSupport.h"
#include "framework/editor/presets/KVXPresetComponent.h"
#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/colour/KVXLookAndFeelWrapper.h"
#include "tools/snapshot/SnapshotRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace corvane_editor_test;
using juce::KeyPress;
using juce::KVXHeaderElement;
using juce::KVXPresetComponent;
using Order = std::vector<std::vector<std::string>>;

const std::vector<FixtureSection> userSections{
    {"Mine", {{"U1", "u1", ""}, {"U2", "u2", ""}, {"U3", "u3", ""}}},
    {"More", {{"V1", "v1", ""}, {"V2", "v2", ""}}},
};
const std::vector<FixtureSection> factorySections{
    {"Factory A", {{"F1", "f1", ""}, {"F2", "f2", ""}}},
    {"Factory B", {{"F3", "f3", ""}}},
};

class KVXPresetListTest : public EditorUITest
{
protected:
    // A list at 300 points over the fixture files, laid out; u1 is the favourite and selected.
    std::unique_ptr<KVXPresetComponent> makeList (PresetFixture& fixture)
    {
        auto list = std::make_unique<KVXPresetComponent> (fixture.harness.controller);
        list->setSize (300, 0);
        list->updateLayout();
        return list;
    }
};

TEST_F (KVXPresetListTest, SectionHeightsFollowTheRowsAndTheExpansion)
{
    const std::string longNote = "a note long enough to wrap over more than one line at this width, and then some more";
    PresetFixture fixture (
        {{"Mine", {{"U1", "u1", ""}, {"U2", "u2", longNote}, {"U3", "u3", ""}}}, {"More", {{"V1", "v1", ""}}}}, {},
        "u1");
    auto& controller = fixture.controller();

    // A section without presets, expanded: the bar, its line and the bottom line.
    juce::KVXPresetSection empty;
    empty.name = "Empty";
    empty.expanded = true;
    empty.firstPreset = static_cast<uint32_t> (controller.presets.size());
    empty.isUser = 1;
    controller.sections.push_back (empty);

    auto list = makeList (fixture);
    const auto& sections = list->getSections();
    ASSERT_EQ (sections.size(), 3u);
    const auto& rows = sections[0]->getRows();
    ASSERT_EQ (rows.size(), 3u);

    // A row is its text's height plus 3; one line each for the names, more for the wrapped note.
    for (const auto& row : rows)
    {
        const auto text = row->getPainter().paragraph.load();
        ASSERT_NE (text, nullptr);
        EXPECT_EQ (row->getHeight(), static_cast<int> (text->getParagraph()->getHeight()) + 3);
    }
    EXPECT_EQ (rows[0]->getHeight(), rows[2]->getHeight());
    EXPECT_GT (rows[1]->getHeight(), rows[0]->getHeight() + 10) << "the note wraps";

    const int rowsHeight = rows[0]->getHeight() + rows[1]->getHeight() + rows[2]->getHeight();
    EXPECT_EQ (sections[0]->getHeight(), 20 + rowsHeight + 2);
    EXPECT_EQ (sections[1]->getHeight(), 21) << "collapsed";
    EXPECT_EQ (sections[2]->getHeight(), 22) << "expanded without presets";
    EXPECT_EQ (sections[1]->getY(), sections[0]->getHeight());
    EXPECT_EQ (sections[2]->getY(), sections[0]->getHeight() + 21);
    EXPECT_EQ (list->getHeight(), sections[0]->getHeight() + 21 + 22);

    // Rows stack from y = 21 without gaps.
    EXPECT_EQ (rows[0]->getY(), 21);
    EXPECT_EQ (rows[1]->getY(), rows[0]->getBottom());
    EXPECT_EQ (rows[2]->getY(), rows[1]->getBottom());
    EXPECT_TRUE (rows[0]->isVisible());
    for (const auto& row : sections[1]->getRows())
        EXPECT_FALSE (row->isVisible());

    // A click on the bar opens the collapsed section and the list grows by its rows.
    leftClick (*sections[1]);
    EXPECT_TRUE (controller.sections[1].expanded);
    EXPECT_EQ (sections[1]->getHeight(), 20 + sections[1]->getRows()[0]->getHeight() + 2);
    EXPECT_TRUE (sections[1]->getRows()[0]->isVisible());
    EXPECT_EQ (list->getHeight(), sections[0]->getHeight() + sections[1]->getHeight() + 22);
}

TEST_F (KVXPresetListTest, DraggingReordersUserPresetsOnlyPastHalfARow)
{
    struct Case
    {
        const char* label;
        unsigned section;
        unsigned row;
        float dy;
        int lineAtRow;   // the drop line shows at this row's top; the row count: at the end; -1 none
        Order fileAfter; // the user file's order after the release
    };

    const Order unchanged{{"u1", "u2", "u3"}, {"v1", "v2"}};
    const Case cases[] = {
        {"first row down past half a row: one place down", 0, 0, 15.0f, 2, {{"u2", "u1", "u3"}, {"v1", "v2"}}},
        {"first row down by less than half: nothing", 0, 0, 8.0f, -1, unchanged},
        {"last row up to the middle of the one before: one place up",
         0,
         2,
         -15.0f,
         1,
         {{"u1", "u3", "u2"}, {"v1", "v2"}}},
        {"first row down to the end: the top passes the last middle, nothing", 0, 0, 100.0f, -1, unchanged},
        {"first row down by two rows: to the end", 0, 0, 36.0f, 3, {{"u2", "u3", "u1"}, {"v1", "v2"}}},
        {"a factory section never moves", 2, 0, 15.0f, -1, unchanged},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        PresetFixture fixture (userSections, factorySections, "u1");
        fixture.controller().sections[2].expanded = true;
        auto list = makeList (fixture);
        auto& section = *list->getSections()[c.section];
        auto& row = *section.getRows()[c.row];
        auto& layer = section.getDragLayer();
        const juce::Point<float> start{5.0f, 5.0f};
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

        row.mouseDown (rowEvent (row, start, start, left, false));
        row.mouseDrag (rowEvent (row, start.translated (0.0f, c.dy), start, left, true));
        // The rows are one text line high each (the fixture's drags are in those units).
        const auto& rows = section.getRows();
        ASSERT_GT (rows[0]->getHeight(), 16);
        ASSERT_LT (rows[0]->getHeight(), 22);
        EXPECT_EQ (layer.painter->showLine.load(), c.lineAtRow >= 0);
        if (c.lineAtRow >= 0)
        {
            const auto at = static_cast<size_t> (c.lineAtRow);
            EXPECT_EQ (layer.painter->lineY.load(),
                       at < rows.size() ? rows[at]->getY() - layer.getY() : layer.getHeight());
        }
        EXPECT_EQ (layer.isVisible(), !section.isReadOnly());

        row.mouseUp (rowEvent (row, start.translated (0.0f, c.dy), start, left, true));
        EXPECT_FALSE (layer.isVisible());
        EXPECT_FALSE (layer.dragging);
        EXPECT_EQ (fileOrder (fixture.userFile), c.fileAfter);
    }
}

TEST_F (KVXPresetListTest, PopupClickOnlyAsksForTheMenu)
{
    // JUCE's popup-menu click: the right button on Linux, with any modifier.
    const juce::ModifierKeys popupClicks[] = {
        juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
        juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::shiftModifier),
    };

    for (const auto mods : popupClicks)
    {
        SCOPED_TRACE (mods.getRawFlags());
        PresetFixture fixture (userSections, factorySections, "u1");
        auto list = makeList (fixture);
        auto& section = *list->getSections()[0];
        KVXSignals::Trackable receiver;
        std::vector<std::string> asked;
        section.presetMenuRequested.connect ([&] (std::string uuid) { asked.push_back (uuid); }, &receiver);

        dragRow (*section.getRows()[1], 30.0f, mods);

        EXPECT_EQ (asked, (std::vector<std::string>{"u2", "u2"})) << "press and drag";
        EXPECT_EQ (*fixture.controller().selectedIndex, 0u) << "nothing applied";
        EXPECT_EQ (fileOrder (fixture.userFile), (Order{{"u1", "u2", "u3"}, {"v1", "v2"}})) << "nothing moved";
    }
}

TEST_F (KVXPresetListTest, PressOnARowWhosePresetIsGoneDoesNothing)
{
    PresetFixture fixture (userSections, factorySections, "u1");
    auto list = makeList (fixture);
    auto& section = *list->getSections()[0];

    // u2 goes from the file and the controller reloads; the list still shows it until its owner
    // rebuilds it.
    writeBytes (fixture.userFile,
                presetFileText ({{"Mine", {{"U1", "u1", ""}, {"U3", "u3", ""}}}, userSections[1]}, "u1"));
    fixture.controller().loadAllPresets();
    const auto before = fileOrder (fixture.userFile);
    const auto selected = fixture.controller().selectedIndex;

    EXPECT_NO_THROW (dragRow (*section.getRows()[1], 30.0f));
    EXPECT_NO_THROW (leftClick (*section.getRows()[1]));
    EXPECT_EQ (fixture.controller().selectedIndex, selected);
    EXPECT_EQ (fileOrder (fixture.userFile), before);
    EXPECT_FALSE (section.getDragLayer().isVisible());

    // Dragging a row that is still there after a reload that shifted the list moves nothing:
    // the position it was dragged from holds another preset now.
    dragRow (*section.getRows()[2], -40.0f);
    EXPECT_EQ (fileOrder (fixture.userFile), before);
}

TEST_F (KVXPresetListTest, ArrowKeysStepThroughTheWholeList)
{
    struct Case
    {
        const char* label;
        unsigned start;
        int key;
        bool handled;
        unsigned selectedAfter;
    };

    // Presets: u1 u2 u3 | v1 v2 | f1 f2 | f3.
    const Case cases[] = {
        {"down", 0, KeyPress::downKey, true, 1},
        {"right acts as down", 0, KeyPress::rightKey, true, 1},
        {"up", 2, KeyPress::upKey, true, 1},
        {"left acts as up", 2, KeyPress::leftKey, true, 1},
        {"down from a section's last preset opens the next section", 2, KeyPress::downKey, true, 3},
        {"up from a section's first preset opens the one before", 5, KeyPress::upKey, true, 4},
        {"up on the first preset: nothing", 0, KeyPress::upKey, false, 0},
        {"down on the last preset: nothing", 7, KeyPress::downKey, false, 7},
        {"another key: nothing", 0, KeyPress::pageDownKey, false, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        PresetFixture fixture (userSections, factorySections, "u1");
        auto& controller = fixture.controller();
        controller.applyPreset (c.start, false, false);

        for (auto& section : controller.sections)
            section.expanded = false;

        auto list = makeList (fixture);
        EXPECT_EQ (list->keyPressed (KeyPress (c.key)), c.handled);
        EXPECT_EQ (*controller.selectedIndex, c.selectedAfter);

        const auto sectionIndex = controller.presets[c.selectedAfter].sectionIndex;
        const auto& section = *list->getSections()[sectionIndex];
        EXPECT_EQ (controller.sections[sectionIndex].expanded, c.handled);

        if (c.handled)
        {
            EXPECT_GT (section.getHeight(), 21) << "the list follows the opened section";
            EXPECT_TRUE (section.getRows()[0]->isVisible());
        }
    }
}

// Pixels of the painters at computed places, from the look-and-feel's own colours.
TEST_F (KVXPresetListTest, RowsShowSelectionBarStarAndDropLine)
{
    PresetFixture fixture (userSections, factorySections, "u1");
    auto& controller = fixture.controller();
    controller.applyPreset (1, false, false); // u2 selected, u1 the favourite
    auto list = makeList (fixture);
    const auto& rows = list->getSections()[0]->getRows();
    auto& lookAndFeel = *rows[0]->scaffold->lookAndFeel;
    const uint32_t selection = lookAndFeel.getPalette().find (juce::KVXLookAndFeel::frameworkColour7)->load();

    struct Case
    {
        const char* label;
        unsigned row;
        bool selected;
        bool star;
    };

    const Case cases[] = {
        {"selected row", 1, true, false},
        {"favourite row", 0, false, true},
        {"plain row", 2, false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto& row = *rows[c.row];
        row.scaffold->bounds = row.getBounds();
        const auto pixels = corvane::snapshot::paintToRaster (row.getPainter(), row.getWidth(), row.getHeight(), 1.0f);
        const int w = row.getWidth();
        const int midY = row.getHeight() / 2;

        // The bar: the selection colour's channels times 0.8333333, opaque.
        const auto bar = pixels.at (1, midY);
        const auto highlight = pixels.at (w - 3, midY);

        if (c.selected)
        {
            const auto scaled = [&] (int shift)
            { return static_cast<uint8_t> (static_cast<float> ((selection >> shift) & 0xFFu) * 0.8333333f); };
            EXPECT_EQ (bar, (corvane::snapshot::Rgba{scaled (16), scaled (8), scaled (0), 255}));
            const auto alpha = static_cast<int> (selection >> 24);
            EXPECT_EQ (static_cast<int> (highlight[3]), alpha);
            EXPECT_NEAR (static_cast<int> (highlight[0]), static_cast<int> ((selection >> 16) & 0xFFu) * alpha / 255,
                         1);
        }
        else
        {
            EXPECT_EQ (bar[3], 0);
            EXPECT_EQ (highlight[3], 0);
        }

        // The star sits in the gutter's box (4, 0)-(28, 20); without it the gutter right of the
        // bar stays clear.
        int inked = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 5; x < 28; ++x)
                if (!c.selected && pixels.at (x, y)[3] > 0)
                    ++inked;

        if (!c.selected)
        {
            EXPECT_EQ (inked > 0, c.star);
        }
    }

    // The drop line: 3 points wide across the layer at lineY.
    auto& layer = list->getSections()[0]->getDragLayer();
    layer.scaffold->bounds = {0, 0, 300, 63};
    layer.painter->lineY.store (21);
    layer.painter->showLine.store (true);
    const auto line = corvane::snapshot::paintToRaster (*layer.painter, 300, 63, 1.0f);
    const uint32_t dropColour = lookAndFeel.getPalette().find (juce::KVXLookAndFeel::frameworkColour1)->load();
    EXPECT_EQ (line.at (150, 21), (corvane::snapshot::Rgba{static_cast<uint8_t> ((dropColour >> 16) & 0xFF),
                                                           static_cast<uint8_t> ((dropColour >> 8) & 0xFF),
                                                           static_cast<uint8_t> (dropColour & 0xFF), 255}));
    EXPECT_EQ (line.at (150, 25)[3], 0);
    EXPECT_EQ (line.at (150, 17)[3], 0);
}
} // namespace

namespace
{
/** WCAG contrast of two opaque colours given as R, G, B. */
double contrastOf (const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    const auto luminance = [] (const std::array<double, 3>& c)
    {
        const auto linear = [] (double v)
        {
            v /= 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear (c[0]) + 0.7152 * linear (c[1]) + 0.0722 * linear (c[2]);
    };
    const auto la = luminance (a), lb = luminance (b);
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}

/** A premultiplied pixel laid over an opaque colour. */
std::array<double, 3> overOpaque (const corvane::snapshot::Rgba& p, uint32_t below)
{
    const double keep = 1.0 - p[3] / 255.0;
    return {p[0] + keep * ((below >> 16) & 0xFF), p[1] + keep * ((below >> 8) & 0xFF), p[2] + keep * (below & 0xFF)};
}
} // namespace

// The names, notes and star of rows read on the list's fill and on the selection in both themes:
// texts at 4.5:1 at least, the star at 3:1. Each figure is the strongest pixel of its ink over
// the row's own fill next to it, painted at twice the size so that stems have solid pixels.
TEST_F (KVXPresetListTest, RowTextsReadOnTheListAndOnTheSelection)
{
    const std::string note (16, 'M');
    PresetFixture fixture ({{"Mine", {{"MMMM", "u1", ""}, {"I", "u2", note}, {"MMMM", "u3", ""}, {"I", "u4", note}}}},
                           {}, "u1");
    auto& controller = fixture.controller();
    auto shared = juce::KVXLookAndFeelWrapper::sharedInstance();

    struct Case
    {
        int theme;
        bool selected;
    };

    for (const auto& c : {Case{2, false}, Case{2, true}, Case{1, false}, Case{1, true}})
    {
        SCOPED_TRACE (std::string (c.theme == 1 ? "dark" : "light") + (c.selected ? ", selected" : ", plain"));
        shared->setTheme (c.theme);
        // Rows 0 and 1 (the favourite and a noted one) are selected in turn, rows 2 and 3 never.
        const unsigned nameRow = c.selected ? 0 : 2, noteRow = c.selected ? 1 : 3;
        auto list = makeList (fixture);
        const auto& rows = list->getSections()[0]->getRows();
        const uint32_t listFill =
            shared->getPalette().find (juce::KVXLookAndFeel::frameworkColour8)->load() | 0xFF000000u;

        const auto measure = [&] (unsigned index, int fromX, int toX)
        {
            controller.applyPreset (c.selected ? index : 0u, false, false);
            auto& row = *rows[index];
            row.layoutForWidth (300);
            row.scaffold->bounds = row.getBounds();
            const auto pixels =
                corvane::snapshot::paintToRaster (row.getPainter(), row.getWidth(), row.getHeight(), 2.0f);
            const auto fill = overOpaque (pixels.at (2 * row.getWidth() - 6, row.getHeight()), listFill);
            double best = 1.0;
            for (int y = 0; y < 2 * row.getHeight(); ++y)
                for (int x = 2 * fromX; x < 2 * toX; ++x)
                    best = std::max (best, contrastOf (overOpaque (pixels.at (x, y), listFill), fill));
            return best;
        };

        EXPECT_GE (measure (nameRow, 28, 120), 4.5) << "name";
        EXPECT_GE (measure (noteRow, 60, 220), 4.5) << "note";
        if (c.selected)
        {
            EXPECT_GE (measure (nameRow, 5, 27), 3.0) << "star";
        }
    }

    shared->setTheme (2);
}
