// The task-button column: its buttons by id, their behaviour, and their placement as the column
// moves.

#include "framework/editor/toolbars/KVXTaskButtons.h"
#include "framework/editor/toolbars/KVXToolbar.h"

#include "editor/EditorUITestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace juce;
using namespace corvane_editor_test;

namespace
{
using KVXTaskButtonsTest = EditorUITest;
}

// Three buttons are checked: id 0 cycles between two states, while ids 2 and 3 have a single state
// and show the pointing-hand cursor. None takes keyboard focus or draws a shadow.
TEST_F (KVXTaskButtonsTest, ButtonsByIdWithTheirBehaviour)
{
    KVXTaskButtons tasks;

    struct Case
    {
        int id;
        unsigned int states;
        bool cycling, pointingHand;
        const char* tooltip;
    };
    const Case cases[] = {
        {0, 2, true, false, "Advanced Controls"},
        {2, 1, false, true, "Show Plugin Options"},
        {3, 1, false, true, "Get Current Settings"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& button = tasks.getButton (c.id);
        EXPECT_EQ (button.getNumStates(), c.states);
        EXPECT_EQ (button.cycling, c.cycling);
        EXPECT_EQ (button.pointingHandCursor, c.pointingHand);
        EXPECT_FALSE (button.getWantsKeyboardFocus());
        EXPECT_FALSE (button.getPainter().mover.writerData.shadow);
        EXPECT_EQ (button.getStoredTooltip(), String (c.tooltip));
        EXPECT_TRUE (takesClicks (button));
    }

    // The column itself lets clicks pass through, so only its buttons receive them.
    EXPECT_FALSE (takesClicks (tasks)) << "the column passes clicks to its buttons only";

    struct NameCase
    {
        int id;
        const char* name;
    };
    // getButtonName returns an empty string for ids 1 and 4 and a name for id 20.
    for (const auto& c : {NameCase{20, "Prerelease Version"}, NameCase{1, ""}, NameCase{4, ""}})
        EXPECT_EQ (KVXTaskButtons::getButtonName (static_cast<KVTaskButtonId> (c.id)), c.name) << c.id;
}

TEST_F (KVXTaskButtonsTest, AddingAnIdAgainKeepsOneButton)
{
    KVXTaskButtons tasks;
    auto* first = &tasks.getButton (0);
    tasks.addTaskButton (0);
    // Adding id 0 again leaves the existing button in place, keeps the count at three and adds no
    // child.
    EXPECT_EQ (&tasks.getButton (0), first);
    EXPECT_EQ (tasks.buttons.size(), 3u);
    EXPECT_EQ (tasks.getNumChildComponents(), 3);

    // Ids 1, 20 and 4000 are rejected with std::out_of_range. This includes id 20, even though it
    // has a name.
    for (const int missing : {1, 20, 4000})
        EXPECT_THROW (tasks.addTaskButton (missing), std::out_of_range) << missing;
}

TEST_F (KVXTaskButtonsTest, ClicksReportStateAndId)
{
    struct Case
    {
        int id;
        std::vector<unsigned int> states; // reported by three clicks
    };
    // Id 0 reports 1, 0, 1 across three clicks, that is, its state after each click cycles it. The
    // single-state buttons report 0 every time.
    const Case cases[] = {{0, {1, 0, 1}}, {2, {0, 0, 0}}, {3, {0, 0, 0}}};

    KVXTaskButtons tasks;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        std::vector<unsigned int> states;
        KVXSignals::Trackable receiver; // cuts the connection at the end of the case
        auto& button = tasks.getButton (c.id);
        button.clickSignal.connect (
            [&states, &c] (unsigned int state, unsigned int id)
            {
                // Each report also carries the clicked button's own id.
                EXPECT_EQ (id, static_cast<unsigned int> (c.id));
                states.push_back (state);
            },
            &receiver);

        for (int click = 0; click < 3; ++click)
            leftClick (button);

        EXPECT_EQ (states, c.states);
    }
}

TEST_F (KVXTaskButtonsTest, ButtonsKeepTheirEditorXAndFollowTheColumnDown)
{
    struct Case
    {
        const char* what;
        Point<int> column;
        Point<int> shift; // of every button in the editor
    };
    // Buttons keep the table's x wherever the column sits horizontally, and shift only by the
    // column's y. At (430, 25), for example, every button is 25 lower than its table rectangle,
    // while at (470, 0) none moves.
    const Case cases[] = {
        {"where the editor puts it", {430, 0}, {0, 0}},
        {"moved right", {470, 0}, {0, 0}},
        {"moved down", {430, 25}, {0, 25}},
        {"moved left and down", {400, 9}, {0, 9}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Component editor;
        editor.setSize (732, 388);
        KVXTaskButtons tasks;
        editor.addAndMakeVisible (tasks);
        // The column first gets its editor bounds, then only its top-left corner is moved.
        tasks.setBounds (430, 0, 62, 388);
        tasks.setTopLeftPosition (c.column);

        for (const auto& [id, button] : tasks.buttons)
        {
            SCOPED_TRACE (id);
            const auto& spec = KVXToolbar::buttonTable().at (id);
            const Rectangle<int> table (static_cast<int> (spec.x), static_cast<int> (spec.y),
                                        static_cast<int> (spec.width), static_cast<int> (spec.height));
            // Converts from the column's coordinates to the editor's before comparing with the
            // table.
            EXPECT_EQ (editor.getLocalArea (&tasks, button->getBounds()), table + c.shift);
        }
    }
}
