/*
 * Exercises the preset browser view over a fixture of forty user presets and two factory ones. It
 * covers coalesced list rebuilds after reloads, scrolling to the selection, the per-preset menu,
 * key shortcuts and the header buttons. Each test wraps the view in a Browser that records every
 * modal request and close request it emits. The assertions therefore read those records rather
 * than any dialog.
 */
#include "editor/PresetBrowserTestSupport.h"
#include "framework/editor/presets/KVXPresetView.h"
#include "framework/ui/colour/KVXLookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace corvane_editor_test;
using juce::KeyPress;
using juce::KVXPresetView;

// Forty one-line user presets (u0 .. u39) in one section, then two factory presets.
std::vector<FixtureSection> manyUserPresets()
{
    // The user presets take controller indices 0 to 39, so the factory presets sit at 40 and 41,
    // which the menu and key cases rely on.
    FixtureSection section{"Mine", {}};
    for (int i = 0; i < 40; ++i)
        section.presets.push_back (
            {("User " + juce::String (i)).toStdString(), ("u" + juce::String (i)).toStdString(), ""});
    return {section};
}

const std::vector<FixtureSection> factory{{"Factory", {{"F1", "f1", ""}, {"F2", "f2", ""}}}};

class KVXPresetViewTest : public EditorUITest
{
protected:
    // Passes itself as the receiver of both connections; its lambdas capture this and write into
    // the two recording members.
    struct Browser : KVXSignals::Trackable
    {
        explicit Browser (PresetFixture& fixture) : view (fixture.harness.controller)
        {
            // The width of 430 also fixes the right-hand header button at x = 430 - 22.
            view.setBounds (0, 0, 430, 336);
            view.openModal.connect ([this] (juce::KVXModalViewer::ModalSettings s) { requests.push_back (s); }, this);
            view.closeRequested.connect ([this] { ++closes; }, this);
        }

        KVXPresetView view;
        std::vector<juce::KVXModalViewer::ModalSettings> requests;
        int closes = 0;
    };
};

TEST_F (KVXPresetViewTest, TwoReloadsRebuildTheListOnce)
{
    PresetFixture fixture (manyUserPresets(), factory, "u0");
    Browser browser (fixture);
    std::vector<const void*> lists{browser.view.getList().get()};
    KVXSignals::Trackable receiver;
    // A second listener on the reload signal, so the view is not its only receiver.
    fixture.controller().presetsReloaded.connect ([] {}, &receiver);

    fixture.controller().loadAllPresets();
    fixture.controller().loadAllPresets();
    // The rebuild is deferred to the message loop, so right after the reloads the old list is
    // still in place.
    EXPECT_EQ (browser.view.getList().get(), lists[0]) << "nothing rebuilt before the message loop runs";

    // A marker posted after both reloads: once it ran, every rebuild they asked for ran too.
    bool markerRan = false;
    juce::MessageManager::callAsync ([&] { markerRan = true; });
    ASSERT_TRUE (pumpUntil ([&] { return markerRan; }));
    EXPECT_NE (browser.view.getList().get(), lists[0]);
    lists.push_back (browser.view.getList().get());
    // A second marker, pumped after the first rebuild, shows no further rebuild was still queued.
    markerRan = false;
    juce::MessageManager::callAsync ([&] { markerRan = true; });
    ASSERT_TRUE (pumpUntil ([&] { return markerRan; }));
    EXPECT_EQ (browser.view.getList().get(), lists[1]) << "one rebuild for both reloads";
}

