// The text button on the message thread (states, clicks, keys, hover, animations) and its painter's
// pixels. Colours expected in the pixels come from the button's palette through the same JUCE
// colour rules, never from stored images.

#include "framework/ui/widgets/text/KVXTextButton.h"
#include "framework/ui/widgets/text/KVXTextButtonRow.h"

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
class KVXTextButtonTest : public GuiTestSuite
{
};

/** Writes every signal of a button into one log. */
struct SignalLog : KVXSignals::Trackable
{
    // Each entry is a string such as "click 1 7" or "command 7", kept in arrival order. Whole
    // sequences can then be compared with one EXPECT_EQ.
    explicit SignalLog (KVXTextButton& button)
    {
        button.clickSignal.connect (&SignalLog::onClick, this);
        button.commandClickSignal.connect (&SignalLog::onCommandClick, this);
        button.optionClickSignal.connect (&SignalLog::onOptionClick, this);
        button.blinkFinishedSignal.connect (&SignalLog::onBlinkFinished, this);
    }

    void onClick (unsigned int state, unsigned int id)
    {
        entries.push_back ("click " + std::to_string (state) + " " + std::to_string (id));
    }
    void onCommandClick (unsigned int id) { entries.push_back ("command " + std::to_string (id)); }
    void onOptionClick (unsigned int id) { entries.push_back ("option " + std::to_string (id)); }
    void onBlinkFinished (unsigned int id) { entries.push_back ("blink " + std::to_string (id)); }

    std::vector<std::string> entries;
};

/** A parent that logs the clicks handed to it. */
struct ClickParent : Component
{
    // Writes into the same vector as the button's SignalLog, so a click handed up shows in the one
    // log. The log must be set before any event reaches it.
    void mouseDown (const MouseEvent&) override { log->push_back ("parent"); }
    std::vector<std::string>* log = nullptr;
};

/** Reports which way the keyboard focus was asked to move, and finds nothing to move to. */
struct DirectionTraverser : ComponentTraverser
{
    // Every lookup returns nullptr, so focus never actually moves. The log only records which
    // direction keyPressed asked for.
    explicit DirectionTraverser (std::vector<std::string>& l) : log (l) {}
    Component* getDefaultComponent (Component*) override { return nullptr; }
    Component* getNextComponent (Component*) override
    {
        log.push_back ("focus next");
        return nullptr;
    }
    Component* getPreviousComponent (Component*) override
    {
        log.push_back ("focus previous");
        return nullptr;
    }
    std::vector<Component*> getAllComponents (Component*) override { return {}; }
    std::vector<std::string>& log;
};

struct TraversedButton : KVXTextButton
{
    // Button id 7 with two states, matching the ids in the expected log strings of the key test.
    TraversedButton (std::vector<std::string>& l) : KVXTextButton (7, 2), log (l) {}
    std::unique_ptr<ComponentTraverser> createKeyboardFocusTraverser() override
    {
        return std::make_unique<DirectionTraverser> (log);
    }
    std::vector<std::string>& log;
};

// Builds a synthetic event at (5, 5) with the component as both event and originating component,
// the current time as event and mouse-down time, and a click count of 1.
MouseEvent mouseEventFor (Component& component, ModifierKeys mods)
{
    const Point<float> where{5.0f, 5.0f};
    const auto now = juce::Time::getCurrentTime();
    return MouseEvent (Desktop::getInstance().getMainMouseSource(), where, mods, MouseInputSource::defaultPressure,
                       MouseInputSource::defaultOrientation, MouseInputSource::defaultRotation,
                       MouseInputSource::defaultTiltX, MouseInputSource::defaultTiltY, &component, &component, now,
                       where, now, 1, false);
}

// A plain left-button press with no keyboard modifiers.
const ModifierKeys left (ModifierKeys::leftButtonModifier);
} // namespace

