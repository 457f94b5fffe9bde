// The window under the mouse, as a user meets it: every control answers a press or drag that JUCE
// routes through the component tree (and one through the X server), the task button opens the
// window's menu, right clicks reach the menu of what they land on, a dialog opened from a menu
// gets the keystrokes, and while learning MIDI every press on a control picks it.

#include "editor/EditorUITestSupport.h"
#include "editor/PrefsTestSupport.h"
#include "framework/editor/window/KVXAudioProcessorEditor.h"
#include "framework/editor/menus/KVXEditorMenuDriver.h"
#include "framework/editor/presets/KVXHeaderElement.h"
#include "framework/editor/toolbars/KVXMainToolbar.h"
#include "framework/editor/presets/KVXPresetElement.h"
#include "framework/editor/presets/KVXPresetView.h"
#include "framework/editor/toolbars/KVXTaskButtons.h"
#include "framework/editor/toolbars/KVXToolbar.h"
#include "framework/ui/widgets/text/KVXTextEditor.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/layout/QNTControlTable.h"

// Last: X11 comes with it.
#include "editor/WindowTestSupport.h"

#include <X11/extensions/XTest.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace juce;
using corvane_editor_test::pumpUntil;

namespace
{
/** Every component of a tree of a type, depth first. */
template <typename T> void collect (Component& from, std::vector<T*>& found)
{
    if (auto* t = dynamic_cast<T*> (&from))
        found.push_back (t);

    for (auto* child : from.getChildren())
        collect (*child, found);
}

/** Calls `visit` with every popup menu item on screen (other than in `window`) and the
    component that shows it, as the accessibility tree names them. */
void forEachShownMenuItem (const Component& window, const std::function<void (Component&, const String&)>& visit)
{
    std::function<void (Component&)> walk = [&] (Component& c)
    {
        if (auto* handler = c.getAccessibilityHandler();
            handler != nullptr && handler->getRole() == AccessibilityRole::menuItem)
            visit (c, handler->getTitle());

        for (auto* child : c.getChildren())
            walk (*child);
    };

    auto& desktop = Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != &window && c->isShowing())
            walk (*c);
}

/** The item texts of every popup menu on screen. */
std::vector<String> shownMenuItems (const Component& window)
{
    std::vector<String> items;
    forEachShownMenuItem (window, [&] (Component&, const String& title) { items.push_back (title); });
    return items;
}

bool contains (const std::vector<String>& items, const String& text)
{
    return std::find (items.begin(), items.end(), text) != items.end();
}

/** The screen bounds of a shown popup menu item. */
std::optional<Rectangle<int>> menuItemScreenBounds (const Component& window, const String& text)
{
    std::optional<Rectangle<int>> bounds;
    forEachShownMenuItem (window,
                          [&] (Component& c, const String& title)
                          {
                              if (title == text)
                                  bounds = c.getScreenBounds();
                          });
    return bounds;
}

class EditorMouseTest : public OnPrivateDisplay<corvane_editor_test::WindowTestSuite>
{
protected:
    void SetUp() override
    {
        KVXUserPrefs prefs;
        prefs.alwaysOpenAdvPane.set (KVXUserPrefs::AlwaysOpenAdvPane::open);
        prefs.uiScale.set (100);
        prefs.language.set (KVXLanguage::None);
        prefs.tooltips.set (KVXUserPrefs::Tooltips::enabled);
        prefs.doubleClickKeyEntry.set (KVXUserPrefs::DoubleClickKeyEntry::singleClick);

        processor = std::make_unique<KVXAudioProcessor>();
        editor = std::make_unique<KVXAudioProcessorEditor> (*processor);
        editor->setAdvancedPaneOpen (true, false);
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->grabKeyboardFocus();
        ASSERT_TRUE (pumpUntil ([this] { return editor->getPeer() != nullptr && editor->isShowing(); }));

        // When JUCE reads the window's focus event after a test's first press, it hands the focus
        // to the window itself and takes it from the control the press chose. Asking the server
        // whether the window has the focus leaves that event in Xlib's queue, where JUCE reads it
        // only once more comes in on the connection: send the window an event to read.
        ASSERT_TRUE (pumpUntil ([this] { return editor->getPeer()->isFocused(); }, 5000));
        wakeEventReader();
        corvane_editor_test::pumpUntil ([] { return false; }, 300);
    }

    void TearDown() override
    {
        PopupMenu::dismissAllActiveMenus();
        pumpUntil ([this] { return !editor->isMenuShowing(); }, 2000);
        editor.reset();
        processor.reset();
    }

