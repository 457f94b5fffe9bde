/*
 * Checks KVXGenericForm, a container that lays out a list of shared row components and steers Tab
 * focus through them. Rows are built by makeRows from plain Row descriptions and handed over with
 * setFields; the form is then sized and laid out. The layout tests read each row's position
 * through its transform, because the expected placement leaves each row's own bounds untouched.
 * The focus tests ask the form's keyboard focus traverser for the neighbour of a row, or of a
 * component outside the form, and expect wrapping, skipping and a null result when nothing can
 * take focus.
 */
#include "editor/EditorUITestSupport.h"
#include "framework/editor/dialogs/KVXGenericForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace corvane_editor_test;

// One row's setup. The defaults give a focusable, enabled row in the normal flow, so the cases
// only spell out what differs.
struct Row
{
    juce::Rectangle<int> bounds;
    bool floating = false;
    bool wantsFocus = true;
    bool enabled = true;
};

std::vector<std::shared_ptr<juce::Component>> makeRows (const std::vector<Row>& rows)
{
    std::vector<std::shared_ptr<juce::Component>> made;

    for (const auto& row : rows)
    {
        auto component = std::make_shared<juce::Component>();
        component->setBounds (row.bounds);
        component->setWantsKeyboardFocus (row.wantsFocus);
        component->setEnabled (row.enabled);

        // Floating rows are marked through the component's property set, which is the only marker
        // these tests give the form.
        if (row.floating)
            component->getProperties().set ("floating", true);

        made.push_back (std::move (component));
    }

    return made;
}

// Where a row shows: its bounds moved by the form's transform.
juce::Point<int> placed (const juce::Component& row)
{
    return row.getBounds().toFloat().transformedBy (row.getTransform()).getPosition().roundToInt();
}

class KVXGenericFormTest : public EditorUITest
{
};

TEST_F (KVXGenericFormTest, RowsAreCentredAtTheGoldenSection)
{
    struct Case
    {
        const char* label;
        int width, height;
        bool golden;
        std::vector<Row> rows;
        std::vector<juce::Point<int>> expected;
    };

    // Worked case "one row": dx = (400 − 200) / 2 = 100 and dy = nearest (260 × 0.382) = 99.
    // Without the golden offset dy is 0. A zero width or height leaves every row where its own
    // bounds put it, here at (3, 4).
    const Case cases[] = {
        {"one row", 400, 300, true, {{{0, 0, 200, 40}}}, {{100, 99}}},
        {"one row at the top", 400, 300, false, {{{0, 0, 200, 40}}}, {{100, 0}}},
        // C = 200, Y = 78: dx = 100, dy = nearest (222 × 0.382) = 85; the second slot is 110 wide.
        {"two rows with margins", 400, 300, true, {{{0, 0, 200, 40}}, {{10, 8, 100, 30}}}, {{100, 85}, {155, 133}}},
        // The floating row neither widens the column nor takes height: it sits 28 above the
        // first row's bottom, right of it.
        {"a floating row beside the one before",
         400,
         300,
         true,
         {{{0, 0, 200, 40}}, {{230, -28, 30, 24}, true}},
         {{100, 99}, {300, 111}}},
        {"a form without width leaves the rows alone", 0, 300, true, {{{3, 4, 200, 40}}}, {{3, 4}}},
        {"a form without height leaves the rows alone", 400, 0, true, {{{3, 4, 200, 40}}}, {{3, 4}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        juce::KVXGenericForm form;
        form.goldenSectionOffset = c.golden;
        auto rows = makeRows (c.rows);
        form.setFields (rows);
        form.setSize (c.width, c.height);
        form.resized();

        for (size_t i = 0; i < rows.size(); ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_EQ (placed (*rows[i]), c.expected[i]);
            EXPECT_EQ (rows[i]->getBounds(), c.rows[i].bounds) << "bounds are never changed";
        }
    }
}

TEST_F (KVXGenericFormTest, NullRowsAreSkipped)
{
    juce::KVXGenericForm form;
    auto rows = makeRows ({{{0, 0, 100, 20}}});
    // The null entry goes first, so the test checks two things: a leading null does not become a
    // child, and it does not stop the real row after it from being added and shown.
    rows.insert (rows.begin(), nullptr);
    form.setFields (rows);
    EXPECT_EQ (form.getNumChildComponents(), 1);
    EXPECT_TRUE (rows[1]->isVisible());
}

TEST_F (KVXGenericFormTest, TabWalksTheFocusableRowsAndWraps)
{
    struct Case
    {
        const char* label;
        std::vector<Row> rows;
        int from; // -1: a component that is no row
        bool forwards;
        int expected; // -1: none
    };

    const Row focusable{{0, 0, 10, 10}};
    // Row fields are bounds, floating, wantsFocus and enabled in that order. So disabled sets
    // enabled to false, and noFocus sets wantsFocus to false.
    const Row disabled{{0, 0, 10, 10}, false, true, false};
    const Row noFocus{{0, 0, 10, 10}, false, false, true};

    const Case cases[] = {
        {"next", {focusable, focusable, focusable}, 0, true, 1},
        {"previous", {focusable, focusable, focusable}, 2, false, 1},
        {"tab from the last row wraps to the first", {focusable, focusable, focusable}, 2, true, 0},
        {"shift-tab from the first row wraps to the last", {focusable, focusable, focusable}, 0, false, 2},
        {"disabled rows and rows that want no focus are skipped",
         {focusable, disabled, noFocus, focusable},
         0,
         true,
         3},
        {"skipping wraps too", {noFocus, focusable, disabled}, 1, true, 1},
        {"from outside the list: the first row", {noFocus, focusable, focusable}, -1, true, 1},
        {"from outside the list backwards: the last row", {focusable, focusable, noFocus}, -1, false, 1},
        {"nothing focusable: one pass, then none", {noFocus, disabled, noFocus}, 0, true, -1},
        {"nothing focusable backwards: none", {noFocus, disabled}, -1, false, -1},
        {"no rows: none", {}, -1, true, -1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto rows = makeRows (c.rows);
        juce::KVXGenericForm form;
        form.setFields (rows);
        juce::Component outsider;
        auto traverser = form.createKeyboardFocusTraverser();
        // The outsider stands for a component that is no row. From it the traverser must start at
        // the first focusable row going forwards and at the last going backwards.
        auto* from = c.from < 0 ? &outsider : rows[static_cast<size_t> (c.from)].get();
        auto* next = c.forwards ? traverser->getNextComponent (from) : traverser->getPreviousComponent (from);
        EXPECT_EQ (next, c.expected < 0 ? nullptr : rows[static_cast<size_t> (c.expected)].get());
        // The form names no default component in any case, even when a row could take focus.
        EXPECT_EQ (traverser->getDefaultComponent (&form), nullptr);
    }
}
} // namespace