TEST_F (KVXTextButtonTest, ClicksStepThroughTheStates)
{
    struct Case
    {
        unsigned int stateCount;
        bool cycling;
        std::vector<unsigned int> statesAfterClicks;
        uint32_t onBackground, onOutline; // colours 2 and 3 at construction
    };

    // A button needs more than one state, and cycling, to leave state 0. Three cycling states wrap
    // from 2 back to 0. Colours 2 and 3 are set only when more than one state is requested.
    const Case cases[] = {
        {0, true, {0, 0, 0}, 0, 0},
        {1, true, {0, 0, 0}, 0, 0},
        {0, false, {0, 0}, 0, 0},
        {1, false, {0, 0}, 0, 0},
        {3, true, {1, 2, 0, 1}, 0x66000000, 0x40000000},
        {3, false, {0, 0, 0}, 0x66000000, 0x40000000},
        {2, true, {1, 0, 1}, 0x66000000, 0x40000000},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.stateCount << " states, cycling " << c.cycling);
        KVXTextButton button (4, c.stateCount);
        button.cycling = c.cycling;
        SignalLog log (button);
        // A request for zero states is reported as one state.
        EXPECT_EQ (button.getNumStates(), std::max (c.stateCount, 1u));
        EXPECT_EQ (button.scaffold->findColour (2), c.onBackground);
        EXPECT_EQ (button.scaffold->findColour (3), c.onOutline);

        std::vector<std::string> expected;

        for (const auto state : c.statesAfterClicks)
        {
            // Each left click emits a click signal carrying the new state and the button id 4.
            button.mouseDown (mouseEventFor (button, left));
            expected.push_back ("click " + std::to_string (state) + " 4");
            EXPECT_EQ (button.getState(), state);
            // Animation slot 0 is the pop. The writer-side `on` flag is true exactly when the
            // state is non-zero.
            EXPECT_TRUE (button.getPainter().animations[0].isRunning()) << "every click pops";
            EXPECT_EQ (button.getPainter().mover.writerData.on, state != 0);
        }

        EXPECT_EQ (log.entries, expected);
    }
}