    /** Sends the window an event nobody acts on, so that JUCE reads what waits in its queue. */
    void wakeEventReader() const
    {
        auto* display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = (::Window) (pointer_sized_int)editor->getPeer()->getNativeHandle();
        event.xclient.message_type = XInternAtom (display, "CORVANE_TEST_WAKE", False);
        event.xclient.format = 32;
        XSendEvent (display, event.xclient.window, False, NoEventMask, &event);
        XCloseDisplay (display);
    }

    /** A point of the window (root units at 100 %) in the window's peer. */
    Point<float> inPeer (Component& c, Point<float> local) const
    {
        return editor->getPeer()->globalToLocal (c.localPointToGlobal (local));
    }

    /** A press, an optional drag and a release at points of `c`, routed by JUCE as the window's
        own mouse events are: hit tests, children, listeners. */
    void press (Component& c, Point<float> at, Point<float> dragBy = {}, int button = ModifierKeys::leftButtonModifier,
                bool release = true)
    {
        auto* peer = editor->getPeer();
        const auto type = MouseInputSource::InputSourceType::mouse;
        const auto p = inPeer (c, at);
        eventTime += 1000; // far enough apart that no press counts as a double click

        peer->handleMouseEvent (type, p, ModifierKeys(), 0.0f, 0.0f, eventTime);
        peer->handleMouseEvent (type, p, ModifierKeys (button), MouseInputSource::defaultPressure, 0.0f, eventTime + 1);

        if (dragBy != Point<float>())
            for (int step = 1; step <= 5; ++step)
                peer->handleMouseEvent (type, p + dragBy * (float (step) / 5.0f), ModifierKeys (button),
                                        MouseInputSource::defaultPressure, 0.0f, eventTime + 10 * step);

        if (release)
            peer->handleMouseEvent (type, p + dragBy, ModifierKeys(), 0.0f, 0.0f, eventTime + 100);

        MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    float value (unsigned i) const { return processor->parameters[i]->getValue(); }

    KVXControl& control (unsigned i) const { return *editor->controls.at (i); }

    /** The centre of a control's value rectangle, control coordinates. */
    static Point<float> bodyCentre (unsigned i)
    {
        const auto& d = QNTControlTable::descriptor (i);
        return {d.bodyOffset.x + d.bodySize.width / 2, d.bodyOffset.y + d.bodySize.height / 2};
    }

    std::unique_ptr<KVXAudioProcessor> processor;
    std::unique_ptr<KVXAudioProcessorEditor> editor;
    int64 eventTime = juce::Time::currentTimeMillis();
};
} // namespace

TEST_F (EditorMouseTest, EveryControlAnswersThePointer)
{
    using P = QNT0007Parameters;

    struct Case
    {
        unsigned index;
        const char* gesture;
        Point<float> offset; ///< from the centre of the value rectangle
        Point<float> drag;
        float expectedReal; ///< NaN: any change
    };

    const auto any = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {P::masterOnOff, "press left of the switch's middle: off", {-8, 0}, {}, 0.0f},
        {P::threshold, "press low on the track", {0, 100}, {}, any},
        {P::ratio, "press left on the track", {-100, 0}, {}, any},
        {P::color, "drag down", {}, {-30, 30}, any},
        {P::warmth, "drag down", {}, {-30, 30}, any},
        {P::attackTimeConstant, "drag down", {}, {-30, 30}, any},
        {P::releaseTimeConstant, "drag down", {}, {-30, 30}, any},
        {P::outputGain, "press low on the track", {0, 70}, {}, any},
        {P::autoGain, "drag down", {}, {-30, 30}, any},
        {P::linkMode, "press on Mid/Side", {58, 0}, {}, 1.0f},
        {P::linkSideGain, "drag left", {}, {-30, 30}, any},
        {P::linkAmount, "drag left", {}, {-30, 30}, any},
        {P::sidechainListen, "press right of the middle: on", {8, 0}, {}, 1.0f},
        {P::sidechainSource, "press on External", {58, 0}, {}, 1.0f},
        {P::sidechainTrim, "drag left", {}, {-30, 30}, any},
        {P::sidechainHPF, "drag right", {}, {30, -30}, any},
        {P::hqMode, "press: on", {}, {}, 1.0f},
        {P::masterMix, "press left on the track", {-100, 0}, {}, any},
        {P::topBarReadout, "press on the right arrow: next readout", {75, 0}, {}, 1.0f},
        {P::resetMeters, "press and release: back to rest", {8, 0}, {}, 0.0f},
        {P::preprocessInputGain, "drag down", {}, {-30, 30}, any},
        {P::postprocessOutputGain, "drag down", {}, {-30, 30}, any},
    };

    ASSERT_EQ (std::size (cases), size_t (22));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (processor->parameters[c.index]->getName (100).toStdString() + ": " + c.gesture);
        auto& target = control (c.index);
        ASSERT_TRUE (target.isShowing());
        const auto before = value (c.index);
        press (target, bodyCentre (c.index) + c.offset, c.drag);

        if (std::isnan (c.expectedReal))
            EXPECT_NE (value (c.index), before);
        else
            EXPECT_FLOAT_EQ (processor->parameters[c.index]->getRealValue(), c.expectedReal);
    }
}

