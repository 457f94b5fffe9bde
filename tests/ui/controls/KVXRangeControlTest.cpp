// The range control over two parameters made a range through a test table (no parameter of this
// product forms one): both handles step together on arrow keys, the band drags both handles by
// the same distance, focus stays within the pair, the focus ring follows the band, a disabled
// handle makes the pair ignore clicks, and the band's pixels.

#include "framework/ui/controls/KVXRangeControl.h"

#include "ui/ControlTestSupport.h"
#include "ui/GLTestSupport.h"
#include "ui/RasterPainting.h"

// X11's event-type macro would replace JUCE's class name below.
#undef KeyPress

#include <gtest/gtest.h>

#include <memory>

using namespace juce;
using namespace corvane_ui_test;

namespace
{
using P = QNT0007Parameters;
using M = ModifierKeys;

class KVXRangeControlTest : public GuiTestSuite
{
};

// The two trims that form the pair. Every test reads and writes them through these indices, and
// the host log in ArrowKeysStepBothEnds expects each begin and end in low-then-high order.
constexpr unsigned lowIndex = P::preprocessInputGain, highIndex = P::postprocessOutputGain;

/** The two gain trims (both −30 to +30 dB) as the low and high end of one horizontal range. */
QNTControlTable::Table rangeTable()
{
    // Copies the product table so only these two entries change. Each test installs the copy
    // through a ScopedReplacement, which has to exist before the RangeRig builds its control.
    auto table = QNTControlTable::productTable();

    for (auto i : {lowIndex, highIndex})
    {
        auto& d = table[i].descriptor;
        // Puts both ends into one horizontal layout: a 220 by 40 body at offset 10 inside the 240
        // by 60 bounds that RangeRig also gives the control.
        d.controlStyle = 0;
        d.displayStyle = 0;
        d.horizontal = true;
        d.bounds = {0, 300, 240, 60};
        d.bodyOffset = {10, 10};
        d.bodySize = {220, 40};
        d.trackLength = 30;
    }

    // The partner link is set both ways, so each end names the other as its partner.
    table[lowIndex].descriptor.rangePartner = int32_t (highIndex);
    table[highIndex].descriptor.rangePartner = int32_t (lowIndex);
    return table;
}

/** A range over the rig's two trims at real values, its frames run until the handles settled. */
struct RangeRig
{
    // The low and high controls are built from their own parameters and indices. Both sliders
    // start at their real values before the frames run, so the handle animations start from those
    // values.
    RangeRig (ControlRig& r, float lowValue, float highValue)
        : rig (r), control (&r.processor.parameter (lowIndex), lowIndex, &r.processor.parameter (highIndex), highIndex)
    {
        control.setBounds (0, 0, 240, 60);
        rig.start (control.getLowSlider(), lowValue);
        rig.start (control.getHighSlider(), highValue);
        settle();
    }

    void push()
    {
        ControlRig::push (rig.processor.parameter (lowIndex), control.getLowSlider());
        ControlRig::push (rig.processor.parameter (highIndex), control.getHighSlider());
    }

    // Runs a fixed 200 frames and never checks whether an animation is still running. This relies
    // on every handle settling within that many frames.
    void settle()
    {
        for (int frame = 0; frame < 200; ++frame)
            control.updateAnimations (true);
    }

    // Reads the processor's parameter rather than the slider, so the tests check what the host and
    // the audio side would see.
    float low() const { return rig.processor.parameter (lowIndex).getRealValue(); }
    float high() const { return rig.processor.parameter (highIndex).getRealValue(); }

    ControlRig& rig;
    KVXRangeControl control;
};

// Counts the mouse-downs that reach the parent. A left press on the band should leave the count at
// zero, and a right click should raise it by one.
struct ClickParent : Component
{
    void mouseDown (const MouseEvent&) override { ++clicks; }
    int clicks = 0;
};
} // namespace