TEST_F (KVXTextButtonTest, ModifiersChooseTheSignal)
{
    // On Linux Command is Ctrl and Option is Alt; only the right button is a popup click.
    struct Case
    {
        const char* name;
        int mods;
        std::vector<std::string> expected;
        unsigned int stateAfter;
    };

    using M = ModifierKeys;
    // Shift is ignored. Command or Option on its own takes its own signal and leaves the state at
    // 0. Either one combined with another modifier falls back to a plain click, which moves to
    // state 1.
    const Case cases[] = {
        {"plain", M::leftButtonModifier, {"click 1 7"}, 1},
        {"Shift", M::leftButtonModifier | M::shiftModifier, {"click 1 7"}, 1},
        {"exactly Command", M::leftButtonModifier | M::commandModifier, {"command 7"}, 0},
        {"exactly Option", M::leftButtonModifier | M::altModifier, {"option 7"}, 0},
        {"Command+Shift is plain", M::leftButtonModifier | M::commandModifier | M::shiftModifier, {"click 1 7"}, 1},
        {"Command+Option is plain", M::leftButtonModifier | M::commandModifier | M::altModifier, {"click 1 7"}, 1},
        {"right button goes to the parent", M::rightButtonModifier, {"parent"}, 0},
        {"right button with Command goes to the parent", M::rightButtonModifier | M::commandModifier, {"parent"}, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ClickParent parent;
        KVXTextButton button (7, 2);
        // The button needs a parent for a right click to be handed on to something.
        parent.addAndMakeVisible (button);
        SignalLog log (button);
        // The parent writes into the button's log, so "parent" is compared in the same sequence as
        // the signals.
        parent.log = &log.entries;

        button.mouseDown (mouseEventFor (button, ModifierKeys (c.mods)));

        EXPECT_EQ (log.entries, c.expected);
        EXPECT_EQ (button.getState(), c.stateAfter);
    }
}

TEST_F (KVXTextButtonTest, KeysClickOrMoveTheFocus)
{
    struct Case
    {
        const char* name;
        bool enabled;
        KeyPress key;
        bool handled;
        std::vector<std::string> expected;
    };

    const KeyPress returnKey (KeyPress::returnKey);
    const KeyPress tab (KeyPress::tabKey);
    // Return clicks only an enabled button, while Tab moves focus whatever the enabled state. Only
    // a modifier set of exactly Shift reverses Tab, so Ctrl+Shift+Tab still moves forward. The
    // backquote key moves back on its own.
    const Case cases[] = {
        {"Return clicks", true, returnKey, true, {"click 1 7"}},
        {"Return on a disabled button is not handled", false, returnKey, false, {}},
        {"Tab moves forward", true, tab, true, {"focus next"}},
        {"Tab still moves forward from a disabled button", false, tab, true, {"focus next"}},
        {"Shift+Tab moves back",
         true,
         KeyPress (KeyPress::tabKey, ModifierKeys::shiftModifier, 0),
         true,
         {"focus previous"}},
        {"Ctrl+Shift+Tab is not exactly Shift",
         true,
         KeyPress (KeyPress::tabKey, ModifierKeys::shiftModifier | ModifierKeys::ctrlModifier, 0),
         true,
         {"focus next"}},
        {"the backquote moves back", true, KeyPress ('`', ModifierKeys(), '`'), true, {"focus previous"}},
        {"any other key is not handled", true, KeyPress ('x', ModifierKeys(), 'x'), false, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Component parent;
        std::vector<std::string> focusLog;
        TraversedButton button (focusLog);
        parent.addAndMakeVisible (button);
        SignalLog log (button);
        // Set after the button is parented and its signals are connected, so only the key press
        // can add log entries.
        button.setEnabled (c.enabled);

        EXPECT_EQ (button.keyPressed (c.key), c.handled);

        // Signal entries come first, then focus requests. Each case produces at most one entry.
        auto all = log.entries;
        all.insert (all.end(), focusLog.begin(), focusLog.end());
        EXPECT_EQ (all, c.expected);
    }
}

TEST_F (KVXTextButtonTest, PassiveStatesAndDisabledButtonsTakeNoClicks)
{
    enum class Step
    {
        makeState0Passive,
        state1,
        state0,
        disable,
        enable
    };

    struct Case
    {
        Step step;
        bool takesClicks; // for itself and its children
    };

    // The button takes clicks only while it is enabled and its current state is not passive. For
    // example, enabling at state 0 still gives false, because state 0 is passive. Switching to
    // state 1 while disabled also stays false until the button is enabled again.
    const Case steps[] = {
        {Step::makeState0Passive, false},
        {Step::state1, true},
        {Step::state0, false},
        {Step::disable, false},
        {Step::enable, false},
        {Step::state1, true},
        {Step::disable, false},
        {Step::state0, false},
        {Step::state1, false},
        {Step::enable, true},
    };

    KVXTextButton button (1, 2);

    for (size_t i = 0; i < std::size (steps); ++i)
    {
        SCOPED_TRACE (testing::Message() << "step " << i);

        switch (steps[i].step)
        {
            case Step::makeState0Passive:
                button.addPassiveState (0);
                break;
            case Step::state1:
                button.setState (1, false);
                break;
            case Step::state0:
                button.setState (0, false);
                break;
            case Step::disable:
                button.setEnabled (false);
                break;
            case Step::enable:
                button.setEnabled (true);
                break;
        }

        bool self = false, children = false;
        // Both flags are written by the call and must agree with each other.
        button.getInterceptsMouseClicks (self, children);
        EXPECT_EQ (self, steps[i].takesClicks);
        EXPECT_EQ (children, steps[i].takesClicks);
    }
}

TEST_F (KVXTextButtonTest, HoverHighlightsAndShowsTheTooltipWhenEnabled)
{
    struct Case
    {
        bool tooltipsEnabled;
        const char* tooltipWhileHovered;
    };

    // With tooltips disabled, the tooltip stays empty even while hovered.
    for (const auto& c : {Case{true, "tip"}, Case{false, ""}})
    {
        SCOPED_TRACE (c.tooltipsEnabled);
        KVXTextButton button (1, 1);
        button.tooltipsEnabled = c.tooltipsEnabled;
        button.setTooltip ("tip");
        // Taken once by reference, so each check reads the current writer-side data without a
        // publish.
        const auto& data = button.getPainter().mover.writerData;

        // Hovering sets the writer-side hover flag and, when tooltips are enabled, exposes the
        // tooltip text.
        button.mouseEnter (mouseEventFor (button, {}));
        EXPECT_TRUE (data.hovered);
        EXPECT_EQ (button.getTooltip(), String (c.tooltipWhileHovered));

        button.mouseDown (mouseEventFor (button, left));
        EXPECT_EQ (button.getTooltip(), String()) << "a click hides the tooltip";

        button.mouseExit (mouseEventFor (button, {}));
        EXPECT_FALSE (data.hovered);
        EXPECT_EQ (button.getTooltip(), String());
    }
}

TEST_F (KVXTextButtonTest, PopAmplitudeFollowsTheSize)
{
    struct Case
    {
        int width, height;
        // For example, 100 × 20 gives √2000 ≈ 44.72, and 5 / 44.72 ≈ 0.1118034.
        float amplitude; // 5 / √(w × h), to float precision
    };

    for (const auto& c : {Case{100, 20, 0.1118034f}, Case{40, 40, 0.125f}, Case{24, 24, 0.2083333f}})
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height);
        KVXTextButton button (1, 2);
        button.setSize (c.width, c.height);
        EXPECT_NEAR (button.getPainter().mover.writerData.popAmplitude, c.amplitude, 1e-6f);
    }

    // Re-selecting the current state with animation still pops.
    KVXTextButton button (1, 2);
    // Animating to the state the button is already in still starts the pop.
    button.setState (0, true);
    EXPECT_TRUE (button.getPainter().animations[0].isRunning());
    // State 5 is outside the two states, so the call leaves state 0.
    button.setState (5, true);
    EXPECT_EQ (button.getState(), 0u) << "an unknown state is ignored";
}

