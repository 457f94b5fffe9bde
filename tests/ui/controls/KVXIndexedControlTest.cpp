// The indexed control on the message thread: presses in the arrow zones and on the box of Top Bar
// Readout, the switches (Master On/Off, Sidechain Listen, HQ Mode) and the momentary Reset Meters,
// keys, the choice menu (items, picking, the double-click reset, reopening after a value change),
// and what the host and the undo history see. Menus are read and answered through the control's
// replaceable show function, so no test waits for a window.

#include "framework/ui/controls/KVXIndexedControl.h"

#include "framework/ui/controls/KVXDrawableCustomComponent.h"

#include "ui/ControlTestSupport.h"
#include "ui/GLTestSupport.h"
#include "ui/RasterPainting.h"

// X11's event-type macro would replace JUCE's class name below.
#undef KeyPress

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace juce;
using namespace corvane_ui_test;

namespace
{
using P = QNT0007Parameters;
using M = ModifierKeys;

class KVXIndexedControlTest : public GuiTestSuite
{
};

/** One item of a built menu. */
struct MenuItem
{
    int id = 0;
    bool enabled = false;
    bool ticked = false;
    bool drawn = false; // shown by a drawing instead of a text
    std::string text;
};

/** An indexed control whose menus are recorded instead of shown, on a hand-driven clock. */
struct Indexed : KVXIndexedControl
{
    Indexed (KVXAudioParameter& p) : KVXIndexedControl (&p, p.getIndex())
    {
        showMenu = [this] (PopupMenu menu, PopupMenu::Options options, int number)
        {
            shown.push_back (number);
            items.clear();

            for (PopupMenu::MenuItemIterator it (menu); it.next();)
            {
                const auto& item = it.getItem();
                items.push_back ({item.itemID, item.isEnabled, item.isTicked, item.customComponent != nullptr,
                                  item.text.toStdString()});
            }

            selectedItem = options.getInitiallySelectedItemId();
        };
        dismissMenus = [this] { ++dismissals; };
        clockMs = [this] { return now; };
    }

    std::vector<int> shown; // numbers of the menus shown, in order
    std::vector<MenuItem> items;
    int selectedItem = 0;
    int dismissals = 0;
    int64 now = 0;
};

float real (ControlRig& rig, unsigned index) { return rig.processor.parameter (index).getRealValue(); }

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
} // namespace