TEST_F (KVXRangeControlTest, ArrowKeysStepBothEnds)
{
    const auto table = rangeTable();
    const QNTControlTable::ScopedReplacement replacement (table);

    struct Case
    {
        const char* name;
        int key;
        int mods;
        // These are compared with exact equality because stepping lands on grid points. From −10
        // and 10, a medium step of 0.5 gives −9.5 and 10.5. A coarse Shift step moves each end to
        // the next multiple of 3, giving −9 and 12, not −7 and 13.
        float low, high; // after the key, exact grid points of the rows (medium 0.5, coarse 3)
    };

    const Case cases[] = {
        {"Right steps both up", KeyPress::rightKey, 0, -9.5f, 10.5f},
        {"Left steps both down", KeyPress::leftKey, 0, -10.5f, 9.5f},
        {"Shift+Right is coarse for both", KeyPress::rightKey, M::shiftModifier, -9.0f, 12.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        RangeRig range (rig, -10.0f, 10.0f);

        // True means the control consumed the key, so it goes no further up the component tree.
        EXPECT_TRUE (range.control.keyDown (keyEvent (c.key, c.mods)));
        EXPECT_EQ (range.low(), c.low);
        EXPECT_EQ (range.high(), c.high);
        EXPECT_TRUE (range.control.keyUp (keyEvent (c.key, c.mods)));

        // After keyUp, no keyboard gesture may be left open on either parameter.
        for (auto i : {lowIndex, highIndex})
            EXPECT_EQ (rig.processor.parameter (i).getGestureCount (KVXAudioParameter::keyboardSource), 0);

        // The host sees both begins before either end, so the two ends change as one gesture.
        EXPECT_EQ (rig.host.entries, (std::vector<std::string>{"begin 20", "begin 21", "end 20", "end 21"}));
    }
}

TEST_F (KVXRangeControlTest, OtherKeysAreNotTaken)
{
    const auto table = rangeTable();
    const QNTControlTable::ScopedReplacement replacement (table);
    ControlRig rig;
    RangeRig range (rig, -10.0f, 10.0f);

    // Keys that are not arrows must not be consumed, so they can reach the parent or the host.
    EXPECT_FALSE (range.control.keyDown (keyEvent ('a')));
    EXPECT_FALSE (range.control.keyUp (keyEvent ('a')));
}

TEST_F (KVXRangeControlTest, DraggingTheBandMovesBothHandlesAlike)
{
    const auto table = rangeTable();
    const QNTControlTable::ScopedReplacement replacement (table);
    ControlRig rig;
    RangeRig range (rig, -10.0f, 10.0f);
    auto& control = range.control;
    // x 120 is the middle of the 240-wide control, between the handles at −10 and +10 on the
    // middle line, and so on the band itself.
    const Point<float> onBand{120, control.middleLine()};
    // The band's width before the drag, 20 dB. It must survive the drag within one fine step.
    const auto rangeWidth = range.high() - range.low();

    // JUCE hands the band's events to both sliders, which listen to the range control.
    const auto down = mouseEvent (control, onBand, M::leftButtonModifier, 1, 5000);
    // The test calls each handler directly, in the order the comment above describes: the range
    // control first, then each slider.
    control.mouseDown (down);
    control.getLowSlider().mouseDown (down);
    control.getHighSlider().mouseDown (down);

    // Drags 22 points to the right with the button still held. The timestamps keep rising from
    // down to drag to up.
    const auto drag = mouseEvent (control, onBand + Point<float> (22, 0), M::leftButtonModifier, 1, 5100, true);
    control.getLowSlider().mouseDrag (drag);
    control.getHighSlider().mouseDrag (drag);

    const auto up = mouseEvent (control, onBand + Point<float> (22, 0), 0, 1, 5200, true);
    control.mouseUp (up);
    control.getLowSlider().mouseUp (up);
    control.getHighSlider().mouseUp (up);

    // The band moved right if the low end rose above its starting −10.
    EXPECT_GT (range.low(), -10.0f) << "the band moved";
    EXPECT_NEAR (range.high() - range.low(), rangeWidth, 0.1f) << "both ends moved alike (within one fine step)";

    // Mouse gestures must be closed on both parameters once the button is up.
    for (auto i : {lowIndex, highIndex})
        EXPECT_EQ (rig.processor.parameter (i).getGestureCount (KVXAudioParameter::mouseSource), 0);
}

TEST_F (KVXRangeControlTest, FocusRingFollowsTheBand)
{
    const auto table = rangeTable();
    const QNTControlTable::ScopedReplacement replacement (table);

    struct Case
    {
        float low, high;
        bool ringShown;
    };

    // With the low end above the high end ({20, −20}), there is no band and so no ring. The other
    // cases show the ring from the low handle's centre to the high handle's centre.
    const Case cases[] = {{-10, 10, true}, {-30, 30, true}, {20, -20, false}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.low << " to " << c.high);
        ControlRig rig;
        RangeRig range (rig, c.low, c.high);
        const auto& ring = *range.control.focusRingData;
        const auto lowCentre = range.control.getLowSlider().handleCentre();
        const auto highCentre = range.control.getHighSlider().handleCentre();

        EXPECT_EQ (ring.visible.load(), c.ringShown);

        if (c.ringShown)
        {
            EXPECT_FLOAT_EQ (ring.x.load(), lowCentre.x);
            EXPECT_FLOAT_EQ (ring.width.load(), highCentre.x - lowCentre.x);
            // The ring is a fixed 11 points high, whatever the distance between the handles.
            EXPECT_FLOAT_EQ (ring.height.load(), 11.0f);
        }
    }
}

