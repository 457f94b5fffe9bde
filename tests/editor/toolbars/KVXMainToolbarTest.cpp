// The main toolbar's display: the preset name and its modified style (the italic look comes after
// a quiet 300 ms, driven by the message loop), undo/redo availability and the A/B state.

#include "framework/editor/toolbars/KVXMainToolbar.h"

#include "editor/EditorUITestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace juce;
using namespace corvane_editor_test;

namespace
{
using KVXMainToolbarTest = EditorUITest;

/** Counts the name drawings the preset-name button receives. */
struct NameWatch
{
    explicit NameWatch (KVXMainToolbar& t) : toolbar (t), last (content()) {}

    // Button 7 shows the preset name. Its painter's content is loaded and compared by raw pointer,
    // so every new drawing appears as a different pointer.
    const KVXTextButton::ButtonData* content() const { return toolbar.getButton (7).getPainter().content.load().get(); }

    /** Takes a new drawing into the count; true when there was one. */
    bool poll()
    {
        // Compares against the last pointer seen, so polling again without a redraw returns false.
        if (content() == last)
            return false;
        last = content();
        ++updates;
        return true;
    }

    KVXMainToolbar& toolbar;
    // Starts at the content present when the watch is built, so drawings made before that are not
    // counted.
    const KVXTextButton::ButtonData* last;
    int updates = 0;
};

/** A toolbar showing `name` in the regular style. */
struct ShownToolbar
{
    ShownToolbar()
    {
        // The flag is set first and then the name with force false, which leaves the regular style
        // on display before a test begins.
        toolbar.setPresetModified (false);
        toolbar.setPresetName ("Mastering", false);
    }
    KVXMainToolbar toolbar{false};
};
} // namespace

// The name appears only after both the name and the modified flag have arrived, whichever comes
// first. The first display takes the flag immediately instead of waiting.
TEST_F (KVXMainToolbarTest, NameShowsOnlyOnceNameAndFlagArrived)
{
    struct Case
    {
        const char* what;
        bool modifiedFirst;
    };
    const Case cases[] = {{"flag, then name", true}, {"name, then flag", false}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KVXMainToolbar toolbar (false);
        NameWatch watch (toolbar);

        if (c.modifiedFirst)
            toolbar.setPresetModified (true);
        else
            toolbar.setPresetName ("Gentle", false);

        // With only one of the two set, no drawing is made and the shown name stays empty.
        EXPECT_FALSE (watch.poll()) << "half of the display shows nothing";
        EXPECT_EQ (toolbar.getShownPresetName(), "");

        if (c.modifiedFirst)
            toolbar.setPresetName ("Gentle", false);
        else
            EXPECT_NO_THROW (toolbar.setPresetModified (true));

        EXPECT_TRUE (watch.poll());
        EXPECT_EQ (toolbar.getShownPresetName(), "Gentle");
        EXPECT_TRUE (toolbar.getShownModified()) << "the first display takes the flag at once";
    }
}

TEST_F (KVXMainToolbarTest, UpdatingWithoutNameOrFlagThrows)
{
    KVXMainToolbar toolbar (false);
    // updatePresetName throws std::runtime_error while neither the name nor the flag has arrived.
    EXPECT_THROW (toolbar.updatePresetName (false), std::runtime_error);
    // A theme change at that time has nothing to redraw and must not throw out of JUCE's callback.
    EXPECT_NO_THROW (toolbar.sendLookAndFeelChange());
}

TEST_F (KVXMainToolbarTest, ModifiedStyleWaitsForAQuietMoment)
{
    struct Case
    {
        const char* what;
        std::vector<bool> flags; // handed in back to back, on a regular name
        bool endsModified;
        // immediateUpdates counts drawings seen straight after the calls; laterUpdates counts
        // drawings seen after the quiet period.
        int immediateUpdates, laterUpdates;
    };
    // A trailing false before the quiet period ends leaves no italic drawing at all. Repeated or
    // interrupted trues still give a single later drawing. For example, "true, false, true" ends
    // italic with one drawing, and "true, true" also gives just one.
    const Case cases[] = {
        {"true", {true}, true, 0, 1},
        {"true, false, true", {true, false, true}, true, 0, 1},
        {"true, false", {true, false}, false, 0, 0},
        {"true, true", {true, true}, true, 0, 1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ShownToolbar shown;
        auto& toolbar = shown.toolbar;
        NameWatch watch (toolbar);

        for (const bool flag : c.flags)
            toolbar.setPresetModified (flag);

        // Drains every drawing made right away, so watch.updates counts them all.
        while (watch.poll())
        {
        }
        EXPECT_EQ (watch.updates, c.immediateUpdates);
        // Straight after the calls, no case shows the modified style yet.
        EXPECT_FALSE (toolbar.getShownModified());

        if (c.laterUpdates > 0)
        {
            // The italic look needs the message loop to run, so it is pumped until the shown flag
            // turns true.
            ASSERT_TRUE (pumpUntil ([&] { return toolbar.getShownModified(); })) << "the italic look never came";
        }

        // Whatever was pending has run by now: one more quiet period adds nothing.
        pumpUntil ([] { return false; }, 600);
        watch.poll();
        EXPECT_EQ (watch.updates, c.immediateUpdates + c.laterUpdates);
        EXPECT_EQ (toolbar.getShownModified(), c.endsModified);
    }
}

// Unlike the italic look, the return to the regular style is drawn immediately, with no quiet
// period.
TEST_F (KVXMainToolbarTest, ReturnToStoredValuesShowsAtOnce)
{
    ShownToolbar shown;
    auto& toolbar = shown.toolbar;
    toolbar.setPresetModified (true);
    ASSERT_TRUE (pumpUntil ([&] { return toolbar.getShownModified(); }));

    NameWatch watch (toolbar);
    toolbar.setPresetModified (false);
    EXPECT_TRUE (watch.poll());
    EXPECT_FALSE (toolbar.getShownModified());
}

TEST_F (KVXMainToolbarTest, NewNamesShowAtOnceAndTheSameNameOnlyWhenForced)
{
    struct Case
    {
        const char* name;
        bool force;
        bool redrawn, animated;
    };
    // The cases run in order on one toolbar. The same name unforced is not redrawn; forcing it
    // redraws and animates; a new name redraws without animating; and repeating that new name does
    // nothing.
    const Case cases[] = {
        {"Mastering", false, false, false},
        {"Mastering", true, true, true},
        {"Loud", false, true, false},
        {"Loud", false, false, false},
    };

    ShownToolbar shown;
    auto& toolbar = shown.toolbar;
    toolbar.setPresetModified (true);
    ASSERT_TRUE (pumpUntil ([&] { return toolbar.getShownModified(); }));
    NameWatch watch (toolbar);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.name << (c.force ? ", forced" : ""));
        // Animation 0 of the name painter is stopped (for at most four frames) before each call.
        // isRunning afterwards then reflects only this case's call.
        auto& change = toolbar.getButton (7).getPainter().animations.at (0);
        for (int frame = 0; frame < 4 && change.isRunning(); ++frame)
        {
            change.requestStop();
            change.advance();
        }
        ASSERT_FALSE (change.isRunning());

        toolbar.setPresetName (c.name, c.force);
        EXPECT_EQ (watch.poll(), c.redrawn);
        EXPECT_EQ (change.isRunning(), c.animated);
        EXPECT_EQ (toolbar.getShownPresetName(), c.name);
        // A name change keeps the modified flag that was shown before it.
        EXPECT_TRUE (toolbar.getShownModified());
    }
}