TEST_F (KVXIndexedControlTest, PressesStepOrOpenTheMenu)
{
    // Top Bar Readout's box is {2, 2, 162, 16} in bounds 166 × 20: the previous zone is x < 24,
    // the next zone x ≥ 142. The switches step up right of their box's middle and down left of it;
    // every step wraps.
    struct Case
    {
        const char* name;
        unsigned index;
        float start;
        Point<float> press;
        float afterPress;
        float afterRelease;
        bool opensMenu;
    };

    const Case cases[] = {
        {"readout: left zone steps down", P::topBarReadout, 2, {10, 10}, 1, 1, false},
        {"readout: right zone steps up", P::topBarReadout, 1, {160, 10}, 2, 2, false},
        {"readout: right zone skips the reserved values and wraps", P::topBarReadout, 2, {160, 10}, 0, 0, false},
        {"readout: left zone wraps past the reserved values", P::topBarReadout, 0, {10, 10}, 2, 2, false},
        {"readout: the middle opens the menu", P::topBarReadout, 2, {80, 10}, 2, 2, true},
        {"power: right half switches on", P::masterOnOff, 0, {40, 26}, 1, 1, false},
        {"power: left half switches off", P::masterOnOff, 1, {10, 26}, 0, 0, false},
        {"power: left half wraps to on", P::masterOnOff, 0, {10, 26}, 1, 1, false},
        {"listen: right half", P::sidechainListen, 0, {30, 18}, 1, 1, false},
        {"HQ: any press steps up", P::hqMode, 0, {2, 10}, 1, 1, false},
        {"HQ: and wraps", P::hqMode, 1, {28, 10}, 0, 0, false},
        {"reset meters: press 1, release 0", P::resetMeters, 0, {20, 10}, 1, 0, false},
        {"reset meters: from the left half too", P::resetMeters, 0, {2, 10}, 1, 0, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        auto& p = rig.processor.parameter (c.index);
        Indexed control (p);
        rig.start (control, c.start);
        const auto steps = rig.undoSteps();

        control.mouseDown (mouseEvent (control, c.press, M::leftButtonModifier, 1, 5000));
        EXPECT_EQ (real (rig, c.index), c.afterPress);
        control.mouseUp (mouseEvent (control, c.press, 0, 1, 5100));
        ControlRig::push (p, control);

        EXPECT_EQ (real (rig, c.index), c.afterRelease);
        EXPECT_EQ (control.shown.size(), c.opensMenu ? 1u : 0u);
        EXPECT_EQ (p.getGestureCount (KVXAudioParameter::mouseSource), 0);
        EXPECT_EQ (rig.host.entries, gestures (c.index, c.opensMenu ? 0 : 1));
        const auto changed = c.afterRelease != c.start;
        EXPECT_EQ (rig.undoSteps() - steps, changed ? 1u : 0u);

        if (changed)
        {
            rig.undo.undo();
            EXPECT_EQ (real (rig, c.index), c.start) << "undo restores the value";
        }
    }
}

TEST_F (KVXIndexedControlTest, ModifierAndPopupClicks)
{
    struct Case
    {
        const char* name;
        int mods;
        int clicks;
        float expected;
    };

    // Top Bar Readout defaults to Max GR; it is discrete, so a double-click is a plain click.
    const Case cases[] = {
        {"Alt resets", M::altModifier | M::leftButtonModifier, 1, 0},
        {"right click changes nothing", M::rightButtonModifier, 1, 1},
        {"double-click in the right zone steps", M::leftButtonModifier, 2, 2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        auto& p = rig.processor.parameter (P::topBarReadout);
        Indexed control (p);
        rig.start (control, 1);

        control.mouseDown (mouseEvent (control, {160, 10}, c.mods, c.clicks, 5000));
        control.mouseUp (mouseEvent (control, {160, 10}, 0, c.clicks, 5050));
        EXPECT_EQ (real (rig, P::topBarReadout), c.expected);
        EXPECT_EQ (p.getGestureCount (KVXAudioParameter::mouseSource), 0);
    }
}

TEST_F (KVXIndexedControlTest, Keys)
{
    struct Case
    {
        const char* name;
        unsigned index;
        float start;
        int key;
        float afterPress;
        float afterRelease;
        bool opensMenu;
    };

    const Case cases[] = {
        {"readout: Up goes to the previous choice", P::topBarReadout, 1, KeyPress::upKey, 0, 0, false},
        {"readout: Down goes to the next choice", P::topBarReadout, 1, KeyPress::downKey, 2, 2, false},
        {"readout: Left is Up", P::topBarReadout, 2, KeyPress::leftKey, 1, 1, false},
        {"readout: Down skips the reserved values", P::topBarReadout, 2, KeyPress::downKey, 0, 0, false},
        {"readout: Return opens the menu", P::topBarReadout, 1, KeyPress::returnKey, 1, 1, true},
        {"HQ: Return switches", P::hqMode, 0, KeyPress::returnKey, 1, 1, false},
        {"power: Return switches off", P::masterOnOff, 1, KeyPress::returnKey, 0, 0, false},
        {"reset meters: Return 1, its release 0", P::resetMeters, 0, KeyPress::returnKey, 1, 0, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        auto& p = rig.processor.parameter (c.index);
        Indexed control (p);
        rig.start (control, c.start);
        const auto steps = rig.undoSteps();

        if (c.key == KeyPress::returnKey)
            EXPECT_TRUE (control.keyDown (keyEvent (c.key)));
        else
            control.arrowKey (keyEvent (c.key));

        EXPECT_EQ (real (rig, c.index), c.afterPress);
        // A key-up is used when it closes a gesture; a Return that opened the menu opened none.
        EXPECT_EQ (control.keyUp (keyEvent (c.key)), !c.opensMenu);
        ControlRig::push (p, control);

        EXPECT_EQ (real (rig, c.index), c.afterRelease);
        EXPECT_EQ (control.shown.size(), c.opensMenu ? 1u : 0u);
        EXPECT_EQ (p.getGestureCount (KVXAudioParameter::keyboardSource), 0);
        EXPECT_EQ (rig.host.entries, gestures (c.index, c.opensMenu ? 0 : 1));
        EXPECT_EQ (rig.undoSteps() - steps, c.afterRelease != c.start ? 1u : 0u);
    }
}

TEST_F (KVXIndexedControlTest, ReturnOpensOneMenuAtATime)
{
    ControlRig rig;
    auto& p = rig.processor.parameter (P::topBarReadout);
    Indexed control (p);

    control.keyDown (keyEvent (KeyPress::returnKey));
    control.keyDown (keyEvent (KeyPress::returnKey));

    EXPECT_EQ (control.shown.size(), 1u);
    EXPECT_EQ (control.getOpenMenus(), 1);
    EXPECT_TRUE (control.menuOpen);
    EXPECT_FALSE (control.isKeyTarget (&control)) << "keys go to the menu while it is open";
}

TEST_F (KVXIndexedControlTest, MenuListsTheAllowedChoicesAsDrawings)
{
    ControlRig rig;
    auto& p = rig.processor.parameter (P::topBarReadout);
    Indexed control (p);
    rig.start (control, 2);

    control.openMenu();

    ASSERT_EQ (control.items.size(), 3u) << "the reserved values have no item";

    for (size_t i = 0; i < control.items.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& item = control.items[i];
        EXPECT_EQ (item.id, int (i) + 1);
        EXPECT_TRUE (item.enabled);
        EXPECT_EQ (item.ticked, i == 2);
        EXPECT_TRUE (item.drawn) << "every readout choice has its drawing";
    }

    EXPECT_EQ (control.selectedItem, 3) << "the current choice is highlighted";
}

// A shown menu closes when another program's window takes the focus: this one has a display of its own.
class KVXIndexedControlMenuWindowTest : public OnPrivateDisplay<>
{
};

TEST_F (KVXIndexedControlMenuWindowTest, ShownMenuRowsHaveTheStandardItemHeightAtEveryWindowScale)
{
    // The readout's choices are drawings only about 9 points tall; their rows in the real menu are
    // still of the standard item height in the window's points, and the menu follows the window's
    // scale on the screen.
    for (const float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE (scale);
        ControlRig rig;
        KVXIndexedControl control (&rig.processor.parameter (P::topBarReadout), P::topBarReadout);
        const auto& bounds = P::descriptor (P::topBarReadout).bounds;
        control.setBounds (int (bounds.x), int (bounds.y), int (bounds.width), int (bounds.height));

        // The window scales its content as the editor does: one transform on a root component.
        Component window, root;
        window.setSize (500, 400);
        root.setSize (250, 200);
        root.setTransform (AffineTransform::scale (scale));
        root.addAndMakeVisible (control);
        window.addAndMakeVisible (root);
        window.addToDesktop (0);
        window.setVisible (true);

        control.openMenu();

        // On a loaded machine the menu may take seconds to show, and a focus change while the
        // window settles closes it again: it is opened anew until its rows can be measured.
        std::vector<Component*> rows;
        for (int attempt = 0; attempt < 1000 && rows.size() < 3; ++attempt)
        {
            MessageManager::getInstance()->runDispatchLoopUntil (10);
            rows.clear();

            if (control.getOpenMenus() == 0)
                control.openMenu();

            std::function<void (Component&)> walk = [&] (Component& c)
            {
                if (dynamic_cast<KVXDrawableCustomComponent*> (&c) != nullptr && c.getParentComponent() != nullptr)
                    rows.push_back (c.getParentComponent());

                for (auto* child : c.getChildren())
                    walk (*child);
            };

            for (int i = 0; i < Desktop::getInstance().getNumComponents(); ++i)
                if (auto* shown = Desktop::getInstance().getComponent (i); shown != &window && shown->isShowing())
                    walk (*shown);
        }

        ASSERT_EQ (rows.size(), 3u) << "one row per readout choice";

        for (const auto* row : rows)
        {
            EXPECT_EQ (row->getHeight(), KVXIndexedControl::menuItemHeight);
            EXPECT_EQ (row->getScreenBounds().getHeight(), roundToInt (KVXIndexedControl::menuItemHeight * scale));
        }

        PopupMenu::dismissAllActiveMenus();
        for (int attempt = 0; attempt < 50 && control.getOpenMenus() > 0; ++attempt)
            MessageManager::getInstance()->runDispatchLoopUntil (10);
        window.removeFromDesktop();
    }
}

TEST_F (KVXIndexedControlTest, MenuOfTextsWithoutTheDrawingsFlag)
{
    auto table = QNTControlTable::productTable();
    table[P::topBarReadout].settings.popupDrawings = false;
    const QNTControlTable::ScopedReplacement replacement (table);

    ControlRig rig;
    Indexed control (rig.processor.parameter (P::topBarReadout));
    control.openMenu();

    ASSERT_EQ (control.items.size(), 3u);
    EXPECT_EQ (control.items[0].text, "Max GR");
    EXPECT_EQ (control.items[2].text, "Loudness Range");
    EXPECT_FALSE (control.items[1].drawn);
}

TEST_F (KVXIndexedControlTest, MenuCallback)
{
    struct Case
    {
        const char* name;
        int result;
        int64 sincePress;
        int doubleClickKeyEntry;
        float expected;
        int hostGestures;
    };

    const Case cases[] = {
        {"picking a choice sets it", 2, 2000, 0, 1, 1},
        {"closing without a choice long after the press changes nothing", 0, 500, 0, 2, 0},
        {"closed by a second click within 499 ms: reset", 0, 499, 0, 0, 1},
        {"the same with double-click typed entry on: unchanged", 0, 100, 1, 2, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        auto& p = rig.processor.parameter (P::topBarReadout);
        Indexed control (p);
        control.doubleClickKeyEntry = c.doubleClickKeyEntry;
        rig.start (control, 2);
        const auto steps = rig.undoSteps();
        std::vector<bool> signals;
        KVXSignals::Trackable receiver;
        control.menuSignal.connect ([&signals] (bool open) { signals.push_back (open); }, &receiver);

        control.mouseDown (mouseEvent (control, {80, 10}, M::leftButtonModifier, 1, 5000));
        control.mouseUp (mouseEvent (control, {80, 10}, 0, 1, 5050));
        ASSERT_EQ (control.shown.size(), 1u);

        control.now = 5000 + c.sincePress;
        control.menuClosed (control.shown.back(), c.result);
        ControlRig::push (p, control);

        EXPECT_EQ (real (rig, P::topBarReadout), c.expected);
        EXPECT_EQ (rig.host.entries, gestures (P::topBarReadout, c.hostGestures));
        EXPECT_EQ (rig.undoSteps() - steps, size_t (c.hostGestures));
        EXPECT_EQ (control.getOpenMenus(), 0);
        EXPECT_FALSE (control.menuOpen);
        EXPECT_EQ (signals, (std::vector<bool>{true, false}));
    }
}

TEST_F (KVXIndexedControlTest, ValueChangeWhileTheMenuIsOpenReopensItWithoutAReset)
{
    ControlRig rig;
    auto& p = rig.processor.parameter (P::topBarReadout);
    Indexed control (p);
    rig.start (control, 1);

    control.mouseDown (mouseEvent (control, {80, 10}, M::leftButtonModifier, 1, 5000));
    control.mouseUp (mouseEvent (control, {80, 10}, 0, 1, 5050));
    ASSERT_EQ (control.shown.size(), 1u);
    const auto first = control.shown.back();

    // Automation moves the value: the menu is dismissed and shown again with the new tick.
    p.setValue (normaliseParameter (P::topBarReadout, 2));
    ControlRig::push (p, control);

    ASSERT_EQ (control.shown.size(), 2u);
    EXPECT_EQ (control.dismissals, 2) << "once for the first menu, once for the second";
    EXPECT_TRUE (control.items[2].ticked);
    EXPECT_EQ (control.getOpenMenus(), 2);

    // The dismissed menu calls back with nothing chosen, well within a double-click of the press.
    control.now = 5100;
    control.menuClosed (first, 0);
    ControlRig::push (p, control);

    EXPECT_EQ (real (rig, P::topBarReadout), 2) << "a dismissal the control caused resets nothing";
    EXPECT_TRUE (rig.host.entries.empty());
    EXPECT_EQ (control.getOpenMenus(), 1);
    EXPECT_TRUE (control.menuOpen) << "the new menu is still open";

    // The user now picks from the new menu.
    control.menuClosed (control.shown.back(), 1);
    ControlRig::push (p, control);
    EXPECT_EQ (real (rig, P::topBarReadout), 0);
    EXPECT_EQ (control.getOpenMenus(), 0);
    EXPECT_FALSE (control.menuOpen);
}

TEST_F (KVXIndexedControlTest, WheelStepsTheChoicesAtMostOnceIn151Ms)
{
    struct Case
    {
        const char* name;
        std::vector<int64> times; // plain wheel events, one notch down each
        float expected;
    };

    const Case cases[] = {
        {"one notch", {5000}, 2},
        {"two notches 100 ms apart step once", {5000, 5100}, 2},
        {"two notches 151 ms apart step twice", {5000, 5151}, 0},
        {"two in the same millisecond step once", {5000, 5000}, 2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        auto& p = rig.processor.parameter (P::topBarReadout);
        Indexed control (p);
        control.wheelEnabled = true;
        rig.start (control, 1);

        for (const auto t : c.times)
        {
            MouseWheelDetails wheel{};
            wheel.deltaY = -0.1f; // inverted for this kind: down steps up the list
            control.mouseWheelMove (mouseEvent (control, {80, 10}, 0, 1, t), wheel);
            ControlRig::push (p, control);
        }

        EXPECT_EQ (real (rig, P::topBarReadout), c.expected);
        EXPECT_EQ (p.getGestureCount (KVXAudioParameter::mouseSource), 0);
    }
}

// Control type 3 (arrows outside the box) and a momentary style-1 trigger, which this product
// does not have, through a table swapped in.
TEST_F (KVXIndexedControlTest, KindsThroughATestTable)
{
    struct Case
    {
        const char* name;
        int controlType;
        int style;
        int momentary;
        Point<float> press;
        float start;
        float afterRelease;
    };

    const Case cases[] = {
        {"type 3: left zone (x < box.x + 12) steps down", 3, 0, 0, {8, 10}, 2, 1},
        {"type 3: right zone steps up", 3, 0, 0, {160, 10}, 1, 2},
        {"type 2 with a rounded box: inside steps up", 2, 1, 0, {80, 10}, 1, 2},
        {"type 1 momentary, style 1: press and release", 1, 1, 1, {150, 10}, 0, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto table = QNTControlTable::productTable();
        auto& d = table[P::topBarReadout].descriptor;
        d.controlStyle = c.controlType;
        d.displayStyle = c.style;
        d.alwaysBright = c.momentary;
        const QNTControlTable::ScopedReplacement replacement (table);

        ControlRig rig;
        auto& p = rig.processor.parameter (P::topBarReadout);
        Indexed control (p);
        rig.start (control, c.start);

        control.mouseDown (mouseEvent (control, c.press, M::leftButtonModifier, 1, 5000));
        control.mouseUp (mouseEvent (control, c.press, 0, 1, 5400));
        ControlRig::push (p, control);

        EXPECT_EQ (real (rig, P::topBarReadout), c.afterRelease);
        EXPECT_EQ (rig.host.entries, gestures (P::topBarReadout, 1));
        EXPECT_TRUE (control.shown.empty());
    }
}

TEST_F (KVXIndexedControlTest, TooltipNamesTheChoiceUnderThePointer)
{
    ControlRig rig;
    auto& p = rig.processor.parameter (P::topBarReadout);
    Indexed control (p);
    rig.start (control, 1);

    control.mouseMove (mouseEvent (control, {80, 10}, 0));
    EXPECT_EQ (control.getStoredTooltip(), "Top Bar Readout: Long Term LUFS");

    control.mouseExit (mouseEvent (control, {200, 30}, 0));
    EXPECT_EQ (control.getStoredTooltip(), "Top Bar Readout");
}

TEST_F (KVXIndexedControlTest, BoxPixelsFollowTheStyle)
{
    // Ratio made a switch-like indexed control (type 1) through a test table: it has no choice
    // drawings, and a group link keeps the parameter's artwork out, so the box's pixels are the
    // control's own. Style 4 fills the box for any choice but the first; style 0 draws no box.
    struct Case
    {
        int style;
        float value;
        float scale;
        int theme;
        bool filled;
    };

    const Case cases[] = {
        {4, 2, 1, 0, true}, {4, 1, 2, 1, true}, {4, 0, 2, 0, false}, {0, 2, 1, 0, false}, {0, 3, 2, 1, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "style " << c.style << " value " << c.value << " scale " << c.scale
                                         << " theme " << c.theme);
        auto table = QNTControlTable::productTable();
        auto& ratio = table[P::ratio].descriptor;
        ratio.controlStyle = 1;
        ratio.displayStyle = c.style;
        ratio.companion = 0;
        const QNTControlTable::ScopedReplacement replacement (table);

        ControlRig rig;
        auto& p = rig.processor.parameter (P::ratio);
        Indexed control (p);
        control.applyDisplaySettings ({0, c.theme}, false);
        rig.start (control, c.value);

        const auto& d = control.getDescriptor();
        Raster raster;

        // Past the 250 ms value slot and the 125 ms pulse.
        for (int frame = 0; frame < 20; ++frame)
        {
            control.updateAnimations (true);
            raster = paintRaster (int (d.bounds.width), int (d.bounds.height), c.scale,
                                  [&control] (sk::SkCanvas& canvas) { control.getPainter().paint (&canvas); });
        }

        // Inside the box, clear of its rounded corners and of the centred label.
        const auto x = int ((d.bodyOffset.x + d.cornerRadius + 1.5f) * c.scale);
        const auto y = int ((d.bodyOffset.y + d.bodySize.height / 2) * c.scale);

        if (c.filled)
            EXPECT_TRUE (pixelNear (raster, x, y, Rgba::premul (control.getPainter().controlColour (c.theme)), 2));
        else
            EXPECT_EQ (raster.at (x, y).a, 0);
    }
}