TEST_F (KVXRangeControlTest, PairFocusGoesFromLowToHigh)
{
    const auto table = rangeTable();
    const QNTControlTable::ScopedReplacement replacement (table);
    ControlRig rig;
    RangeRig range (rig, -10.0f, 10.0f);
    auto& low = range.control.getLowSlider();
    auto& high = range.control.getHighSlider();

    // The traverser is built directly from the pair, so focus order is tested without a focus
    // root.
    KVXRangeControl::KVXKeyboardFocusTraverser traverser (&low, &high);
    EXPECT_EQ (traverser.getDefaultComponent (&range.control), &low);
    EXPECT_EQ (traverser.getNextComponent (&low), &high);
    EXPECT_EQ (traverser.getPreviousComponent (&high), &low);

    high.setEnabled (false);
    // Once the high handle is disabled, focus stays on the low handle instead of moving on.
    EXPECT_EQ (traverser.getNextComponent (&low), nullptr) << "a disabled handle takes no focus";
}

TEST_F (KVXRangeControlTest, DisabledHandleMakesThePairIgnoreClicks)
{
    const auto table = rangeTable();
    const QNTControlTable::ScopedReplacement replacement (table);
    ControlRig rig;
    RangeRig range (rig, -10.0f, 10.0f);
    bool self = false, children = false;

    // Both flags drop together when either handle is disabled, and both return when it is enabled
    // again.
    range.control.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self && children);

    range.control.getHighSlider().setEnabled (false);
    range.control.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);

    range.control.getHighSlider().setEnabled (true);
    range.control.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self && children);
}

TEST_F (KVXRangeControlTest, PressesOnTheBandAskForAFrameAndRightClicksGoToTheParent)
{
    const auto table = rangeTable();
    const QNTControlTable::ScopedReplacement replacement (table);
    ControlRig rig;
    ClickParent parent;
    RangeRig range (rig, -10.0f, 10.0f);
    parent.addChildComponent (range.control);
    const Point<float> onBand{120, range.control.middleLine()};

    // Joining the parent asks for a frame. This first call takes that request, so the next call
    // shows only what the presses do.
    range.control.updateAnimations (false); // takes what joining the parent asked for
    EXPECT_FALSE (range.control.updateAnimations (false)) << "nothing moved, not showing";

    range.control.mouseDown (mouseEvent (range.control, onBand, M::leftButtonModifier));
    // A left press on the band asks for a frame, and so does its release. Neither reaches the
    // parent.
    EXPECT_TRUE (range.control.updateAnimations (false));
    range.control.mouseUp (mouseEvent (range.control, onBand, 0));
    EXPECT_TRUE (range.control.updateAnimations (false));
    EXPECT_EQ (parent.clicks, 0);

    // A right click is handed up to the parent, and no frame is asked for because no handle is
    // pressed.
    range.control.mouseDown (mouseEvent (range.control, onBand, M::rightButtonModifier));
    EXPECT_EQ (parent.clicks, 1);
    EXPECT_FALSE (range.control.updateAnimations (false)) << "a right click presses nothing";
    // Detaches the control from the parent before the locals are destroyed.
    parent.removeChildComponent (&range.control);
}

TEST_F (KVXRangeControlTest, BandPixels)
{
    const auto table = rangeTable();
    const QNTControlTable::ScopedReplacement replacement (table);

    for (const auto scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE (scale);
        ControlRig rig;
        RangeRig range (rig, -20.0f, 20.0f);
        const auto lowCentre = range.control.getLowSlider().handleCentre();
        const auto highCentre = range.control.getHighSlider().handleCentre();
        // Paints through the scaffold's current painter at the given scale, so both 1x and 2x are
        // checked.
        const auto raster =
            paintRaster (240, 60, scale,
                         [&range] (sk::SkCanvas& canvas) { range.control.scaffold->painter.load()->paint (&canvas); });

        // Half-way between the handles, on the middle line: the band's fill only.
        const auto colour = Colour (range.control.getLowSlider().getPainter().controlColour (2));
        // The expected band fill is the control colour with half white laid over it, at alpha
        // 0x40. It is compared premultiplied with a tolerance of 2 per channel.
        const auto fill = colour.overlaidWith (Colours::white.withAlpha (0.5f)).withAlpha (uint8 (0x40));
        // The midpoint between the handles, scaled to pixels and truncated. At 2x, a midpoint of
        // 120 points lands on pixel 240.
        const auto x = int ((lowCentre.x + highCentre.x) / 2 * scale);
        const auto y = int (range.control.middleLine() * scale);
        EXPECT_TRUE (pixelNear (raster, x, y, Rgba::premul (fill.getARGB()), 2));

        // Well left of the low handle, the band is absent.
        EXPECT_EQ (raster.at (int ((lowCentre.x - 20) * scale), y).a, 0);
    }
}