TEST_F (KVXTextButtonTest, BlinkDimsTheBrightnessAndFinishesOnce)
{
    // 500 ms at 60 frames per second: 30 frames. Brightness 0.35 + 0.65 cos²(π e), to float precision.
    struct Case
    {
        int frames;
        float brightness;
    };

    // For example, 5 frames gives e = 1/6, and cos²(π/6) = 0.75, so 0.35 + 0.65 × 0.75 = 0.8375.
    // 15 frames is the midpoint, where cos² is 0 and the brightness is the minimum, 0.35.
    const Case cases[] = {{0, 1.0f}, {5, 0.8375f}, {10, 0.5125f}, {15, 0.35f}, {20, 0.5125f}, {30, 1.0f}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frames);
        KVXTextButton button (3, 1);
        auto& blink = button.getPainter().animations[1];
        blink.start();
        // Right after start the value is still 0, so brightness starts at full.
        EXPECT_EQ (blink.getValue(), 0.0f) << "a blink before the first tick runs";

        for (int frame = 0; frame < c.frames; ++frame)
            blink.advance();

        // updateAnimations copies the blink into the writer-side brightness and returns true while
        // there is something to draw.
        EXPECT_TRUE (button.updateAnimations (false));
        EXPECT_NEAR (button.getPainter().mover.writerData.brightness, c.brightness, 1e-4f);
    }

    // Whether the blink repeats or not, it ends within 200 frames and emits the finished signal
    // exactly once.
    for (const int repeats : {0, 1})
    {
        SCOPED_TRACE (testing::Message() << repeats << " repeats");
        KVXTextButton button (3, 1);
        SignalLog log (button);
        auto& blink = button.getPainter().animations[1];
        blink.repeatCount = repeats;
        blink.start();

        for (int frame = 0; frame < 200; ++frame)
        {
            blink.advance();
            button.updateAnimations (false);
        }

        EXPECT_FALSE (blink.isRunning());
        EXPECT_EQ (log.entries, std::vector<std::string>{"blink 3"});
        // Once the blink has ended and full brightness has been drawn, a tick reports nothing to
        // draw.
        EXPECT_FALSE (button.updateAnimations (false)) << "nothing left to draw";
    }

    // The drawing thread may run a blink out between two ticks: the last tick saw it dimmed.
    for (const bool stopped : {false, true})
    {
        SCOPED_TRACE (stopped ? "stopped" : "ran out");
        KVXTextButton button (3, 1);
        auto& blink = button.getPainter().animations[1];
        blink.start();

        for (int frame = 0; frame < 15; ++frame)
            blink.advance();

        button.updateAnimations (false);
        // Fifteen frames reach the midpoint, so the last tick recorded the dimmest brightness.
        ASSERT_NEAR (button.getPainter().mover.writerData.brightness, 0.35f, 1e-4f);

        if (stopped)
            blink.requestStop();

        // Thirty more frames with no tick in between run the blink out, or finish it after the
        // stop request.
        for (int frame = 0; frame < 30; ++frame)
            blink.advance();

        ASSERT_FALSE (blink.isRunning());
        EXPECT_TRUE (button.updateAnimations (false)) << "full brightness is drawn once more";
        EXPECT_EQ (button.getPainter().mover.writerData.brightness, 1.0f);
    }
}