TEST_F (EditorMouseTest, ThePressedControlsShowHoverAndTheMomentaryOneIsOnWhileHeld)
{
    using P = QNT0007Parameters;

    // The box of the readout, not only its arrows, belongs to the control: a press opens its menu.
    auto& readout = control (P::topBarReadout);
    press (readout, bodyCentre (P::topBarReadout));
    EXPECT_TRUE (pumpUntil ([this] { return editor->isMenuShowing() && !shownMenuItems (*editor).empty(); }, 3000));
    EXPECT_FALSE (contains (shownMenuItems (*editor), "Copy as URL to Clipboard")) << "the readout's own menu";
    PopupMenu::dismissAllActiveMenus();
    pumpUntil ([this] { return !editor->isMenuShowing(); }, 3000);

    auto& reset = control (P::resetMeters);
    press (reset, bodyCentre (P::resetMeters) + Point<float> (8, 0), {}, ModifierKeys::leftButtonModifier, false);
    EXPECT_FLOAT_EQ (processor->parameters[P::resetMeters]->getRealValue(), 1.0f);
    editor->getPeer()->handleMouseEvent (MouseInputSource::InputSourceType::mouse,
                                         inPeer (reset, bodyCentre (P::resetMeters) + Point<float> (8, 0)),
                                         ModifierKeys(), 0.0f, 0.0f, eventTime + 100);
    EXPECT_FLOAT_EQ (processor->parameters[P::resetMeters]->getRealValue(), 0.0f);

    for (const auto i : {P::masterOnOff, P::hqMode, P::sidechainListen, P::resetMeters, P::topBarReadout})
    {
        SCOPED_TRACE (processor->parameters[i]->getName (100).toStdString());
        auto* peer = editor->getPeer();
        eventTime += 1000;
        peer->handleMouseEvent (MouseInputSource::InputSourceType::mouse, inPeer (control (i), bodyCentre (i)),
                                ModifierKeys(), 0.0f, 0.0f, eventTime);
        EXPECT_TRUE (control (i).getPainter().mover.writerData.hovered);
    }
}

TEST_F (EditorMouseTest, AClickThroughTheXServerSwitchesTheMasterOff)
{
    using P = QNT0007Parameters;
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE (XTestQueryExtension (display, &event, &error, &major, &minor));

    const auto at =
        control (P::masterOnOff).localPointToGlobal (bodyCentre (P::masterOnOff) + Point<float> (-8, 0)).roundToInt();
    XTestFakeMotionEvent (display, -1, at.x, at.y, 0);
    XTestFakeButtonEvent (display, 1, True, 0);
    XTestFakeButtonEvent (display, 1, False, 0);
    XFlush (display);

    EXPECT_TRUE (pumpUntil ([this] { return processor->parameters[P::masterOnOff]->getRealValue() == 0.0f; }, 5000));
    XCloseDisplay (display);
}

TEST_F (EditorMouseTest, ThePluginOptionsButtonOpensTheWindowMenuAtItsBottomLeftCorner)
{
    auto& button = editor->taskButtons->getButton (showPluginOptionsTask);
    press (button, button.getLocalBounds().getCentre().toFloat());
    ASSERT_TRUE (pumpUntil ([this] { return contains (shownMenuItems (*editor), "Copy as URL to Clipboard"); }, 3000));

    // No control was clicked: the general section is there and no parameter's.
    const auto items = shownMenuItems (*editor);
    EXPECT_TRUE (contains (items, "Preferences"));
    EXPECT_FALSE (contains (items, "Show in Plugin Manual"));

    const auto corner = button.localPointToGlobal (Point<int> (0, button.getHeight()));
    const auto first = menuItemScreenBounds (*editor, "Copy as URL to Clipboard");
    ASSERT_TRUE (first.has_value());
    EXPECT_NEAR (first->getX(), corner.x, 8);
    EXPECT_GE (first->getY(), corner.y);
}

