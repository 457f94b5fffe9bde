// The control base on the message thread: steps by arrow keys in the three step modes, wheel and
// trackpad, presses (double-click, Alt, Shift+Alt, popup click, MIDI learn), drag origins, keys,
// focus loss, the state the editor pushes in, and what the host and the undo history see of every
// change. Expected values come from the product's rows, worked out by hand.

#include "framework/ui/controls/KVXControl.h"
#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/controls/KVXBlankControl.h"

#include "ui/ControlTestSupport.h"
#include "ui/GLTestSupport.h"
#include "ui/RasterPainting.h"

// X11's event-type macro would replace JUCE's class name below.
#undef KeyPress

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace juce;
using namespace corvane_ui_test;

namespace
{
using P = QNT0007Parameters;
using M = ModifierKeys;

// Each test runs on the fixture's display, so components can be shown, added to the desktop and
// given keyboard focus where a case needs it.
class KVXControlTest : public OnPrivateDisplay<>
{
};

/** A control as the kinds build it, with the entry settings a test asks for. */
struct TestControl : KVXControl
{
    // Going by the tests below, the entry settings hold: a first field left at 1, then wrapping
    // steps, a gesture opened on a plain press, an inverted wheel, and a last flag that stays
    // false. The tap settings stay off unless a test passes them.
    TestControl (KVXAudioParameter& p, EntrySettings entry = {1, false, false, false, false}, TapSettings tap = {})
        : KVXControl (&p, p.getIndex(), entry, tap)
    {
        // Pulls the parameter's current state into the control before a test acts on it. The
        // availability test later repeats this call after changing a flag.
        refreshParameterState();
    }

    using KVXControl::dragActive;
    using KVXControl::dragOrigin;
    using KVXControl::dragStartValue;
    using KVXControl::pressed;
    using KVXControl::reOrigin;
    using KVXKeyHandler::heldKeys;
};

/** A parent that logs the clicks handed to it. */
struct ClickParent : Component
{
    // Counts the presses that reach the parent. The right-button case expects exactly one, and
    // every other case expects none.
    void mouseDown (const MouseEvent&) override { ++clicks; }
    int clicks = 0;
};

// Reads the real, unnormalised value straight from the rig's processor, so a check sees what the
// host sees rather than the control's copy.
float real (ControlRig& rig, unsigned index) { return rig.processor.parameter (index).getRealValue(); }

// Gives the host log for exactly one gesture on a parameter: a begin entry and an end entry. A
// case expects this even when the value does not move, such as Threshold pressed up at 0.
const std::vector<std::string> oneGesture (unsigned index)
{
    return {"begin " + std::to_string (index), "end " + std::to_string (index)};
}
} // namespace