TEST_F (KVXTextButtonTest, ShapesPaintTheirColoursOffOnHoveredAndFocused)
{
    enum Look
    {
        off,
        on,
        hovered,
        focused
    };

    enum Expect
    {
        fillColour,
        outlineColour,
        clear
    };

    struct Probe
    {
        int x, y;
        Expect expect;
    };

    struct Case
    {
        const char* name;
        int shape, width, height;
        bool outline;
        std::vector<Probe> probes;
    };

    const Case cases[] = {
        {"circle", 0, 40, 40, false, {{20, 20, fillColour}, {10, 20, fillColour}, {1, 1, clear}, {38, 38, clear}}},
        {"rounded rectangle with outline",
         1,
         60,
         24,
         true,
         {{30, 12, fillColour}, {0, 12, outlineColour}, {59, 12, outlineColour}, {30, 0, outlineColour}}},
        {"rectangle draws no outline",
         3,
         60,
         24,
         true,
         {{30, 12, fillColour}, {0, 0, fillColour}, {59, 23, fillColour}}},
    };

    // Ids 0 and 1 are the fill and outline when off, and 2 and 3 when on. Ids 4 and 5 are
    // translucent overlays laid over them when the button is hovered or focused.
    const uint32_t palette[] = {0xFF204080, 0xFFFF0000, 0xFF40C020, 0xFF0000FF, 0x80FFFFFF, 0x80FFFF00};

    for (const auto& c : cases)
    {
        for (const auto look : {off, on, hovered, focused})
        {
            SCOPED_TRACE (testing::Message() << c.name << ", look " << look);
            KVXTextButton button (1, 2);

            for (int id = 0; id < 6; ++id)
                button.scaffold->setColour (id, palette[id]);

            auto& painter = button.getPainter();
            // publish hands the writer-side shape and outline to the painter, which reads only
            // published data.
            painter.mover.writerData.shape = c.shape;
            painter.mover.writerData.outline = c.outline;
            painter.mover.publish();

            if (look == on || look == focused)
                button.setState (1, false);

            if (look == hovered)
                button.mouseEnter (mouseEventFor (button, {}));

            // The painter takes its size and focus from the scaffold, so both are set there
            // directly rather than through a real layout or focus change.
            button.scaffold->bounds = {0, 0, c.width, c.height};
            button.scaffold->focusState = look == focused ? 1 : 0;

            // The focused look also selects state 1, so it expects the on colours with the
            // overlays on top.
            const bool isOn = look == on || look == focused;
            auto fill = Colour (palette[isOn ? 2 : 0]);
            auto outline = Colour (palette[isOn ? 3 : 1]);

            if (look == hovered || look == focused)
            {
                fill = fill.overlaidWith (Colour (palette[4]));
                outline = outline.overlaidWith (Colour (palette[5]));
            }

            const auto raster =
                paintRaster (c.width, c.height, 1.0f, [&] (sk::SkCanvas& canvas) { painter.paint (&canvas); });

            for (const auto& probe : c.probes)
            {
                // A clear probe expects a fully transparent pixel. Otherwise the expected colour
                // is compared in premultiplied form, as the raster stores it.
                const auto expected = probe.expect == clear
                                          ? Rgba{}
                                          : Rgba::premul ((probe.expect == fillColour ? fill : outline).getARGB());
                EXPECT_TRUE (pixelNear (raster, probe.x, probe.y, expected));
            }
        }
    }
}