TEST_F (EditorMouseTest, RightClicksOpenTheMenuOfWhatTheyLandOn)
{
    using P = QNT0007Parameters;
    const auto right = ModifierKeys::rightButtonModifier;

    // A control: the window's menu with that parameter's section.
    press (control (P::hqMode), bodyCentre (P::hqMode), {}, right);
    ASSERT_TRUE (pumpUntil ([this] { return contains (shownMenuItems (*editor), "Show in Plugin Manual"); }, 3000));
    PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (pumpUntil ([this] { return shownMenuItems (*editor).empty() && !editor->isMenuShowing(); }, 3000));

    // The preset browser over the controls, with a preset of the user's.
    KVXPresetController::Values values{};
    for (unsigned i = 0; i < values.size(); ++i)
        values[i] = processor->parameters[i]->getRealValue();

    ASSERT_FALSE (processor->presetController->saveNewUserPreset ("Mine", "", "", values).isEmpty());
    editor->onToolbarButton (1, KVXMainToolbar::presetNameButton);
    ASSERT_TRUE (pumpUntil ([this] { return editor->presetView->isShowing(); }));
    pumpUntil ([] { return false; }, 200);

    std::vector<KVXPresetElement*> rows;
    collect (*editor->presetView, rows);

    KVXPresetElement* mine = nullptr;
    for (auto* row : rows)
        if (row->isShowing() && processor->presetController->getPresetName (row->getUuid()).get() == "Mine")
            mine = row;

    ASSERT_NE (mine, nullptr);

    // A preset row: that row's menu, not the window's.
    press (*mine, mine->getLocalBounds().getCentre().toFloat(), {}, right);
    ASSERT_TRUE (pumpUntil ([this] { return contains (shownMenuItems (*editor), "Delete"); }, 3000));
    pumpUntil ([] { return false; }, 100);
    auto items = shownMenuItems (*editor);
    EXPECT_TRUE (contains (items, "Make Default"));
    EXPECT_TRUE (contains (items, "Edit"));
    EXPECT_TRUE (contains (items, "Update"));
    EXPECT_FALSE (contains (items, "Copy as URL to Clipboard"));
    PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (pumpUntil ([this] { return shownMenuItems (*editor).empty() && !editor->isMenuShowing(); }, 3000));

    // The header of the row's section: it stays as it was, and no menu opens (not even one of the control that
    // the browser hides).
    auto* mineHeader = mine->findParentComponentOfClass<KVXHeaderElement>();
    ASSERT_NE (mineHeader, nullptr);
    auto& header = *mineHeader;
    const auto heightBefore = header.getHeight();
    press (header, {40.0f, 10.0f}, {}, right);
    pumpUntil ([] { return false; }, 300);
    EXPECT_EQ (header.getHeight(), heightBefore);
    EXPECT_TRUE (shownMenuItems (*editor).empty());
}

// Where the right click that opens the window's menu lands: what it gives the keyboard focus to is
// what JUCE would hand the focus back to when the window hears late that it has the system focus
// again.
struct MenuClickCase
{
    const char* name;
    bool onControl; // a control's value, else the display behind the controls at window point (200, 80)
};

void PrintTo (const MenuClickCase& c, std::ostream* os) { *os << c.name; }

class EditorMenuDialogTest : public EditorMouseTest, public testing::WithParamInterface<MenuClickCase>
{
};