// Threshold moves in three step sizes: 0.5 for medium, 3 for coarse and 0.1 for fine. From -12
// that gives -11.5, -9 and -11.9. With granularity 1, the plain key and Shift swap roles.
TEST_F (KVXControlTest, ArrowKeysStepInThreeModes)
{
    struct Case
    {
        const char* name;
        unsigned index;
        float start;
        int key;
        int mods;
        int granularity;
        float expected; // exact: every value is a grid point of the row
        // Passed on as the second entry setting. Without it, Link Mode and Top Bar Readout stop at
        // their ends instead of coming round.
        bool wrap = false;
    };

    const int up = KeyPress::upKey, down = KeyPress::downKey, right = KeyPress::rightKey, left = KeyPress::leftKey;
    // Worked rows: -11.7 goes to -11.5, the next medium grid point, not to -11.2. Threshold stays
    // inside -36 to 0. Ctrl+Shift counts as a plain medium step. Sidechain HPF's coarse step walks
    // a snap list: 33 goes up to 40 and down to 31. Attack's coarse step is 1 above 1 and 0.1
    // below it, so stepping down from 1.0 gives 0.9.
    const Case cases[] = {
        {"Threshold Up is medium", P::threshold, -12.0f, up, 0, 0, -11.5f},
        {"Threshold Shift+Up is coarse", P::threshold, -12.0f, up, M::shiftModifier, 0, -9.0f},
        {"Threshold Command+Up is fine", P::threshold, -12.0f, up, M::commandModifier, 0, -11.9f},
        {"Threshold Up with granularity 1 is coarse", P::threshold, -12.0f, up, 0, 1, -9.0f},
        {"Threshold Shift+Up with granularity 1 is medium", P::threshold, -12.0f, up, M::shiftModifier, 1, -11.5f},
        {"Threshold Command+Up with granularity 1 is fine", P::threshold, -12.0f, up, M::commandModifier, 1, -11.9f},
        {"Threshold off the grid goes to the grid point above", P::threshold, -11.7f, up, 0, 0, -11.5f},
        {"Threshold Down", P::threshold, -12.0f, down, 0, 0, -12.5f},
        {"Threshold Left is Down", P::threshold, -12.0f, left, M::shiftModifier, 0, -15.0f},
        {"Threshold Right is Up", P::threshold, -12.0f, right, 0, 0, -11.5f},
        {"Threshold Up at the top stays", P::threshold, 0.0f, up, M::shiftModifier, 0, 0.0f},
        {"Threshold Down at the bottom stays", P::threshold, -36.0f, down, 0, 0, -36.0f},
        {"Ctrl+Shift is neither fine nor coarse", P::threshold, -12.0f, up, M::shiftModifier | M::ctrlModifier, 0,
         -11.5f},
        {"Sidechain HPF coarse walks the snap list up", P::sidechainHPF, 20.0f, up, M::shiftModifier, 0, 25.0f},
        {"Sidechain HPF coarse from between points", P::sidechainHPF, 33.0f, up, M::shiftModifier, 0, 40.0f},
        {"Sidechain HPF coarse walks the snap list down", P::sidechainHPF, 33.0f, down, M::shiftModifier, 0, 31.0f},
        {"Sidechain HPF coarse at the last point", P::sidechainHPF, 250.0f, up, M::shiftModifier, 0, 250.0f},
        {"Sidechain HPF medium", P::sidechainHPF, 33.0f, up, 0, 0, 34.0f},
        {"Ratio stops at 20:1", P::ratio, 3.0f, up, 0, 0, 3.0f},
        {"Ratio steps up", P::ratio, 2.0f, up, 0, 0, 3.0f},
        {"Ratio stops at 2:1", P::ratio, 0.0f, down, 0, 0, 0.0f},
        {"Link Mode steps up", P::linkMode, 0.0f, up, 0, 0, 1.0f},
        {"Link Mode flips over with wrapping steps", P::linkMode, 1.0f, up, 0, 0, 0.0f, true},
        {"Link Mode flips back with wrapping steps", P::linkMode, 0.0f, down, 0, 0, 1.0f, true},
        {"Top Bar Readout skips the reserved values", P::topBarReadout, 2.0f, up, 0, 0, 2.0f},
        {"Top Bar Readout wraps past the reserved values", P::topBarReadout, 2.0f, up, 0, 0, 0.0f, true},
        {"Color coarse", P::color, 100.0f, up, M::shiftModifier, 0, 125.0f},
        {"Attack coarse above 1", P::attackTimeConstant, 1.0f, up, M::shiftModifier, 0, 2.0f},
        {"Attack coarse below 1 is ten times finer", P::attackTimeConstant, 0.5f, up, M::shiftModifier, 0, 0.6f},
        {"Attack coarse down into the finer steps", P::attackTimeConstant, 1.0f, down, M::shiftModifier, 0, 0.9f},
        {"Master Mix down from 10 takes a finer medium step", P::masterMix, 10.0f, down, M::commandModifier, 0, 9.9f},
    };

    // Each case gets a new rig, so the host log and the undo history start empty and the counts
    // checked below belong to this key alone.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        auto& p = rig.processor.parameter (c.index);
        TestControl control (p, {1, c.wrap, false, false, false});
        // Set before the key is pressed, because granularity chooses which modifier gives the
        // medium step.
        control.granularity = c.granularity;
        rig.start (control, c.start);
        // The value and the undo depth are taken before the key, so the undo check can compare
        // against them.
        const auto before = real (rig, c.index);
        const auto steps = rig.undoSteps();

        // Pressing the key opens a keyboard-source gesture. It stays open, with a count of 1,
        // until the key is released.
        control.arrowKey (keyEvent (c.key, c.mods));
        EXPECT_EQ (p.getGestureCount (KVXAudioParameter::keyboardSource), 1);
        // Releasing the key is reported as handled and closes the gesture. The count is back at 0
        // in the checks that follow.
        EXPECT_TRUE (control.keyUp (keyEvent (c.key, c.mods)));
        ControlRig::push (p, control);

        EXPECT_EQ (real (rig, c.index), c.expected);
        // After the push, the control's own value must agree with the parameter's exactly, not
        // just approximately.
        EXPECT_EQ (control.realValue(), c.expected);
        EXPECT_EQ (p.getGestureCount (KVXAudioParameter::keyboardSource), 0);
        EXPECT_EQ (rig.host.entries, oneGesture (c.index));

        // Cases that leave the value where it was skip the undo check. Only a real change is
        // expected to add one undo step, and undoing it must restore the earlier value.
        if (c.expected != before)
        {
            EXPECT_EQ (rig.undoSteps(), steps + 1);
            ASSERT_TRUE (rig.undo.undo());
            EXPECT_EQ (real (rig, c.index), before) << "undo restores the value";
        }
    }
}