TEST_F (KVXPresetViewTest, SelectionScrollsToTheNearestEdge)
{
    PresetFixture fixture (manyUserPresets(), factory, "u0");
    Browser browser (fixture);
    auto& viewport = browser.view.getViewport();

    struct Case
    {
        const char* label;
        unsigned select;
        int edge; // 1 bottom, -1 top, 0 the view does not move
    };

    // The cases share one viewport and run in order. Row 30 starts out of view; after scrolling to
    // it, row 3 lies above. Once row 3 is at the top, row 5 falls inside the visible area.
    const Case cases[] = {
        {"below the visible area: its bottom meets the bottom edge", 30, 1},
        {"above: its top meets the top edge", 3, -1},
        {"visible: nothing moves", 5, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto before = viewport.getViewArea();
        fixture.controller().applyPreset (c.select, false, false);
        const auto list = browser.view.getList();
        const auto& section = *list->getSections()[0];
        const auto& row = *section.getRows()[c.select];
        // The row's y is relative to its section and the section's y to the list, so their sum is
        // in the list coordinates that the view area uses.
        const int top = section.getY() + row.getY();
        const auto area = viewport.getViewArea();

        if (c.edge > 0)
            EXPECT_EQ (area.getBottom(), top + row.getHeight());
        else if (c.edge < 0)
            EXPECT_EQ (area.getY(), top);
        else
            EXPECT_EQ (area, before);
    }
}

TEST_F (KVXPresetViewTest, MenuOffersEditingOnlyForUserPresets)
{
    PresetFixture fixture (manyUserPresets(), factory, "u0");
    Browser browser (fixture);

    struct Case
    {
        const char* label;
        unsigned index;
        std::vector<std::string> items;
    };

    const Case cases[] = {
        {"user preset", 0, {"Make Default", "Edit", "Update", "Delete"}},
        {"factory preset", 40, {"Make Default"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto menu = browser.view.makePresetMenu (c.index);
        std::vector<std::string> items;
        int headers = 0;

        // Custom-component items are counted as headers and the rest as plain items, so each menu
        // must have exactly one header plus the expected texts in order.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            if (it.getItem().customComponent != nullptr)
                ++headers;
            else
                items.push_back (it.getItem().text.toStdString());
        }

        EXPECT_EQ (headers, 1);
        EXPECT_EQ (items, c.items);
    }

    // Choosing "Delete" only asks for the dialog; the file stays as it was.
    const auto before = fileBytes (fixture.userFile);
    // Result 4 is the menu's Delete choice. The request carries the dialog kind in values[0] and
    // the preset uuid in values[3].
    KVXPresetView::presetMenuFinished (4, &browser.view, "u2");
    ASSERT_EQ (browser.requests.size(), 1u);
    EXPECT_EQ (static_cast<int> (browser.requests[0].values[0]), KVXPresetView::deleteDialog);
    EXPECT_EQ (browser.requests[0].values[3].toString(), "u2");
    EXPECT_EQ (fileBytes (fixture.userFile), before);

    // "Make Default" for a preset that went away leaves the favourite alone.
    KVXPresetView::presetMenuFinished (1, &browser.view, "gone");
    EXPECT_EQ (fixture.controller().favoriteIndex, 0u);
}

TEST_F (KVXPresetViewTest, KeysAskForTheirRequests)
{
    struct Case
    {
        const char* label;
        unsigned selected;
        KeyPress key;
        bool handled;
        int kind; // the requested dialog; -1 none
        bool closes;
    };

    // Index 40 is the first factory preset. Save still opens from it, but edit does not, and that
    // key returns false without a request.
    const Case cases[] = {
        {"Escape closes", 0, KeyPress (KeyPress::escapeKey), true, -1, true},
        {"n: save", 40, KeyPress ('n', {}, 'n'), true, KVXPresetView::saveDialog, false},
        {"e: edit", 1, KeyPress ('e', {}, 'e'), true, KVXPresetView::editDialog, false},
        {"u: update", 1, KeyPress ('u', {}, 'u'), true, KVXPresetView::updateDialog, false},
        {"Delete: delete", 1, KeyPress (KeyPress::deleteKey), true, KVXPresetView::deleteDialog, false},
        {"Backspace: delete", 1, KeyPress (KeyPress::backspaceKey), true, KVXPresetView::deleteDialog, false},
        {"e on a factory preset passes on", 40, KeyPress ('e', {}, 'e'), false, -1, false},
        {"another key passes on", 1, KeyPress ('x', {}, 'x'), false, -1, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // A fresh fixture and browser per case start the counters at zero. The selection is
        // applied before the view is built.
        PresetFixture fixture (manyUserPresets(), factory, "u0");
        fixture.controller().applyPreset (c.selected, false, false);
        Browser browser (fixture);

        EXPECT_EQ (browser.view.keyPressed (c.key), c.handled);
        EXPECT_EQ (browser.closes, c.closes ? 1 : 0);
        ASSERT_EQ (browser.requests.size(), c.kind < 0 ? 0u : 1u);

        if (c.kind >= 0)
        {
            auto request = browser.requests[0];
            EXPECT_TRUE (request.dismissible);
            EXPECT_EQ (static_cast<int> (request.values[0]), c.kind);
            // The save request is not checked for a uuid. The other dialogs must name the preset
            // the controller last recorded.
            if (c.kind != KVXPresetView::saveDialog)
            {
                EXPECT_EQ (request.values[3].toString(), fixture.controller().getLastPresetUuid());
            }
        }
    }

    // f: the last recorded preset becomes the favourite.
    PresetFixture fixture (manyUserPresets(), factory, "u0");
    // Applying index 2 records u2 as the last preset, which f then makes the favourite.
    fixture.controller().applyPreset (2, false, false);
    Browser browser (fixture);
    EXPECT_TRUE (browser.view.keyPressed (KeyPress ('f', {}, 'f')));
    EXPECT_EQ (fixture.controller().favoriteIndex, 2u);
}

TEST_F (KVXPresetViewTest, HeaderButtonsSitInTheStripAndFollowTheTheme)
{
    PresetFixture fixture (manyUserPresets(), factory, "u0");
    Browser browser (fixture);
    const auto& buttons = browser.view.getHeaderButtons();
    // The first two 20-point buttons sit 2 points in with a 4-point gap (2 + 20 + 4 = 26). The
    // third sits 2 points from the right edge (430 - 22 = 408).
    EXPECT_EQ (buttons[0].button->getBounds(), juce::Rectangle<int> (2, 2, 20, 20));
    EXPECT_EQ (buttons[1].button->getBounds(), juce::Rectangle<int> (26, 2, 20, 20));
    EXPECT_EQ (buttons[2].button->getBounds(), juce::Rectangle<int> (430 - 22, 2, 20, 20));

    auto& lookAndFeel = *browser.view.scaffold->lookAndFeel;
    // Reads the text colour of the first run in the button painter's current content.
    const auto colourOf = [] (juce::KVXTextButton& button)
    { return button.getPainter().content.load()->text->runs.at (0).font.textColour; };

    for (const int theme : {1, 2})
    {
        SCOPED_TRACE (theme);
        lookAndFeel.setTheme (theme);
        // lookAndFeelChanged is called by hand after setTheme so the buttons take the new
        // palette's text colour before it is compared.
        browser.view.lookAndFeelChanged();
        const uint32_t expected = lookAndFeel.getPalette().find (juce::KVXLookAndFeel::textColour)->load();

        for (const auto& record : buttons)
            EXPECT_EQ (colourOf (*record.button), expected);
    }
}
} // namespace
