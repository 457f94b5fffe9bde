// The toggle on the message thread: presses, drags and releases on the state rectangles, Return and
// arrow keys (two-state flips, spatial navigation, control type 8), the gliding outline, and what
// the host and the undo history see; the outline's pixels at scales 1 and 2.

#include "framework/ui/controls/KVXToggle.h"

#include "ui/ControlTestSupport.h"
#include "ui/GLTestSupport.h"
#include "ui/RasterPainting.h"

// X11's event-type macro would replace JUCE's class name below.
#undef KeyPress

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace juce;
using namespace corvane_ui_test;

namespace
{
using P = QNT0007Parameters;
using M = ModifierKeys;

// Tests KVXToggle through a Toggle subclass that builds its state rectangles from the descriptor's
// choice hit areas and reads its clock from a settable field, so the timing rule for focus clicks
// can be driven exactly. Each case creates a fresh ControlRig and starts the toggle at a value,
// feeds mouse or key events, then pushes the parameter as the editor's timer would and checks the
// real value, the open gesture count, the host's begin/end log and the undo history. Some tests
// install an altered copy of the control table through a scoped replacement to reach styles the
// product does not use. The paint tests run several frames so the outline animation finishes
// before pixels are read.
class KVXToggleTest : public GuiTestSuite
{
};

std::vector<Rectangle<float>> stateRectanglesOf (unsigned index)
{
    std::vector<Rectangle<float>> rectangles;

    // Each choice hit area is copied in order, the order in which the tests index the toggle's
    // states.
    for (const auto& r : QNTControlTable::descriptor (index).choiceHitAreas)
        rectangles.emplace_back (r.x, r.y, r.width, r.height);

    return rectangles;
}

/** A toggle as the editor builds it, from the descriptor's state rectangles. */
struct Toggle : KVXToggle
{
    explicit Toggle (KVXAudioParameter& p) : KVXToggle (&p, p.getIndex(), stateRectanglesOf (p.getIndex()))
    {
        // clockMs returns the now member, so a test sets the time before a focus change and the
        // toggle measures the following press against it.
        clockMs = [this] { return now; };
    }

    int64 now = 0;
};

float real (ControlRig& rig, unsigned index) { return rig.processor.parameter (index).getRealValue(); }

// The expected host log for count complete gestures: a begin and an end line for the index,
// repeated count times.
std::vector<std::string> gestures (unsigned index, int count)
{
    std::vector<std::string> log;

    for (int i = 0; i < count; ++i)
    {
        log.push_back ("begin " + std::to_string (index));
        log.push_back ("end " + std::to_string (index));
    }

    return log;
}

// Link Mode's states in its own coordinates: Left/Right {8, 8, 107.5, 26}, Mid/Side {124.5, 8, ...}.
const Point<float> leftRight{50, 20}, midSide{180, 20}, outside{2, 2};
} // namespace

TEST_F (KVXToggleTest, StateRectanglesMoveIntoControlCoordinates)
{
    ControlRig rig;
    Toggle toggle (rig.processor.parameter (P::linkMode));
    const auto& states = toggle.getStateRectangles();

    ASSERT_EQ (states.size(), 2u);
    EXPECT_EQ (states[0].x, 8.0f);
    EXPECT_EQ (states[0].y, 8.0f);
    EXPECT_EQ (states[1].x, 124.5f);
    EXPECT_EQ (states[1].w, 107.5f);
    EXPECT_EQ (states[1].h, 26.0f);
}