// In both button states the name is laid out on one line at most 236 wide. A name is cut exactly
// when its intrinsic width exceeds 236.
TEST_F (KVXMainToolbarTest, NameFitsItsButtonLessTwentyPoints)
{
    struct Case
    {
        const char* name;
        bool cut;
    };
    const Case cases[] = {
        {"Short", false},
        {"A very long preset name that no toolbar button of two hundred and fifty-six points can hold", true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXMainToolbar toolbar (false);
        toolbar.setPresetModified (false);
        toolbar.setPresetName (c.name, false);

        auto& button = toolbar.getButton (7);
        for (unsigned int state = 0; state < 2; ++state)
        {
            button.setState (state, false);
            const auto content = button.getPainter().content.load();
            ASSERT_NE (content, nullptr);
            // Both state 0 and state 1 must carry a laid-out paragraph.
            ASSERT_NE (content->paragraph, nullptr) << "every state shows the name";
            const auto* laidOut = content->paragraph->getParagraph();
            ASSERT_NE (laidOut, nullptr);
            EXPECT_EQ (laidOut->getMaxWidth(), 236.0f);
            EXPECT_LE (laidOut->getLongestLine(), 236.0f);
            EXPECT_EQ (laidOut->lineNumber(), 1u);
            EXPECT_EQ (laidOut->getMaxIntrinsicWidth() > 236.0f, c.cut);
        }
    }
}

TEST_F (KVXMainToolbarTest, UndoRedoAndCompareStates)
{
    KVXMainToolbar toolbar (false);

    struct UndoCase
    {
        bool canUndo, canRedo;
    };
    // All four combinations are covered. Buttons 4 (undo) and 5 (redo) read state 1 and take
    // clicks only when they are available.
    for (const auto& c : {UndoCase{true, false}, UndoCase{false, true}, UndoCase{true, true}, UndoCase{false, false}})
    {
        SCOPED_TRACE (testing::Message() << "undo " << c.canUndo << ", redo " << c.canRedo);
        toolbar.setUndoRedoState (c.canUndo, c.canRedo);
        EXPECT_EQ (toolbar.getButton (4).getState(), c.canUndo ? 1u : 0u);
        EXPECT_EQ (toolbar.getButton (5).getState(), c.canRedo ? 1u : 0u);
        EXPECT_EQ (takesClicks (toolbar.getButton (4)), c.canUndo);
        EXPECT_EQ (takesClicks (toolbar.getButton (5)), c.canRedo);
    }

    std::vector<unsigned int> clicked;
    // The connection is tracked by the toolbar, so it lasts as long as the toolbar does.
    toolbar.getButton (11).clickSignal.connect (
        [&clicked] (unsigned int state, unsigned int) { clicked.push_back (state); }, &toolbar);

    struct CompareCase
    {
        bool bIsCurrent;
        unsigned int a, b;
        const char* copyTip;
    };
    for (const auto& c : {CompareCase{true, 0, 1, "Copy B to A"}, CompareCase{false, 1, 0, "Copy A to B"}})
    {
        SCOPED_TRACE (c.bIsCurrent ? "B current" : "A current");
        // true means B is current. Button 9 then reads 0, button 11 reads 1, and the copy tooltip
        // points from B to A.
        toolbar.setABState (c.bIsCurrent);
        EXPECT_EQ (toolbar.getButton (9).getState(), c.a);
        EXPECT_EQ (toolbar.getButton (11).getState(), c.b);
        EXPECT_EQ (toolbar.getButton (10).getStoredTooltip(), String (c.copyTip));

        // A click reports its button and leaves the slot to the editor.
        clicked.clear();
        leftClick (toolbar.getButton (11));
        // The click reports button 11's state as it was set: 1 when B is current and 0 when A is.
        EXPECT_EQ (clicked, std::vector<unsigned int> ({c.b}));
    }
}