TEST_P (EditorMenuDialogTest, ADialogOpenedFromTheMenuTakesTheKeystrokes)
{
    using P = QNT0007Parameters;
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);

    const auto clickAt = [display] (Point<int> at)
    {
        XTestFakeMotionEvent (display, -1, at.x, at.y, 0);
        XTestFakeButtonEvent (display, 1, True, 0);
        XTestFakeButtonEvent (display, 1, False, 0);
        XFlush (display);
    };

    // The window's menu from a right click, through the X server.
    const auto at = GetParam().onControl ? control (P::hqMode).localPointToGlobal (bodyCentre (P::hqMode)).roundToInt()
                                         : editor->localPointToGlobal (Point<int> (200, 80));
    XTestFakeMotionEvent (display, -1, at.x, at.y, 0);
    XTestFakeButtonEvent (display, 3, True, 0);
    XTestFakeButtonEvent (display, 3, False, 0);
    XFlush (display);

    std::optional<Rectangle<int>> item;
    ASSERT_TRUE (
        pumpUntil ([&] { return (item = menuItemScreenBounds (*editor, "Create New Preset")).has_value(); }, 5000));
    pumpUntil ([] { return false; }, 300); // a press right after the menu opened counts as its own release
    clickAt (item->getCentre());

    ASSERT_TRUE (pumpUntil (
        [] { return dynamic_cast<KVXTextEditor*> (Component::getCurrentlyFocusedComponent()) != nullptr; }, 5000));
    ASSERT_TRUE (pumpUntil ([this] { return shownMenuItems (*editor).empty(); }, 5000));
    // The server hands keys to whichever window has its focus when they arrive: on a loaded
    // machine the window may not have taken it back from the closing menu yet.
    ASSERT_TRUE (pumpUntil ([this] { return editor->getPeer() != nullptr && editor->getPeer()->isFocused(); }, 5000))
        << "the window never got the system focus back from the menu";

    const auto typed = [] (const char* text)
    {
        return [text]
        {
            auto* field = dynamic_cast<KVXTextEditor*> (Component::getCurrentlyFocusedComponent());
            return field != nullptr && field->getText().endsWith (text);
        };
    };

    // One key at a time, each read before the next, so a slow round trip cannot reorder them.
    for (const auto* key : {"x", "y"})
    {
        const auto code = XKeysymToKeycode (display, XStringToKeysym (key));
        XTestFakeKeyEvent (display, code, True, 0);
        XTestFakeKeyEvent (display, code, False, 0);
        XSync (display, False);
        pumpUntil (typed (key), 5000);
    }

    EXPECT_TRUE (pumpUntil (typed ("xy"), 5000))
        << "focused: "
        << (Component::getCurrentlyFocusedComponent() != nullptr
                ? typeid (*Component::getCurrentlyFocusedComponent()).name()
                : "nothing")
        << ", window has the system focus: " << (editor->getPeer() != nullptr && editor->getPeer()->isFocused());
    XCloseDisplay (display);
}

INSTANTIATE_TEST_SUITE_P (RightClicks, EditorMenuDialogTest,
                          testing::Values (MenuClickCase{"OnAControl", true}, MenuClickCase{"OnTheBackground", false}),
                          [] (const testing::TestParamInfo<MenuClickCase>& c) { return c.param.name; });

TEST_F (EditorMouseTest, WhileLearningEveryPressOnAControlPicksIt)
{
    using P = QNT0007Parameters;
    editor->getMenuDriver().toggleMidiLearn();

    struct Case
    {
        unsigned index;
        const char* where;
        Point<float> offset;
    };

    const Case cases[] = {
        {P::threshold, "the track far below the handle", {0, 100}},
        {P::outputGain, "the track far below the handle", {0, 70}},
        {P::masterMix, "the track far left of the handle", {-100, 0}},
        {P::ratio, "the track far left of the handle", {-100, 0}},
        {P::color, "the number", {}},
        {P::linkMode, "a state", {58, 0}},
        {P::topBarReadout, "the readout's box", {}},
        {P::masterOnOff, "the switch", {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (processor->parameters[c.index]->getName (100).toStdString() + ": " + c.where);
        const auto before = value (c.index);
        press (control (c.index), bodyCentre (c.index) + c.offset);
        // JUCE tells focus listeners on a later turn of the message loop.
        pumpUntil ([&] { return processor->midiLearnTarget.load() == int (c.index); }, 2000);
        EXPECT_EQ (processor->midiLearnTarget.load(), int (c.index))
            << "focused: "
            << (Component::getCurrentlyFocusedComponent() != nullptr
                    ? typeid (*Component::getCurrentlyFocusedComponent()).name()
                    : "nothing")
            << ", window has the system focus: " << (editor->getPeer() != nullptr && editor->getPeer()->isFocused());
        EXPECT_EQ (value (c.index), before) << "a press while learning changes no value";
    }

    // The number controls show the plain pointer while learning, and their drag cursor after.
    EXPECT_EQ (control (P::color).getMouseCursor(), MouseCursor (MouseCursor::ParentCursor));
    editor->getMenuDriver().toggleMidiLearn();
    EXPECT_NE (control (P::color).getMouseCursor(), MouseCursor (MouseCursor::ParentCursor));
}