TEST_F (KVXToggleTest, PressDragAndRelease)
{
    struct Case
    {
        const char* name;
        unsigned index;
        float start;
        Point<float> press;
        std::vector<Point<float>> drags; // each carries JUCE's drag flag
        int64 focusClickBeforePress;     // ms before the press the focus came by a click; < 0: never
        bool pushBeforeRelease;          // the editor's timer ran between press and release
        float afterPress;
        float afterRelease;
        int hostGestures;
        size_t undoSteps; // a gesture that ends where it began records nothing
    };

    // With the focus gained by a click 10 ms before the press, the press only focuses; at 51 ms it
    // acts as an ordinary press. Every case opens and closes exactly one host gesture, even when
    // the value ends unchanged.
    const Case cases[] = {
        {"a press on the other state selects it at once", P::linkMode, 0, midSide, {}, -1, true, 1, 1, 1, 1},
        {"the same without a push before the release keeps it", P::linkMode, 0, midSide, {}, -1, false, 1, 1, 1, 1},
        {"a press on the current state flips it on release", P::linkMode, 0, leftRight, {}, -1, true, 0, 1, 1, 1},
        {"the press that gave the focus only focuses", P::linkMode, 0, leftRight, {}, 10, true, 0, 0, 1, 0},
        {"a press well after the focus click flips", P::linkMode, 1, midSide, {}, 51, true, 1, 0, 1, 1},
        {"a drag into the other state selects it", P::sidechainSource, 0, leftRight, {midSide}, -1, true, 0, 1, 1, 1},
        {"a drag there and back ends where it started",
         P::sidechainSource,
         0,
         leftRight,
         {midSide, leftRight},
         -1,
         true,
         0,
         0,
         1,
         0},
        {"a press outside every state does nothing", P::linkMode, 0, outside, {}, -1, true, 0, 0, 1, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        auto& p = rig.processor.parameter (c.index);
        Toggle toggle (p);
        rig.start (toggle, c.start);
        const auto steps = rig.undoSteps();
        const int64 pressTime = 5000;

        if (c.focusClickBeforePress >= 0)
        {
            // now is set before focusGained so the toggle records the focus click at pressTime
            // minus the case's offset.
            toggle.now = pressTime - c.focusClickBeforePress;
            toggle.focusGained (Component::focusChangedByMouseClick);
        }

        toggle.mouseDown (mouseEvent (toggle, c.press, M::leftButtonModifier, 1, pressTime));
        // The press opens one mouse gesture at once, whether or not it changes the value.
        EXPECT_EQ (p.getGestureCount (KVXAudioParameter::mouseSource), 1);
        EXPECT_EQ (real (rig, c.index), c.afterPress);

        auto last = c.press;

        for (const auto& to : c.drags)
        {
            toggle.mouseDrag (mouseEvent (toggle, to, M::leftButtonModifier, 1, pressTime + 20, true));
            last = to;
        }

        // This optional push stands for the timer running between press and release; the push
        // after the release runs in every case.
        if (c.pushBeforeRelease)
            ControlRig::push (p, toggle);

        // The release carries no buttons and has the drag flag only when drags came before it.
        toggle.mouseUp (mouseEvent (toggle, last, 0, 1, pressTime + 40, !c.drags.empty()));
        ControlRig::push (p, toggle);

        EXPECT_EQ (real (rig, c.index), c.afterRelease);
        EXPECT_EQ (p.getGestureCount (KVXAudioParameter::mouseSource), 0);
        EXPECT_EQ (rig.host.entries, gestures (c.index, c.hostGestures));
        EXPECT_EQ (rig.undoSteps() - steps, c.undoSteps);

        // Only cases that recorded a step undo it, and the value must go back to the start.
        if (c.undoSteps == 1)
        {
            rig.undo.undo();
            EXPECT_EQ (real (rig, c.index), c.start) << "undo restores the value";
        }
    }
}

TEST_F (KVXToggleTest, KeysFlipATwoStateToggle)
{
    struct Case
    {
        const char* name;
        int key;
        float start;
        float expected;
    };

    const Case cases[] = {
        {"Return", KeyPress::returnKey, 0, 1}, {"Return back", KeyPress::returnKey, 1, 0},
        {"Up", KeyPress::upKey, 0, 1},         {"Down", KeyPress::downKey, 0, 1},
        {"Left", KeyPress::leftKey, 1, 0},     {"Right", KeyPress::rightKey, 1, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        auto& p = rig.processor.parameter (P::linkMode);
        Toggle toggle (p);
        rig.start (toggle, c.start);
        const auto steps = rig.undoSteps();

        // Return goes through keyDown, which must report the key as used; arrows go to arrowKey
        // directly. On two states every listed key flips the value.
        if (c.key == KeyPress::returnKey)
            EXPECT_TRUE (toggle.keyDown (keyEvent (c.key)));
        else
            toggle.arrowKey (keyEvent (c.key));

        // The keyboard gesture stays open until keyUp closes it.
        EXPECT_EQ (p.getGestureCount (KVXAudioParameter::keyboardSource), 1);
        EXPECT_TRUE (toggle.keyUp (keyEvent (c.key)));
        ControlRig::push (p, toggle);

        EXPECT_EQ (real (rig, P::linkMode), c.expected);
        EXPECT_EQ (p.getGestureCount (KVXAudioParameter::keyboardSource), 0);
        EXPECT_EQ (rig.host.entries, gestures (P::linkMode, 1));
        EXPECT_EQ (rig.undoSteps() - steps, 1u) << "one undo action";
        rig.undo.undo();
        EXPECT_EQ (real (rig, P::linkMode), c.start);
    }
}

TEST_F (KVXToggleTest, FocusLossWithAnArrowHeldClosesTheGesture)
{
    ControlRig rig;
    auto& p = rig.processor.parameter (P::sidechainSource);
    Toggle toggle (p);
    rig.start (toggle, 0);

    toggle.arrowKey (keyEvent (KeyPress::rightKey));
    // Focus is lost while the arrow is still down and no keyUp follows; the gesture must still
    // close and the host must still see a matching end.
    toggle.focusLost (Component::focusChangedDirectly);

    EXPECT_EQ (p.getGestureCount (KVXAudioParameter::keyboardSource), 0);
    EXPECT_EQ (rig.host.entries, gestures (P::sidechainSource, 1));
}

// Kinds this product does not use, through a table swapped in: a twelve-state toggle laid out as a
// column (arrows move to the neighbour in their direction), the same as control type 8 (plain
// steps), and a power switch (style 7: any press advances).
TEST_F (KVXToggleTest, ArrowsFollowTheLayoutOfTheStates)
{
    struct Case
    {
        const char* name;
        int controlType;
        float start;
        int key;
        float expected;
    };

    const Case cases[] = {
        {"Down goes to the state below", 7, 0, KeyPress::downKey, 1},
        {"Up goes to the state above", 7, 1, KeyPress::upKey, 0},
        {"Up at the top has no state above: Up steps up", 7, 0, KeyPress::upKey, 1},
        {"Right in a column steps up", 7, 1, KeyPress::rightKey, 2},
        {"Left in a column steps down", 7, 1, KeyPress::leftKey, 0},
        {"Down at the last allowed state stays", 7, 2, KeyPress::downKey, 2},
        {"type 8: Down steps down", 8, 1, KeyPress::downKey, 0},
        {"type 8: Up steps up", 8, 1, KeyPress::upKey, 2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto table = QNTControlTable::productTable();
        auto& d = table[P::topBarReadout].descriptor;
        d.controlStyle = c.controlType;
        d.displayStyle = 1;
        std::vector<Rectangle<float>> column;

        // Twelve 40 by 26 rectangles, 30 points apart, form a column below the descriptor's
        // origin; the table is edited and installed before the rig and toggle are built, so both
        // read the edited descriptor.
        for (int i = 0; i < 12; ++i)
            column.emplace_back (d.bounds.x, d.bounds.y + 30.0f * float (i), 40.0f, 26.0f);

        const QNTControlTable::ScopedReplacement replacement (table);
        ControlRig rig;
        auto& p = rig.processor.parameter (P::topBarReadout);
        KVXToggle toggle (&p, P::topBarReadout, column);
        rig.start (toggle, c.start);

        toggle.arrowKey (keyEvent (c.key));
        toggle.keyUp (keyEvent (c.key));
        ControlRig::push (p, toggle);

        EXPECT_EQ (real (rig, P::topBarReadout), c.expected);
        EXPECT_EQ (p.getGestureCount (KVXAudioParameter::keyboardSource), 0);
    }
}

TEST_F (KVXToggleTest, PowerSwitchStyleAdvancesOnAnyPress)
{
    auto table = QNTControlTable::productTable();
    table[P::linkMode].descriptor.displayStyle = 7;
    const QNTControlTable::ScopedReplacement replacement (table);

    struct Case
    {
        float start;
        Point<float> press;
        float expected;
    };

    // From 0 a press on Mid/Side gives 1, and from 1 a press on either state gives 0, so the spot
    // pressed does not choose the value.
    const Case cases[] = {{0, midSide, 1}, {1, leftRight, 0}, {1, midSide, 0}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "from " << c.start << " at " << c.press.x);
        ControlRig rig;
        auto& p = rig.processor.parameter (P::linkMode);
        Toggle toggle (p);
        rig.start (toggle, c.start);
        toggle.mouseDown (mouseEvent (toggle, c.press, M::leftButtonModifier, 1, 5000));
        toggle.mouseUp (mouseEvent (toggle, c.press, 0, 1, 5040));
        ControlRig::push (p, toggle);
        EXPECT_EQ (real (rig, P::linkMode), c.expected);
    }
}

TEST_F (KVXToggleTest, OutlineGlidesToTheSelectedState)
{
    ControlRig rig;
    auto& p = rig.processor.parameter (P::linkMode);
    Toggle toggle (p);
    const auto& states = toggle.getStateRectangles();

    EXPECT_EQ (toggle.getHighlight().x, states[0].x) << "the first frame lands at once";

    rig.start (toggle, 1);
    // One animation update after the value moves leaves the highlight strictly between the two
    // states' x positions.
    toggle.updateAnimations (true);
    const auto gliding = toggle.getHighlight().x;
    EXPECT_GT (gliding, states[0].x);
    EXPECT_LT (gliding, states[1].x);

    // The painter advances the 75 ms slot once per frame; five frames at 60 Hz are past it.
    for (int frame = 0; frame < 8; ++frame)
    {
        // Each frame paints before updating, so the painter and the timer alternate as they do in
        // the editor.
        auto raster =
            paintRaster (240, 42, 1.0f, [&toggle] (sk::SkCanvas& canvas) { toggle.getPainter().paint (&canvas); });
        toggle.updateAnimations (true);
    }

    EXPECT_EQ (toggle.getHighlight().x, states[1].x);
    EXPECT_EQ (toggle.focusRingData->x.load(), states[1].x) << "the focus ring follows the outline";
}

TEST_F (KVXToggleTest, OutlinePixels)
{
    // With a group link set the painter draws no parameter artwork, so only the toggle's own
    // pixels are read.
    auto table = QNTControlTable::productTable();
    table[P::linkMode].descriptor.companion = 0;
    const QNTControlTable::ScopedReplacement replacement (table);

    struct Case
    {
        float scale;
        int theme;
        int state;
    };

    const Case cases[] = {{1, 0, 0}, {2, 0, 1}, {2, 1, 0}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "scale " << c.scale << " theme " << c.theme << " state " << c.state);
        ControlRig rig;
        auto& p = rig.processor.parameter (P::linkMode);
        Toggle toggle (p);
        toggle.applyDisplaySettings ({0, c.theme}, false);
        rig.start (toggle, float (c.state));

        Raster raster;

        // Ten frames of updates and paints let the outline settle on the selected state; only the
        // last raster is kept.
        for (int frame = 0; frame < 10; ++frame)
        {
            toggle.updateAnimations (true);
            raster = paintRaster (240, 42, c.scale,
                                  [&toggle] (sk::SkCanvas& canvas) { toggle.getPainter().paint (&canvas); });
        }

        const auto& selected = toggle.getStateRectangles()[size_t (c.state)];
        const auto& other = toggle.getStateRectangles()[size_t (1 - c.state)];
        const auto colour = toggle.getPainter().controlColour (c.theme);
        // The expected colour keeps the control colour's RGB, replaces its alpha with a fixed
        // value and is premultiplied to match the raster's pixels.
        const auto expected = Rgba::premul ((colour & 0xffffffu) | 0xbf000000u);

        // The 2-point stroke covers one point either side of the rectangle's left edge, half-way down.
        const auto y = int ((selected.y + selected.h / 2) * c.scale);
        // Half a point left of the left edge lies inside the stroke; with x = 8 at scale 2 that is
        // pixel floor(15) = 15.
        const auto onOutline = int (std::floor ((selected.x - 0.5f) * c.scale));
        EXPECT_TRUE (pixelNear (raster, onOutline, y, expected, 2));

        const auto onOther = int (std::floor ((other.x - 0.5f) * c.scale));
        // The same spot beside the other state must be fully transparent.
        EXPECT_EQ (raster.at (onOther, y).a, 0) << "no outline around the other state";
    }
}

TEST_F (KVXToggleTest, EveryStateHasItsDrawingInBothThemes)
{
    struct Case
    {
        unsigned index;
        int theme;
    };

    const Case cases[] = {{P::linkMode, 0}, {P::linkMode, 1}, {P::sidechainSource, 0}, {P::sidechainSource, 1}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "index " << c.index << " theme " << c.theme);
        ControlRig rig;
        Toggle toggle (rig.processor.parameter (c.index));
        auto& painter = static_cast<KVXToggle::ControlPainter&> (toggle.getPainter());
        ASSERT_EQ (painter.stateDrawings.size(), 2u) << "built at construction";

        // A theme change rebuilds them on the drawing thread's next frame.
        toggle.applyDisplaySettings ({0, c.theme}, true);
        // The drawings are cleared first, so two drawings after the paint show that the paint
        // rebuilt them.
        painter.stateDrawings.clear();
        paintRaster (240, 42, 1.0f, [&painter] (sk::SkCanvas& canvas) { painter.paint (&canvas); });

        ASSERT_EQ (painter.stateDrawings.size(), 2u);

        for (const auto& drawing : painter.stateDrawings)
            EXPECT_FALSE (drawing.elements.empty());
    }
}

TEST_F (KVXToggleTest, TooltipNamesTheStateUnderThePointer)
{
    struct Case
    {
        unsigned index;
        Point<float> where;
        const char* expected;
    };

    const Case cases[] = {
        {P::linkMode, leftRight, "Link Mode: Left/Right"},
        {P::linkMode, midSide, "Link Mode: Mid/Side"},
        {P::sidechainSource, midSide, "Sidechain Source: External"},
        {P::sidechainSource, outside, "Sidechain Source"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        ControlRig rig;
        Toggle toggle (rig.processor.parameter (c.index));
        // A move with no buttons stores the tooltip: the parameter name, followed by the state's
        // name when the pointer is over a state.
        toggle.mouseMove (mouseEvent (toggle, c.where, 0));
        EXPECT_EQ (toggle.getStoredTooltip(), c.expected);
    }
}
