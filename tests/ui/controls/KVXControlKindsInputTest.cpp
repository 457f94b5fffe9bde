// The wheel and the arrow keys through each control kind the editor builds, from the product's own
// descriptors: the value each input lands on, the gesture of its source that the host sees open and
// close once, and the one undo action that brings the start value back.

#include "framework/ui/controls/KVXIndexedControl.h"
#include "framework/ui/controls/KVXNumberControl.h"
#include "framework/ui/controls/KVXSlider.h"
#include "framework/ui/controls/KVXToggle.h"

#include "ui/ControlTestSupport.h"
#include "ui/GLTestSupport.h"

// X11's event-type macro would replace JUCE's class name below.
#undef KeyPress

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace juce;
using namespace corvane_ui_test;

namespace
{
using P = QNT0007Parameters;
using M = ModifierKeys;

class KVXControlKindsInputTest : public GuiTestSuite
{
};

enum class Kind
{
    slider,
    number,
    toggle,
    indexed
};

/** The control of a kind as the editor builds it, with the wheel allowed where the editor allows
    it (control types 0, 6 and 13). */
std::unique_ptr<KVXControl> makeControl (Kind kind, KVXAudioParameter& p)
{
    const auto i = p.getIndex();
    const auto& d = QNTControlTable::descriptor (i);
    std::unique_ptr<KVXControl> control;

    switch (kind)
    {
        case Kind::slider:
            control = std::make_unique<KVXSlider> (&p, i, 0, unsigned (d.trackLength));
            break;
        case Kind::number:
            control = std::make_unique<KVXNumberControl> (&p, i);
            break;
        case Kind::indexed:
            control = std::make_unique<KVXIndexedControl> (&p, i);
            break;
        case Kind::toggle:
        {
            std::vector<Rectangle<float>> states;

            for (const auto& r : d.choiceHitAreas)
                states.emplace_back (r.x, r.y, r.width, r.height);

            control = std::make_unique<KVXToggle> (&p, i, states);
            break;
        }
    }

    control->setBounds (0, 0, int (d.bounds.width), int (d.bounds.height));
    control->wheelEnabled = d.controlStyle == 0 || d.controlStyle == 6 || d.controlStyle == 13;
    return control;
}

float real (ControlRig& rig, unsigned index)
{
    return denormaliseParameter (index, rig.processor.parameter (index).getValue());
}

TEST_F (KVXControlKindsInputTest, WheelAndArrowKeysThroughEveryKind)
{
    enum class Input
    {
        wheelUp,
        wheelDown,
        upKey,
        downKey
    };

    struct Case
    {
        const char* name;
        Kind kind;
        unsigned index;
        float start;
        Input input;
        int modifiers;
        float expected;
        bool gesture; // the control took the input, whether or not the value could move
    };

    // Every value is exact: whole steps of the rows' step sizes. A wheel event here is a notch too
    // small to move the value as a drag, so it steps once.
    const Case cases[] = {
        {"slider: a notch up", Kind::slider, P::threshold, -12, Input::wheelUp, 0, -11.5f, true},
        {"slider: a notch down with Shift", Kind::slider, P::threshold, -12, Input::wheelDown, M::shiftModifier, -15,
         true},
        {"slider: Up", Kind::slider, P::threshold, -12, Input::upKey, 0, -11.5f, true},
        {"slider: Ctrl+Down", Kind::slider, P::threshold, -12, Input::downKey, M::commandModifier, -12.1f, true},
        {"tilted slider: a notch up stops at 20:1", Kind::slider, P::ratio, 3, Input::wheelUp, 0, 3, true},
        {"tilted slider: Down", Kind::slider, P::ratio, 3, Input::downKey, 0, 2, true},
        {"number: a notch up", Kind::number, P::color, 100, Input::wheelUp, 0, 101, true},
        {"number: Shift+Up", Kind::number, P::color, 100, Input::upKey, M::shiftModifier, 125, true},
        {"number: Down", Kind::number, P::linkAmount, 50, Input::downKey, 0, 45, true},
        {"number: a notch down", Kind::number, P::linkSideGain, 6, Input::wheelDown, 0, 5.5f, true},
        {"toggle: Up flips", Kind::toggle, P::linkMode, 0, Input::upKey, 0, 1, true},
        {"toggle: the wheel does nothing", Kind::toggle, P::linkMode, 0, Input::wheelUp, 0, 0, false},
        {"indexed: Up goes to the previous choice", Kind::indexed, P::topBarReadout, 1, Input::upKey, 0, 0, true},
        {"indexed: a notch down goes to the next choice", Kind::indexed, P::topBarReadout, 1, Input::wheelDown, 0, 2,
         true},
        {"switch: the wheel does nothing", Kind::indexed, P::hqMode, 0, Input::wheelUp, 0, 0, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        auto& p = rig.processor.parameter (c.index);
        auto control = makeControl (c.kind, p);
        rig.start (*control, c.start);
        ASSERT_EQ (real (rig, c.index), c.start);
        const auto steps = rig.undoSteps();

        const bool wheel = c.input == Input::wheelUp || c.input == Input::wheelDown;
        const auto source = wheel ? KVXAudioParameter::mouseSource : KVXAudioParameter::keyboardSource;

        if (wheel)
        {
            MouseWheelDetails details{};
            details.deltaY = c.input == Input::wheelUp ? 0.001f : -0.001f;
            const auto centre = control->getLocalBounds().getCentre().toFloat();
            control->mouseWheelMove (mouseEvent (*control, centre, c.modifiers, 1, 5000), details);
        }
        else
        {
            const auto key = keyEvent (c.input == Input::upKey ? KeyPress::upKey : KeyPress::downKey, c.modifiers);
            control->arrowKey (key);
            EXPECT_TRUE (control->keyUp (key));
        }

        ControlRig::push (p, *control);
        const bool moved = c.expected != c.start;

        EXPECT_FLOAT_EQ (real (rig, c.index), c.expected);
        EXPECT_EQ (p.getGestureCount (source), 0) << "the gesture is closed";
        EXPECT_EQ (rig.host.entries, c.gesture ? std::vector<std::string> ({"begin " + std::to_string (c.index),
                                                                            "end " + std::to_string (c.index)})
                                               : std::vector<std::string>());
        EXPECT_EQ (rig.undoSteps() - steps, moved ? 1u : 0u);
        EXPECT_FLOAT_EQ (control->getNormalisedValue(), p.getValue()) << "the editor's push reached the control";

        if (moved)
        {
            rig.undo.undo();
            EXPECT_FLOAT_EQ (real (rig, c.index), c.start) << "undo restores the value";
        }
    }
}
} // namespace