TEST_F (KVXTextButtonTest, CheckBoxDrawsItsBoxAndTickAtHeight20)
{
    // Height 20: box side 16.5 from y 1.75, tick stretched onto (4.5, 6.75, 8.5 × 6.5). The fill
    // colours are not used by this shape.
    constexpr uint32_t tickColour = 0xFF00FF00;

    struct Case
    {
        const char* name;
        bool on, focused;
    };

    for (const auto& c : {Case{"off", false, false}, Case{"on", true, false}, Case{"on, focused", true, true}})
    {
        SCOPED_TRACE (c.name);
        KVXTextButton button (1, 2);
        // The fill colours are pure red. The tick search counts only pixels with no red or blue,
        // so fill colours being used would not be mistaken for the tick.
        button.scaffold->setColour (0, 0xFFFF0000);
        button.scaffold->setColour (2, 0xFFFF0000);
        button.scaffold->setColour (ToggleButton::tickColourId, tickColour);
        auto& painter = button.getPainter();
        painter.mover.writerData.shape = 2;
        painter.mover.writerData.outline = true;
        painter.mover.publish();
        button.setState (c.on ? 1 : 0, false);
        button.scaffold->bounds = {0, 0, 60, 20};
        button.scaffold->focusState = c.focused ? 1 : 0;

        const auto raster = paintRaster (60, 20, 1.0f, [&] (sk::SkCanvas& canvas) { painter.paint (&canvas); });

        // The box takes the text editor's outline colour, or its focused outline colour when
        // focused.
        const auto boxColour = Colour (
            button.scaffold->findColour (c.focused ? TextEditor::focusedOutlineColourId : TextEditor::outlineColourId));
        EXPECT_TRUE (pixelNear (raster, 0, 10, Rgba::premul (boxColour.getARGB())));
        EXPECT_TRUE (pixelNear (raster, 2, 10, {})) << "no fill inside the box";
        EXPECT_TRUE (pixelNear (raster, 30, 10, {})) << "nothing beside the box";
        // The right edge, a 1-point stroke (2 when focused) centred on x = 17.
        const int rightEdgeAlpha = c.focused ? 255 : 128;
        EXPECT_NEAR (raster.at (16, 10).a, rightEdgeAlpha, 3);
        EXPECT_NEAR (raster.at (17, 10).a, rightEdgeAlpha, 3);
        EXPECT_EQ (raster.at (c.focused ? 19 : 18, 10).a, 0);

        // Tick pixels: green only.
        int left = 60, right = -1, top = 20, bottom = -1, strongest = 0;

        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 60; ++x)
                if (const auto p = raster.at (x, y); p.g > 0 && p.r == 0 && p.b == 0)
                {
                    left = std::min (left, x);
                    right = std::max (right, x);
                    top = std::min (top, y);
                    bottom = std::max (bottom, y);
                    strongest = std::max (strongest, p.a);
                }

        if (!c.on)
        {
            EXPECT_EQ (right, -1) << "no tick when off";
            continue;
        }

        // The tick spans x 4.5 to 13 and y 6.75 to 13.25, so with anti-aliasing its pixels run
        // from columns 4 to 12 and rows 6 to 13.
        EXPECT_EQ (left, 4);
        EXPECT_EQ (right, 12);
        EXPECT_EQ (top, 6);
        EXPECT_EQ (bottom, 13);
        EXPECT_GE (strongest, 200);
    }
}

TEST_F (KVXTextButtonTest, RowPlacesTwoButtonsBelowItsMargin)
{
    KVXTextButtonRow row;
    ASSERT_EQ (row.buttons.size(), 2u);
    // Two 80-wide buttons with a 6-point gap make 166. A 24-high button with an 8-point margin
    // above and below makes 40.
    EXPECT_EQ (row.getBounds(), Rectangle<int> (0, 0, 166, 40));

    for (unsigned int id = 0; id < 2; ++id)
    {
        SCOPED_TRACE (id);
        const auto& button = *row.buttons[id];
        EXPECT_EQ (button.getButtonId(), id);
        EXPECT_EQ (button.getNumStates(), 2u);
        EXPECT_EQ (button.getBounds(), Rectangle<int> (static_cast<int> (id) * 86, 8, 80, 24));
        EXPECT_EQ (button.getParentComponent(), &row);
        EXPECT_TRUE (button.isVisible());
    }

    // `self` starts true, so the false read afterwards shows the call overwrote it. The row passes
    // clicks only to its children.
    bool self = true, children = false;
    row.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_TRUE (children);

    row.buttons[1]->setState (1, true);
    // An animated state change on one child is enough for the row's tick to report something to
    // draw.
    EXPECT_TRUE (row.updateAnimations (true)) << "the row ticks its buttons";
}

