// The sketch control: hits only inside its rounded hit rectangle (and not while hidden, unless
// told), draws its value text clipped to the draw rectangle about which it rotates, and hands its
// mouse events to the sketch host, taking focus by the double-click entry rule.

#include "ui/ControlTestSupport.h"
#include "ui/GLTestSupport.h"
#undef KeyPress
#include "ui/RasterPainting.h"

#include "framework/ui/controls/KVXSketchControl.h"
#include "product/layout/QNTControlTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace juce;
using namespace corvane_ui_test;
namespace sk = corvane::sk;

namespace
{
// Builds a product control table in which parameter 1 is a sketch control, installs it for each
// test through a scoped replacement, and drives KVXSketchControl with a component that records
// what the host receives. The hit test is checked against a rounded rectangle and the two hidden
// flags. Drawing is checked by rasterising the painter and scanning every pixel against the level
// or quarter-turned draw rectangle. Presses are checked for forwarding into host coordinates and
// for the keyboard focus they leave. The fixture's member order matters: the replacement is
// constructed from the table member, which is declared before it.
constexpr unsigned sketchParameter = 1;

/** The product's table with parameter 1 made a sketch control (this product builds none). */
QNTControlTable::Table withSketchControl()
{
    // The product table is copied and one descriptor's style is changed; returning the copy by
    // value lets the fixture own it for as long as the replacement refers to it.
    auto table = QNTControlTable::productTable();
    table[sketchParameter].descriptor.controlStyle = 12;
    return table;
}

/** Records the events that reach the sketch host, in its coordinates. */
struct HostRecorder : Component
{
    // Each override records a kind code with the position (0 enter, 1 exit, 2 down, 3 up); the
    // press test expects exactly one entry, of kind 2.
    void mouseDown (const MouseEvent& e) override { events.push_back ({2, e.position}); }
    void mouseUp (const MouseEvent& e) override { events.push_back ({3, e.position}); }
    void mouseEnter (const MouseEvent& e) override { events.push_back ({0, e.position}); }
    void mouseExit (const MouseEvent& e) override { events.push_back ({1, e.position}); }

    struct Event
    {
        int kind;
        Point<float> position;
    };
    std::vector<Event> events;
};

// A minimal editor that can hold the keyboard focus, so the press test can see it keep the focus
// when the control declines it; its 400 by 300 size matches the host component's bounds.
struct Editor : AudioProcessorEditor
{
    explicit Editor (AudioProcessor& p) : AudioProcessorEditor (p)
    {
        setWantsKeyboardFocus (true);
        setSize (400, 300);
    }
};

class KVXSketchControlTest : public ::testing::Test
{
protected:
    KVXSketchControlTest() : replacement (table) {}

    // Builds a synthetic left-button press at (x, y) in c's coordinates, with c as both event
    // component and originator, and with the mouse-down time and position equal to the event's
    // own; clicks is the count the control's double-click entry rule reads.
    MouseEvent pressAt (Component& c, float x, float y, int clicks)
    {
        const auto now = juce::Time::getCurrentTime();
        return MouseEvent (Desktop::getInstance().getMainMouseSource(), {x, y}, ModifierKeys::leftButtonModifier,
                           MouseInputSource::defaultPressure, MouseInputSource::defaultOrientation,
                           MouseInputSource::defaultRotation, MouseInputSource::defaultTiltX,
                           MouseInputSource::defaultTiltY, &c, &c, now, {x, y}, now, clicks, false);
    }