// Four up-steps from -12 at the medium size of 0.5 end at -10. However the key ends, they must
// form one gesture and one undo step.
TEST_F (KVXControlTest, AHeldArrowKeyIsOneGestureAndFocusLossClosesIt)
{
    struct Case
    {
        const char* name;
        bool releaseByFocusLoss;
        bool heldThroughKeyHandler;
    };

    const Case cases[] = {
        {"released by key-up", false, true},
        {"focus lost while the key is held", true, true},
        {"focus lost with a gesture the key handler never held", true, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        auto& p = rig.processor.parameter (P::threshold);
        TestControl control (p);
        rig.start (control, -12.0f);

        for (int n = 0; n < 4; ++n)
        {
            // The event is aimed at the control, and every event after the first is marked through
            // keyEvent's third argument.
            const auto event = keyEvent (KeyPress::upKey, 0, n > 0, &control);

            // This records the key as held in the key handler. The third case leaves it out, so
            // focus loss has to close a gesture the handler never knew about.
            if (c.heldThroughKeyHandler)
                control.heldKeys[event.key.getKeyCode()] = event;

            control.arrowKey (event);
            ControlRig::push (p, control);
        }

        EXPECT_EQ (real (rig, P::threshold), -10.0f);
        EXPECT_EQ (p.getGestureCount (KVXAudioParameter::keyboardSource), 1);

        if (c.releaseByFocusLoss)
            control.focusLost (Component::focusChangedDirectly);
        else
            control.keyUp (keyEvent (KeyPress::upKey));

        EXPECT_EQ (p.getGestureCount (KVXAudioParameter::keyboardSource), 0);
        EXPECT_EQ (rig.host.entries, oneGesture (P::threshold));
        // All four steps, 2 dB in total, are undone together in one step.
        EXPECT_EQ (rig.undoSteps(), 1u) << "one held key is one undo step";
        ASSERT_TRUE (rig.undo.undo());
        EXPECT_EQ (real (rig, P::threshold), -12.0f);
    }
}

// Wheel notches step the value once each, while trackpad movement adds up until it reaches a
// threshold. Each event is followed by a push and a rig tick.
TEST_F (KVXControlTest, WheelAndTrackpad)
{
    struct Event
    {
        // Event time in milliseconds. Trackpad amounts combine only while events come less than
        // 151 ms apart.
        int64_t timeMs;
        float dy;
        // True marks a trackpad movement; false marks a wheel notch.
        bool smooth;
        int mods = 0;
    };

    struct Case
    {
        const char* name;
        unsigned index;
        float start;
        std::vector<Event> events;
        float expected;
        size_t gestures;
        bool wheelEnabled = true;
        bool midiLearn = false;
        // Passed on as the fourth entry setting, which reverses the direction of a notch.
        bool invert = false;
    };

    // A plain notch too small to move the value by dragging steps once instead; trackpad events
    // add up until they reach 0.5 (3.0 on a choice) with pauses under 151 ms.
    const Case cases[] = {
        {"a small notch steps once", P::threshold, -12.0f, {{5000, 0.001f, false}}, -11.5f, 1},
        {"a notch down", P::threshold, -12.0f, {{5000, -0.001f, false}}, -12.5f, 1},
        {"a notch with Shift is coarse", P::threshold, -12.0f, {{5000, 0.001f, false, M::shiftModifier}}, -9.0f, 1},
        {"two notches in the same millisecond step once",
         P::threshold,
         -12.0f,
         {{5000, 0.001f, false}, {5000, 0.001f, false}},
         -11.5f,
         1},
        {"two notches a millisecond apart step twice",
         P::threshold,
         -12.0f,
         {{5000, 0.001f, false}, {5001, 0.001f, false}},
         -11.0f,
         2},
        {"the wheel switched off does nothing", P::threshold, -12.0f, {{5000, 0.001f, false}}, -12.0f, 0, false},
        {"MIDI learn does nothing", P::threshold, -12.0f, {{5000, 0.001f, false}}, -12.0f, 0, true, true},
        {"an inverted wheel steps down", P::threshold, -12.0f, {{5000, 0.001f, false}}, -12.5f, 1, true, false, true},
        {"one short swipe stays below the threshold", P::threshold, -12.0f, {{5000, 0.002f, true}}, -12.0f, 0},
        {"two swipes within 151 ms add up",
         P::threshold,
         -12.0f,
         {{5000, 0.002f, true}, {5150, 0.002f, true}},
         -11.5f,
         1},
        {"a pause of 151 ms drops the remainder",
         P::threshold,
         -12.0f,
         {{5000, 0.002f, true}, {5151, 0.002f, true}},
         -12.0f,
         0},
        {"a choice needs 3.0 before it steps",
         P::topBarReadout,
         0.0f,
         {{5000, 0.01f, true}, {5010, 0.01f, true}},
         0.0f,
         0},
        {"a choice steps once the swipe reaches 3.0",
         P::topBarReadout,
         0.0f,
         {{5000, 0.01f, true}, {5010, 0.01f, true}, {5020, 0.01f, true}},
         1.0f,
         1},
        {"a choice steps at most once per 151 ms",
         P::topBarReadout,
         0.0f,
         {{5000, 0.03f, true}, {5010, 0.03f, true}, {5160, 0.03f, true}},
         2.0f,
         3},
        {"a choice notch", P::topBarReadout, 0.0f, {{5000, 0.1f, false}}, 1.0f, 1},
        {"choice notches under 151 ms apart step once",
         P::topBarReadout,
         0.0f,
         {{5000, 0.1f, false}, {5100, 0.1f, false}},
         1.0f,
         2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        auto& p = rig.processor.parameter (c.index);
        TestControl control (p, {1, false, false, c.invert, false});
        control.wheelEnabled = c.wheelEnabled;
        control.midiLearnMode = c.midiLearn;
        rig.start (control, c.start);

        for (const auto& e : c.events)
        {
            // Value-initialised, so only the vertical delta and the smooth flag differ between
            // cases, and the horizontal delta is zero.
            MouseWheelDetails wheel{};
            wheel.deltaY = e.dy;
            wheel.isSmooth = e.smooth;
            // The event carries the case's timestamp, which the time window rules depend on.
            control.mouseWheelMove (mouseEvent (control, {5, 5}, e.mods, 1, e.timeMs), wheel);
            ControlRig::push (p, control);
            rig.tick();
        }

        // Two swipes at 5000 and 5150 ms are 150 ms apart, so they add up to one step, -12 to
        // -11.5. At 5151 ms the first amount is dropped, and the value stays at -12.
        EXPECT_FLOAT_EQ (real (rig, c.index), c.expected);
        // Each gesture writes a begin entry and an end entry to the host log, so the log holds
        // twice the case's gesture count.
        EXPECT_EQ (rig.host.entries.size(), 2 * c.gestures);
        // No mouse-source gesture may stay open after a wheel event, whatever the case.
        EXPECT_EQ (p.getGestureCount (KVXAudioParameter::mouseSource), 0);
    }
}

// Each case runs a press through handleMouseDown, then through handleModifierClick if the press
// was not consumed, then a mouse-up. It checks the value, the gestures, the undo history and any
// click passed to the parent.
TEST_F (KVXControlTest, PressesResetInvertOrPassOn)
{
    struct Case
    {
        const char* name;
        unsigned index;
        float start;
        int mods;
        int clicks;
        // Passed on as the third entry setting, which opens a gesture on a plain press even when
        // the value does not change.
        bool gestureOnPress;
        bool consumed;
        float expected;
        size_t gestures;
        int parentClicks = 0;
        bool midiLearn = false;
    };

    // Worked rows: Alt resets Output Gain from 6 to 0, and Shift+Alt inverts it to -6. Threshold
    // is not invertible, so Shift+Alt and Ctrl+Alt both reset it to 0. Ctrl+Alt on Output Gain
    // does nothing, and a double-click on Ratio's choice behaves as a single click.
    const Case cases[] = {
        {"double-click resets", P::threshold, -12.0f, M::leftButtonModifier, 2, false, true, 0.0f, 1},
        {"double-click on a choice is a click", P::ratio, 1.0f, M::leftButtonModifier, 2, false, false, 1.0f, 0},
        {"a plain click", P::threshold, -12.0f, M::leftButtonModifier, 1, false, false, -12.0f, 0},
        {"a plain click opens the press gesture", P::threshold, -12.0f, M::leftButtonModifier, 1, true, false, -12.0f,
         1},
        {"Alt resets", P::outputGain, 6.0f, M::leftButtonModifier | M::altModifier, 1, false, true, 0.0f, 1},
        {"Shift+Alt inverts", P::outputGain, 6.0f, M::leftButtonModifier | M::altModifier | M::shiftModifier, 1, false,
         true, -6.0f, 1},
        {"Shift+Alt inverts inside the press gesture", P::outputGain, 6.0f,
         M::leftButtonModifier | M::altModifier | M::shiftModifier, 1, true, true, -6.0f, 1},
        {"Ctrl+Alt on an invertible control does nothing", P::outputGain, 6.0f,
         M::leftButtonModifier | M::altModifier | M::ctrlModifier, 1, false, false, 6.0f, 0},
        {"Shift+Alt on Threshold resets", P::threshold, -12.0f,
         M::leftButtonModifier | M::altModifier | M::shiftModifier, 1, false, true, 0.0f, 1},
        {"Ctrl+Alt on Threshold resets", P::threshold, -12.0f, M::leftButtonModifier | M::altModifier | M::ctrlModifier,
         1, false, true, 0.0f, 1},
        {"the right button goes to the parent", P::threshold, -12.0f, M::rightButtonModifier, 1, false, true, -12.0f, 0,
         1},
        {"Ctrl with the left button is no popup click", P::threshold, -12.0f, M::leftButtonModifier | M::ctrlModifier,
         1, false, false, -12.0f, 0},
        {"MIDI learn takes the click", P::threshold, -12.0f, M::leftButtonModifier | M::altModifier, 1, false, true,
         -12.0f, 0, 0, true},
        {"MIDI learn takes the double-click", P::threshold, -12.0f, M::leftButtonModifier, 2, false, true, -12.0f, 0, 0,
         true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        auto& p = rig.processor.parameter (c.index);
        ClickParent parent;
        TestControl control (p, {1, false, c.gestureOnPress, false, false});
        // The control needs a parent so that a right-button press has somewhere to go. The
        // parent's count shows whether it went there.
        parent.addAndMakeVisible (control);
        // Bounds that take in the press point at (5, 5).
        control.setBounds (0, 0, 60, 60);
        control.midiLearnMode = c.midiLearn;
        rig.start (control, c.start);

        const auto event = mouseEvent (control, {5, 5}, c.mods, c.clicks);
        // The modifier path runs only when the press was not consumed, and consumed holds the
        // combined result. In MIDI learn mode the press is consumed without changing the value.
        auto consumed = control.handleMouseDown (event);

        if (!consumed)
            consumed = control.handleModifierClick (event.mods);

        // The release must close any press gesture. The mouse-source count is checked to be 0
        // further down.
        control.mouseUp (event);
        ControlRig::push (p, control);

        EXPECT_EQ (consumed, c.consumed);
        EXPECT_EQ (real (rig, c.index), c.expected);
        EXPECT_EQ (rig.host.entries.size(), 2 * c.gestures);
        EXPECT_EQ (parent.clicks, c.parentClicks);
        EXPECT_EQ (p.getGestureCount (KVXAudioParameter::mouseSource), 0);

        // An unchanged value, such as a plain click or a right-button click, adds nothing to undo,
        // so only changing cases check the single undo step.
        if (c.expected != c.start)
        {
            EXPECT_EQ (rig.undoSteps(), 1u);
            ASSERT_TRUE (rig.undo.undo());
            EXPECT_EQ (real (rig, c.index), c.start);
        }
    }
}

TEST_F (KVXControlTest, AModifierChangeMidDragReanchorsAtThePointer)
{
    ControlRig rig;
    auto& p = rig.processor.parameter (P::threshold);
    TestControl control (p);
    rig.start (control, -12.0f);

    // Before any press there is no drag to keep, so the call reports a fresh start.
    EXPECT_TRUE (control.updateDragOrigin (M(), true, {5, 50})) << "not pressed: the kind starts afresh";

    // The press at y 40 sets the first anchor. The steps that follow move the pointer further
    // down.
    control.handleMouseDown (mouseEvent (control, {5, 40}, M::leftButtonModifier));
    ASSERT_TRUE (control.pressed);

    struct Step
    {
        const char* name;
        int mods;
        bool dragging;
        Point<float> at;
        bool restart;
    };

    // The first step is not a drag yet, so it restarts. A change in the mouse-button bit alone, as
    // from the left button to nothing, does not count as a modifier change. Pressing Shift
    // restarts, holding it does not, and exactly Alt restarts every time.
    const Step steps[] = {
        {"not yet dragged", 0, false, {5, 41}, true},
        {"same modifiers", M::leftButtonModifier, true, {5, 45}, false},
        {"same modifiers again", 0, true, {5, 50}, false},
        {"Shift pressed mid-drag", M::shiftModifier, true, {5, 55}, true},
        {"Shift held", M::shiftModifier, true, {5, 60}, false},
        {"exactly Alt never re-anchors", M::altModifier, true, {5, 65}, true},
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.name);
        // reOrigin is cleared before each step, so the later check sees only what this step set.
        control.reOrigin = false;
        EXPECT_EQ (control.updateDragOrigin (M (s.mods), s.dragging, s.at), s.restart);

        if (s.mods == M::shiftModifier && s.restart)
        {
            // After re-anchoring, the origin is the pointer's y of 55, and the start value is the
            // current normalised value. The drag therefore carries on from where the value is,
            // without a jump.
            EXPECT_EQ (control.dragOrigin, 55);
            EXPECT_TRUE (control.dragActive);
            EXPECT_TRUE (control.reOrigin);
            EXPECT_EQ (control.dragStartValue, control.getNormalisedValue()) << "the value does not jump";
        }
    }

    // The release ends both the press and the drag. Re-anchoring alone must leave Threshold at
    // -12.
    control.mouseUp (mouseEvent (control, {5, 65}, 0));
    EXPECT_FALSE (control.pressed);
    EXPECT_FALSE (control.dragActive);
    EXPECT_EQ (real (rig, P::threshold), -12.0f) << "re-anchoring moves nothing";
}

// dragStep moves the value by the pointer's offset as a fraction of the body size, writes it to
// the parameter, and returns the new normalised value.
TEST_F (KVXControlTest, DragStepsMoveAcrossTheValueRectangle)
{
    struct Case
    {
        const char* name;
        unsigned index;
        int mode;
        float from;         // normalised
        float fractionX;    // of the value rectangle's width
        float fractionY;    // of its height
        float expectedReal; // exact
    };

    // Threshold spans -36 to 0 over the full height. From 0.5 (-18), half the height upwards gives
    // 0. From 1.0, a quarter downwards gives 0.75, which is -9. Ratio moves across the width
    // instead: a third of the width from 0 gives 1. A small coarse movement of -0.03 leaves -18
    // unchanged.
    const Case cases[] = {
        {"Threshold up half the height", P::threshold, 0, 0.5f, 0.0f, -0.5f, 0.0f},
        {"Threshold down a quarter", P::threshold, 0, 1.0f, 0.0f, 0.25f, -9.0f},
        {"Threshold past the top clamps", P::threshold, 0, 0.5f, 0.0f, -3.0f, 0.0f},
        {"Threshold horizontal movement does nothing", P::threshold, 0, 0.5f, 0.4f, 0.0f, -18.0f},
        {"Threshold coarse", P::threshold, 2, 0.5f, 0.0f, -0.03f, -18.0f},
        {"NaN gives the bottom", P::threshold, 0, std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, -36.0f},
        {"Ratio a third of the width", P::ratio, 0, 0.0f, 1.0f / 3.0f, 0.0f, 1.0f},
        {"Color coarse", P::color, 2, 0.5f, 0.0f, -0.06f, 100.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        auto& p = rig.processor.parameter (c.index);
        TestControl control (p);
        // The descriptor's body size scales the fractions into points, so the cases hold at any
        // control size.
        const auto& size = control.getDescriptor().bodySize;
        const auto n = control.dragStep (c.mode, c.from, {c.fractionX * size.width, c.fractionY * size.height});

        EXPECT_EQ (p.getRealValue(), c.expectedReal);
        // The returned value must match the normalised form of the expected real value exactly.
        EXPECT_EQ (n, normaliseParameter (c.index, c.expectedReal));
    }
}

TEST_F (KVXControlTest, StateThatTheEditorPushesIn)
{
    ControlRig rig;
    auto& threshold = rig.processor.parameter (P::threshold);
    TestControl control (threshold);
    auto& data = control.getPainter().mover.writerData;

    // Values: the same value twice is no change; a NaN always is.
    EXPECT_TRUE (control.setNormalisedValue (0.25f));
    EXPECT_FALSE (control.setNormalisedValue (0.25f));
    EXPECT_EQ (data.value, 0.25f);
    // NaN never compares equal, not even to itself, so each NaN is reported as a change.
    EXPECT_TRUE (control.setNormalisedValue (std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE (control.setNormalisedValue (std::numeric_limits<float>::quiet_NaN()));

    // Locks: never on Master On/Off or the momentary Reset Meters.
    struct LockCase
    {
        unsigned index;
        bool locks;
    };

    for (const auto& c : {LockCase{P::masterOnOff, false}, LockCase{P::resetMeters, false},
                          LockCase{P::threshold, true}, LockCase{P::outputGain, true}})
    {
        SCOPED_TRACE (c.index);
        // Each locked control is built fresh, so setting a lock on one control cannot affect
        // another.
        TestControl locked (rig.processor.parameter (c.index));
        locked.setLocked (true);
        // Master On/Off and Reset Meters report neither locked nor lockable, even after setLocked
        // (true).
        EXPECT_EQ (locked.getPainter().mover.writerData.locked, c.locks);
        EXPECT_EQ (locked.getPainter().mover.writerData.lockable, c.locks);
    }

    // Enablement: any disabled-by flag disables a control without a dependency mode.
    EXPECT_FALSE (control.isControlDisabled());
    // Any one entry in disabledBy is enough to disable the control. Here Ratio's entry disables
    // the Threshold control, and clearing it enables the control again.
    control.disabledBy[P::ratio].store (true);
    control.updateEnabledState();
    EXPECT_TRUE (control.isControlDisabled());
    // Disabling starts the painter's second animation slot.
    EXPECT_TRUE (control.getPainter().animations[1].isRunning());
    control.disabledBy[P::ratio].store (false);
    control.updateEnabledState();
    EXPECT_FALSE (control.isControlDisabled());

    // Availability: an unavailable parameter disables its own control.
    threshold.available.store (false);
    // A change of availability takes effect only on refresh. The control then reports itself
    // disabled, and the component is disabled as well.
    control.refreshParameterState();
    EXPECT_FALSE (control.isAvailable());
    EXPECT_TRUE (control.isControlDisabled());
    EXPECT_FALSE (control.isEnabled());
    threshold.available.store (true);
    control.refreshParameterState();
    EXPECT_FALSE (control.isControlDisabled());

    // Hidden parameters stay hidden until the next setVisible after the flag changes.
    threshold.forced.store (true);
    control.setVisible (true);
    EXPECT_FALSE (control.isVisible());
    threshold.forced.store (false);
    EXPECT_FALSE (control.isVisible());
    control.setVisible (true);
    EXPECT_TRUE (control.isVisible());

    // Hover markers off: the hovered flag stays clear.
    control.applyDisplaySettings ({0, 1}, false);
    control.mouseEnter (mouseEvent (control, {5, 5}, 0));
    EXPECT_FALSE (data.hovered);
    EXPECT_EQ (data.theme, 1);
    control.applyDisplaySettings ({0, 0}, true);
    control.mouseEnter (mouseEvent (control, {5, 5}, 0));
    EXPECT_TRUE (data.hovered);
    control.mouseExit (mouseEvent (control, {5, 5}, 0));
    EXPECT_FALSE (data.hovered);

    // Passing index 22 together with the Threshold parameter must throw std::out_of_range instead
    // of building a control.
    EXPECT_THROW (KVXControl (&threshold, 22, {}, {}), std::out_of_range);
}

// Exactly six controls are invertible, and in the product table no control can be synced to tempo.
TEST_F (KVXControlTest, InvertibleControlsAreTheContinuousOnesAroundZero)
{
    ControlRig rig;

    for (unsigned i = 0; i < P::count; ++i)
    {
        SCOPED_TRACE (i);
        TestControl control (rig.processor.parameter (i));
        const bool expected = i == P::warmth || i == P::outputGain || i == P::linkSideGain || i == P::sidechainTrim ||
                              i == P::preprocessInputGain || i == P::postprocessOutputGain;
        EXPECT_EQ (control.invertible, expected);
        EXPECT_FALSE (control.tempoSyncable);
    }
}

TEST_F (KVXControlTest, ATestTableReachesWhatTheProductDoesNotUse)
{
    // Exclusion rectangles, a dependency mode and tap tempo on a millisecond control.
    auto table = QNTControlTable::productTable();
    // Link Amount gets two exclusion rectangles and a tap factor of 100, so a tap interval of 0.5
    // s gives 50.
    auto& amount = table[P::linkAmount];
    amount.settings.exclusionRectangles = {{10, 10, 20, 20}, {0, 0, 0, 40}};
    amount.settings.tapFactor = 100.0f;
    amount.descriptor.unitCode = 8;
    auto& trim = table[P::sidechainTrim];
    // Sidechain Trim is set to collect masters, with Master On/Off as the exception. This is why
    // Master On/Off later appears in its disabledBy map.
    trim.descriptor.collectsMasters = 1;
    trim.descriptor.masterExceptions = {P::masterOnOff};
    // Sidechain Trim is listed as a dependent of two parameters. This gives the dependent control
    // the two dependency entries checked below.
    table[P::sidechainSource].descriptor.dependents = {P::sidechainTrim};
    table[P::sidechainListen].descriptor.dependents = {P::sidechainTrim};
    // The edited table applies only while the replacement exists. Every control in this test is
    // built after this line so that it reads the edited table.
    const QNTControlTable::ScopedReplacement replacement (table);

    ControlRig rig;
    // The tap settings are switched on here. A left click then times taps instead of starting a
    // drag.
    TestControl tapControl (rig.processor.parameter (P::linkAmount), {1, false, false, false, false}, {true, true});
    tapControl.setBounds (0, 0, 60, 60);

    struct HitCase
    {
        int x, y;
        bool hit;
    };

    // (10, 10) and (30, 30) fall in the excluded rectangle, while (31, 30) lies just past it and
    // hits. The zero-width rectangle at x 0 does not exclude (0, 20).
    for (const auto& h : {HitCase{5, 5, true}, HitCase{10, 10, false}, HitCase{30, 30, false}, HitCase{31, 30, true},
                          HitCase{0, 20, true}})
    {
        SCOPED_TRACE (testing::Message() << h.x << ", " << h.y);
        EXPECT_EQ (tapControl.hitTest (h.x, h.y), h.hit);
    }

    // Taps every 500 ms set 0.5 s × the tap factor on the second tap; a long gap starts again.
    struct Tap
    {
        int64_t timeMs;
        float expected;
    };

    rig.start (tapControl, 10.0f);

    // Taps 500 ms apart give 0.5 s × 100 = 50 on the second tap. A gap of almost 20 s starts a new
    // count and leaves 50. A 400 ms interval then gives 40.
    for (const auto& t : {Tap{10'000, 10.0f}, Tap{10'500, 50.0f}, Tap{30'000, 50.0f}, Tap{30'400, 40.0f}})
    {
        SCOPED_TRACE (t.timeMs);
        const auto event = mouseEvent (tapControl, {5, 5}, M::leftButtonModifier, 1, t.timeMs);
        tapControl.handleMouseDown (event);
        tapControl.mouseUp (event);
        ControlRig::push (rig.processor.parameter (P::linkAmount), tapControl);
        EXPECT_EQ (real (rig, P::linkAmount), t.expected);
    }

    // Enabled only while one of its sources is enabled and no required parameter disables it.
    TestControl dependent (rig.processor.parameter (P::sidechainTrim));
    // One entry for each parameter that names Sidechain Trim as a dependent.
    ASSERT_EQ (dependent.dependencies.size(), 2u);

    struct EnableCase
    {
        const char* name;
        bool sourceOn, listenOn, powerDisables;
        bool enabled;
    };

    const EnableCase enableCases[] = {
        {"both sources on", true, true, false, true},
        {"one source on", false, true, false, true},
        {"no source on", false, false, false, false},
        {"a required parameter disables it", true, true, true, false},
    };

    // The dependent control is enabled when at least one of its sources is on and no disabledBy
    // flag is set. Each case sets every flag before calling updateEnabledState.
    for (const auto& e : enableCases)
    {
        SCOPED_TRACE (e.name);
        dependent.dependencies[P::sidechainSource].store (e.sourceOn);
        dependent.dependencies[P::sidechainListen].store (e.listenOn);
        dependent.disabledBy[P::masterOnOff].store (e.powerDisables);
        dependent.updateEnabledState();
        EXPECT_EQ (dependent.isControlDisabled(), !e.enabled);
    }
}

TEST_F (KVXControlTest, KeysCommitCancelAndMoveTheFocus)
{
    // Needs a window on the display: keys reach only a control with the keyboard focus.

    struct Case
    {
        const char* name;
        int key;
        int mods;
        int doubleClickKeyEntry;
        bool handled;
        bool keepsFocus;
    };

    const Case cases[] = {
        {"Return without typed text", KeyPress::returnKey, 0, 0, false, true},
        {"Return with double-click key entry gives the focus back", KeyPress::returnKey, 0, 1, true, false},
        {"Escape gives the focus back", KeyPress::escapeKey, 0, 0, true, false},
        {"Tab moves to the next control", KeyPress::tabKey, 0, 0, true, false},
        {"Shift+Tab moves to the previous control", KeyPress::tabKey, M::shiftModifier, 0, true, false},
        {"Backspace without typed text", KeyPress::backspaceKey, 0, 0, false, true},
        {"a letter without a typed-entry grammar", 'x', 0, 0, false, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        Component window;
        TestControl first (rig.processor.parameter (P::threshold));
        TestControl second (rig.processor.parameter (P::ratio));
        window.setBounds (0, 0, 200, 100);
        window.addAndMakeVisible (first);
        window.addAndMakeVisible (second);
        first.setBounds (0, 0, 50, 50);
        second.setBounds (60, 0, 50, 50);
        // The window goes onto the desktop so the control can hold keyboard focus. Keys reach only
        // a focused control.
        window.addToDesktop (0);
        window.setVisible (true);
        // For Shift+Tab the focus starts on the second control, so moving back lands on the first.
        auto& focused = c.mods == M::shiftModifier ? second : first;
        focused.doubleClickKeyEntry = c.doubleClickKeyEntry;
        focused.grabKeyboardFocus();

        // The case is skipped when the display grants no focus. Otherwise every check below would
        // fail for a reason that has nothing to do with the control.
        if (!focused.hasKeyboardFocus (false))
            GTEST_SKIP() << "the display gives no keyboard focus";

        // Return is handled only with double-click key entry set, and then the focus goes back.
        // Escape and Tab also give the focus up. Unhandled keys keep it.
        EXPECT_EQ (focused.keyDown (keyEvent (c.key, c.mods)), c.handled);
        EXPECT_EQ (focused.hasKeyboardFocus (false), c.keepsFocus);

        if (c.key == KeyPress::tabKey)
        {
            EXPECT_TRUE ((c.mods == M::shiftModifier ? first : second).hasKeyboardFocus (false));
        }

        // None of these keys changes a value, so the host log stays empty.
        EXPECT_TRUE (rig.host.entries.empty());
    }
}

TEST_F (KVXControlTest, UpdateAnimationsRepaintsOnlyWhatChanged)
{
    ControlRig rig;
    Component window;
    TestControl control (rig.processor.parameter (P::threshold));
    window.setBounds (0, 0, 100, 300);
    window.addAndMakeVisible (control);
    control.setBounds (0, 0, 60, 260);

    // The window is never added to the desktop, so only the forced call reports work to do.
    EXPECT_FALSE (control.updateAnimations (false)) << "not showing";
    EXPECT_TRUE (control.updateAnimations (true)) << "forced";

    // Settle every slot as the drawing thread would, then nothing changes.
    for (int frame = 0; frame < 2; ++frame)
        paintRaster (60, 260, 1.0f, [&control] (sk::SkCanvas& canvas) { control.getPainter().paint (&canvas); });

    // The dirty flag is cleared first, so a later true reading can come only from the value change
    // that follows.
    control.scaffold->dirty.store (false);
    EXPECT_TRUE (control.updateAnimations (true));
    EXPECT_FALSE (control.getPainter().animations[0].isRunning());

    control.scaffold->dirty.store (false);
    control.setNormalisedValue (0.5f);
    EXPECT_TRUE (control.updateAnimations (true));
    EXPECT_TRUE (control.scaffold->dirty.load());

    // Disabling reaches the painter data in the next frame, without easing.
    control.disabledBy[P::ratio].store (true);
    control.updateEnabledState();
    control.updateAnimations (true);
    EXPECT_EQ (control.getPainter().mover.writerData.disabledAmount, 1.0f);
}

TEST_F (KVXControlTest, TheValueTextShowsTheValueWithItsUnit)
{
    struct Case
    {
        const char* name;
        unsigned index;
        float value;
        // For example, Threshold gives three runs: the value, a narrow space and dB. Ratio's label
        // has only the first run.
        size_t runs;    // value, then a narrow space and the unit where there is one
        bool halfAlpha; // a value the parameter does not accept
    };

    const Case cases[] = {
        {"Threshold in dB", P::threshold, -12.0f, 3, false},
        {"Ratio's label has no unit", P::ratio, 1.0f, 1, false},
        {"Output Gain in dB", P::outputGain, 6.0f, 3, false},
        {"a reserved readout choice is drawn at half strength", P::topBarReadout, 5.0f, 1, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        TestControl control (rig.processor.parameter (c.index));
        control.applyDisplaySettings ({0, 0}, true);
        control.setNormalisedValue (normaliseParameter (c.index, c.value));
        // The text-changed flag is taken once: the first call returns true and clears it, and the
        // second call returns false.
        EXPECT_TRUE (control.takeTextChanged());
        EXPECT_FALSE (control.takeTextChanged());

        // Builds the value text into the painter's writer data and returns its size. The width
        // must be greater than zero.
        const auto size = control.buildValueText();
        const auto text = control.getPainter().mover.writerData.text;
        ASSERT_NE (text, nullptr);
        const auto& line = text->lines[0];
        EXPECT_TRUE (line.ready.load());
        ASSERT_EQ (line.runs.size(), c.runs);
        EXPECT_GT (size.x, 0.0f);
        EXPECT_FALSE (text->lines[1].ready.load()) << "only a sketch control has a second line";

        // The top byte of the accent colour is compared. A reserved readout choice uses half of
        // it, rounded up, so 255 gives 128.
        const auto full = parameterAccentColour (control.getDescriptor(), 0, false) >> 24;
        EXPECT_EQ (line.runs[0].font.textColour >> 24, c.halfAlpha ? (full + 1) / 2 : full);
    }
}

TEST_F (KVXControlTest, DoubleClickKeyEntryTakesTheFocusInsteadOfResetting)
{
    enum Focus
    {
        none,
        self,
        other
    };

    struct Case
    {
        const char* name;
        int clicks;
        Focus before;
        Focus after;
    };

    const Case cases[] = {
        {"a double-click takes the focus", 2, none, self},
        {"a double-click takes it from another control", 2, other, self},
        {"a single click keeps the focus it has", 1, self, self},
        {"a single click sends another control's focus back to the editor", 1, other, none},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        Component window;
        TestControl control (rig.processor.parameter (P::threshold));
        TestControl neighbour (rig.processor.parameter (P::outputGain));
        window.setBounds (0, 0, 200, 300);
        window.addAndMakeVisible (control);
        window.addAndMakeVisible (neighbour);
        control.setBounds (0, 0, 77, 286);
        neighbour.setBounds (100, 0, 77, 219);
        window.addToDesktop (0);
        window.setVisible (true);
        // With double-click key entry on, a double-click takes the keyboard focus and does not
        // reset the value.
        control.doubleClickKeyEntry = 1;
        rig.start (control, -12.0f);

        if (c.before != none)
        {
            auto& focused = c.before == self ? static_cast<Component&> (control) : neighbour;
            focused.grabKeyboardFocus();

            // The case is skipped when the display grants no focus, because its starting state
            // could not be set up.
            if (!focused.hasKeyboardFocus (false))
                GTEST_SKIP() << "the display gives no keyboard focus";
        }

        // The press at (5, 50) falls inside the control's 77 × 286 bounds.
        const auto event = mouseEvent (control, {5, 50}, M::leftButtonModifier, c.clicks);
        control.handleMouseDown (event);
        control.mouseUp (event);
        ControlRig::push (rig.processor.parameter (P::threshold), control);

        // A single click leaves the focus on this control if it had it. If a neighbour had the
        // focus, the neighbour loses it.
        EXPECT_EQ (control.hasKeyboardFocus (false), c.after == self);
        EXPECT_EQ (neighbour.hasKeyboardFocus (false), c.after == other);
        // Threshold stays at -12 with an empty host log, even after a double-click.
        EXPECT_EQ (real (rig, P::threshold), -12.0f) << "no reset";
        EXPECT_TRUE (rig.host.entries.empty());
    }
}

TEST_F (KVXControlTest, TheTooltipShowsOnlyOverTheValueRectangle)
{
    struct Case
    {
        const char* name;
        Point<float> at;
        bool tooltipsOn;
        bool shown;
    };

    // Threshold's value rectangle starts 22 points down.
    const Case cases[] = {
        {"over the value", {30, 100}, true, true},
        {"above the value", {30, 10}, true, false},
        {"tooltips switched off", {30, 100}, false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        TestControl control (rig.processor.parameter (P::threshold));
        control.tooltipsEnabled = c.tooltipsOn;
        control.mouseEnter (mouseEvent (control, c.at, 0));
        control.mouseMove (mouseEvent (control, c.at, 0));
        EXPECT_EQ (control.isTooltipShown(), c.shown);
        // When shown, the tooltip text is the parameter name; otherwise it is empty.
        EXPECT_EQ (control.getTooltip(), c.shown ? String ("Threshold") : String());

        control.mouseExit (mouseEvent (control, c.at, 0));
        // Leaving the control always hides the tooltip.
        EXPECT_FALSE (control.isTooltipShown());
    }
}