TEST_F (KVXTextButtonTest, DrawingContentIsCentredAndDrawnWithItsAlpha)
{
    // A 10 × 10 square drawing in a 40 × 20 button: centred at (20, 10), moved by the offset.
    struct Case
    {
        const char* name;
        float alpha, brightness, offsetX;
        int centreX;
        int alphaAtCentre; // exact up to the 8-bit layer rounding
    };

    // The alpha at the centre is 255 × alpha × brightness. So 0.5 gives 127.5, which rounds to
    // 128, and 0.5 × 0.5 gives 63.75, which rounds to 64.
    const Case cases[] = {
        {"opaque", 1.0f, 1.0f, 0.0f, 20, 255},
        {"state alpha", 0.5f, 1.0f, 0.0f, 20, 128},
        {"blink brightness multiplies the alpha", 0.5f, 0.5f, 0.0f, 20, 64},
        {"content offset", 1.0f, 1.0f, 8.0f, 28, 255},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXTextButton button (1, 1);
        auto data = std::make_shared<KVXTextButton::ButtonData>();
        data->drawing = std::make_unique<KVDrawingList>();
        auto& square = data->drawing->elements.emplace_back();
        square.bounds = sk::SkRect::MakeXYWH (0, 0, 10, 10);
        square.path.addRect (sk::SkRect::MakeXYWH (0, 0, 10, 10));
        square.fillColour = 0xFF0000FF;
        // The same data serves state 0 of this one-state button.
        button.setButtonData (0, data, false);
        button.setButtonData (1, data, false); // no such state: ignored

        auto& painter = button.getPainter();
        painter.mover.writerData.shape = 3;
        painter.mover.writerData.alpha = c.alpha;
        painter.mover.writerData.brightness = c.brightness;
        painter.mover.writerData.contentOffset[0] = c.offsetX;
        painter.mover.publish();
        button.scaffold->bounds = {0, 0, 40, 20};

        const auto raster = paintRaster (40, 20, 1.0f, [&] (sk::SkCanvas& canvas) { painter.paint (&canvas); });

        // The fill is pure blue, so once premultiplied its blue channel equals its alpha.
        EXPECT_TRUE (pixelNear (raster, c.centreX, 10, {0, 0, c.alphaAtCentre, c.alphaAtCentre}));
        // Seven points from the centre lies outside the 10-wide square, which spans the centre ±
        // 5.
        EXPECT_TRUE (pixelNear (raster, c.centreX - 7, 10, {})) << "left of the square";
        EXPECT_TRUE (pixelNear (raster, c.centreX + 7, 10, {})) << "right of the square";
    }
}

TEST_F (KVXTextButtonTest, TextIsSharedByEveryStateAndStateTextChangesOne)
{
    const KVXFont font (0, 0xFF000000, 1, 0xFF111111, 0, 13.0f);
    KVXTextButton button (1, 3);
    // The painter reads its content through load(), which is empty until some text is set.
    auto& content = button.getPainter().content;
    EXPECT_EQ (content.load(), nullptr) << "no content before any text";

    button.setText ("Save", font, false);
    const auto shared = content.load();
    ASSERT_NE (shared, nullptr);
    ASSERT_NE (shared->text, nullptr);
    // The shared text arrives already marked ready, holding a single run with the string as given.
    EXPECT_TRUE (shared->text->ready.load());
    ASSERT_EQ (shared->text->runs.size(), 1u);
    EXPECT_EQ (shared->text->runs[0].text, "Save");

    // Text set for a state other than the current one is stored without changing what is shown.
    button.setStateText (1, "Saved", font, false);
    button.setStateText (3, "None", font, false); // no such state: ignored
    EXPECT_EQ (content.load(), shared) << "another state's text is not shown";

    const struct
    {
        unsigned int state;
        const char* shown;
    } states[] = {{2, "Save"}, {1, "Saved"}, {0, "Save"}};

    // State 2 has no text of its own, so it shows the shared "Save". State 1 shows its own
    // "Saved", and returning to state 0 brings back "Save".
    for (const auto& s : states)
    {
        SCOPED_TRACE (s.state);
        button.setState (s.state, false);
        const auto shown = content.load();
        ASSERT_NE (shown, nullptr);
        EXPECT_EQ (shown->text->runs[0].text, s.shown);
    }
}