    // Its own display: the presses hand the keyboard focus around.
    corvane_ui_test::PrivateDisplay display;
    WindowManagerAtoms atoms;
    ScopedJuceInitialiser_GUI gui;
    const QNTControlTable::Table table = withSketchControl();
    const QNTControlTable::ScopedReplacement replacement;
    ControlRig rig;
    HostRecorder host;
};

TEST_F (KVXSketchControlTest, HitsFollowTheRoundedHitRectangleAndTheHiddenRule)
{
    KVXSketchControl control (&rig.processor.parameter (sketchParameter), sketchParameter, &host);
    auto& painter = control.getSketchPainter();
    // The hit rectangle spans x 10 to 50 and y 10 to 30 with 6-point corners, so (10, 10) falls in
    // a rounded-off corner while (11, 20), at mid height, is inside.
    painter.hitRect.store ({10.0f, 10.0f, 40.0f, 20.0f});
    painter.cornerRadius = 6.0f;

    struct Case
    {
        const char* name;
        bool hidden, hiddenBlocksHits;
        int x, y;
        bool hit;
    };

    const Case cases[]{
        {"inside", false, true, 30, 20, true},
        {"inside, hidden", true, true, 30, 20, false},
        {"inside, hidden, hits allowed", true, false, 30, 20, true},
        {"rounded-off corner", false, true, 10, 10, false},
        {"left edge, mid height", false, true, 11, 20, true},
        {"beyond the right edge", false, true, 51, 20, false},
        {"outside, hidden, hits allowed", true, false, 60, 20, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both flags are reassigned in every case, so nothing carries over between cases;
        // hiddenness rejects a point that is otherwise inside only when hiddenBlocksHits is also
        // true.
        painter.hidden = c.hidden;
        control.hiddenBlocksHits = c.hiddenBlocksHits;
        EXPECT_EQ (control.hitTest (c.x, c.y), c.hit);
    }
}

TEST_F (KVXSketchControlTest, DrawsTheHookThenTextClippedToTheRotatedDrawRectangle)
{
    KVXSketchControl control (&rig.processor.parameter (sketchParameter), sketchParameter, &host);
    control.setBounds (0, 0, 120, 120);
    // buildValueText fills the painter's mover; the data is read once here and reused for every
    // case, so each case varies only the draw rectangle, rotation and hidden flag.
    control.buildValueText();
    auto& painter = control.getSketchPainter();
    const auto* data = painter.mover.read();
    ASSERT_NE (data, nullptr);
    ASSERT_NE (data->text, nullptr);

    // The hook marks a 4 x 4 square at the origin in opaque red.
    painter.drawHook = [] (sk::SkCanvas* canvas, KVXSketchControl::ControlPainter&)
    {
        sk::SkPaint red;
        red.setColor (sk::SkColorSetARGB (255, 255, 0, 0));
        canvas->drawRect (sk::SkRect::MakeXYWH (0, 0, 4, 4), red);
    };

    struct Case
    {
        const char* name;
        KVXSketchControl::Rect draw;
        float rotation;
        bool hidden;
        bool hook;    // the red square is drawn
        bool text;    // something besides the hook is drawn
        bool rotated; // coverage lies where only the rotated rectangle reaches
    };

    const float quarter = MathConstants<float>::halfPi;
    const Case cases[]{
        {"zero width", {20, 50, 0, 20}, 0.0f, false, true, false, false},
        {"zero height", {20, 50, 80, 0}, 0.0f, false, true, false, false},
        {"hidden", {20, 50, 80, 20}, 0.0f, true, false, false, false},
        {"level", {20, 50, 80, 20}, 0.0f, false, true, true, false},
        {"quarter turn", {20, 50, 80, 20}, quarter, false, true, true, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        painter.drawRect.store (c.draw);
        painter.rotation = c.rotation;
        painter.hidden = c.hidden;

        const auto raster =
            paintRaster (120, 120, 1.0f, [&] (sk::SkCanvas& canvas) { painter.drawControl (&canvas, *data); });

        // The hook's square covers pixels 0 to 3, so pixel (1, 1) is opaque red exactly when the
        // hook ran; zero-size rectangles still run it, hidden does not.
        EXPECT_EQ (raster.at (1, 1).a == 255 && raster.at (1, 1).r == 255, c.hook);

        // The draw rectangle, level and turned a quarter about its centre (60, 60).
        const auto inLevel = [&] (int x, int y)
        { return x >= c.draw.x && x < c.draw.x + c.draw.width && y >= c.draw.y && y < c.draw.y + c.draw.height; };
        // The 80 by 20 rectangle at (20, 50) has centre (60, 60); turned a quarter it is 20 wide
        // and 80 tall, spanning x 50 to 70 and y 20 to 100.
        const auto inTurned = [&] (int x, int y) { return x >= 50 && x < 70 && y >= 20 && y < 100; };

        bool drawn = false, outsideClip = false, onlyTurned = false;

        for (int y = 0; y < 120; ++y)
        {
            for (int x = 0; x < 120; ++x)
            {
                // The hook's 4 by 4 corner is skipped so that only text coverage counts as drawn.
                if ((x < 4 && y < 4) || raster.at (x, y).a == 0)
                    continue;

                drawn = true;
                // A covered pixel outside the rectangle for the case's rotation fails the clip
                // check; one inside the turned rectangle but outside the level one, such as (55,
                // 30), can only come from rotated drawing.
                const bool inside = c.rotation == 0.0f ? inLevel (x, y) : inTurned (x, y);
                outsideClip = outsideClip || !inside;
                onlyTurned = onlyTurned || (inTurned (x, y) && !inLevel (x, y));
            }
        }

        EXPECT_EQ (drawn, c.text);
        EXPECT_FALSE (outsideClip);
        EXPECT_EQ (onlyTurned, c.rotated);
    }
}

TEST_F (KVXSketchControlTest, PressesGoToTheHostAndTakeFocusByTheEntryRule)
{
    // Without a display the focus cannot move, so the test is skipped rather than failed.
    if (!atoms.haveDisplay())
        GTEST_SKIP() << "keyboard focus needs a display";

    struct Case
    {
        const char* name;
        int doubleClickKeyEntry;
        int clicks;
        bool controlFocused; // otherwise the editor holds the focus
    };

    const Case cases[]{
        {"single click", 0, 1, true},
        {"single click, double-click entry", 1, 1, false},
        {"double click, double-click entry", 1, 2, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case builds a fresh editor, host and control and puts the editor on the desktop;
        // the 50 ms dispatch loop lets the window come up and be brought to the front before the
        // press.
        Editor editor (rig.processor);
        HostRecorder sketchHost;
        sketchHost.setBounds (0, 0, 400, 300);
        editor.addAndMakeVisible (sketchHost);
        KVXSketchControl control (&rig.processor.parameter (sketchParameter), sketchParameter, &sketchHost);
        control.setBounds (100, 50, 60, 40);
        editor.addAndMakeVisible (control);
        editor.addToDesktop (0);
        editor.setVisible (true);
        editor.toFront (true);
        MessageManager::getInstance()->runDispatchLoopUntil (50);

        control.doubleClickKeyEntry = c.doubleClickKeyEntry;
        // The press is at (10, 5) in a control placed at (100, 50), and the host covers the editor
        // from its origin, so the host should receive the press at (110, 55).
        control.mouseDown (pressAt (control, 10, 5, c.clicks));

        ASSERT_EQ (sketchHost.events.size(), 1u);
        EXPECT_EQ (sketchHost.events[0].kind, 2);
        EXPECT_EQ (sketchHost.events[0].position, Point<float> (110, 55));
        // With doubleClickKeyEntry 0 a single press focuses the control; with 1 only a two-click
        // press does, and after one click the editor keeps the focus.
        EXPECT_EQ (control.hasKeyboardFocus (false), c.controlFocused);
        if (!c.controlFocused)
        {
            EXPECT_TRUE (editor.hasKeyboardFocus (false));
        }

        // The editor leaves the desktop before it and its children are destroyed at the end of the
        // iteration.
        editor.removeFromDesktop();
    }
}
} // namespace
