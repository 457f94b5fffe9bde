// The preferences a user changes in the open window take effect at once, as after reopening it:
// Keyboard Focus (what a double click on a control does), Control Granularity (the step of an
// arrow key) and Enable Tooltips (on every control, toolbar, task and dialog button, also when the
// window opened with tooltips off). Master On/Off switched off dims the display's gain-reduction
// history and readout, and the Diagnostics report shows the measured drawing time. Mouse and keys
// reach the window through its peer, as the X server delivers them; an X server of its own keeps
// the keyboard focus with the window.

#include "editor/EditorUITestSupport.h"
#include "framework/editor/window/KVXAudioProcessorEditor.h"
#include "framework/editor/diagnostics/KVXDiagnostics.h"
#include "framework/editor/menus/KVXEditorMenuDriver.h"
#include "framework/editor/menus/KVXEditorMenus.h"
#include "product/metering/QNT0007Meters.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"

// Last: X11 comes with it.
#include "editor/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace juce;
using corvane_editor_test::pumpUntil;
using P = QNT0007Parameters;
using Menus = KVXEditorMenus;

namespace
{
// The menu items a user chooses.
constexpr int singleClick = Menus::itemId (Menus::keyboardFocus, 0);
constexpr int doubleClick = Menus::itemId (Menus::keyboardFocus, 1);
constexpr int standardGranularity = Menus::itemId (Menus::granularity, 0);
constexpr int coarseGranularity = Menus::itemId (Menus::granularity, 1);
constexpr int toggleTooltips = Menus::itemId (Menus::tooltips, 0);
constexpr int darkModeOn = Menus::itemId (Menus::darkMode, 1);
constexpr int createPreset = Menus::itemId (Menus::createPreset, 0);

/** A plug-in window on the display, driven through its peer. */
class PluginWindow
{
public:
    PluginWindow()
    {
        editor = std::make_unique<KVXAudioProcessorEditor> (processor);
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->toFront (true);
        editor->grabKeyboardFocus();
        EXPECT_TRUE (pumpUntil ([this] { return editor->hasKeyboardFocus (true); })) << "the window got no focus";

        // The mouse clock goes on from the last window's, a second later: no click of this window
        // counts as the second click of an earlier one.
        clock() += 1000;
    }

    ~PluginWindow() { editor.reset(); }

    /** The centre of a component's area in window coordinates. */
    Point<float> centreOf (Component& c) const
    {
        return editor->getLocalPoint (&c, c.getLocalBounds().toFloat().getCentre());
    }

    /** Where a control shows its tooltip (a slider only over its handle): the first such point
        of its area, row by row, in window coordinates. */
    Point<float> tooltipPointOf (unsigned parameter) const
    {
        auto& control = *editor->controls.at (parameter);

        for (int y = 0; y < control.getHeight(); ++y)
            for (int x = 0; x < control.getWidth(); ++x)
                if (const Point<float> p (x + 0.5f, y + 0.5f); control.isInValueArea (p))
                    return editor->getLocalPoint (&control, p);

        ADD_FAILURE() << "no tooltip area";
        return {};
    }

    /** The centre of a control's value area (where it takes clicks and shows its tooltip). */
    Point<float> bodyOf (unsigned parameter) const
    {
        auto& control = *editor->controls.at (parameter);
        const auto& d = control.getDescriptor();
        return editor->getLocalPoint (&control, Point<float> (d.bodyOffset.x + d.bodySize.width * 0.5f,
                                                              d.bodyOffset.y + d.bodySize.height * 0.5f));
    }

    void move (Point<float> at) { send (at, ModifierKeys()); }

    void click (Point<float> at)
    {
        send (at, ModifierKeys (ModifierKeys::leftButtonModifier));
        send (at, ModifierKeys());
    }

    void doubleClickAt (Point<float> at)
    {
        click (at);
        click (at);
    }

    /** A key pressed and released. */
    void press (const KeyPress& key)
    {
        editor->getPeer()->handleKeyPress (key);
        editor->getPeer()->handleKeyUpOrDown (false);
    }

    void type (const String& text)
    {
        for (const auto c : text)
            press (KeyPress (static_cast<int> (c), ModifierKeys(), c));
    }

    /** What choosing a menu item does. */
    void choose (int itemId) { Menus::popupMenuCallback (itemId, &editor->getMenuDriver(), {}); }

    /** One tick of the window's timer, so the controls show the parameters' values. */
    void tick() { editor->timerCallback(); }

    float real (unsigned parameter) const { return processor.parameters.at (parameter)->getRealValue(); }

    void setReal (unsigned parameter, float value)
    {
        processor.parameters.at (parameter)->setValueNotifyingHost (normaliseParameter (parameter, value));
        tick();
    }

    /** Runs `work` on the window's render thread; false when it never ran. */
    bool onRenderThread (std::function<void()> work)
    {
        auto done = std::make_shared<std::atomic<bool>> (false);
        editor->openGLContext.executeOnGLThread (
            [work, done] (OpenGLContext&)
            {
                work();
                done->store (true);
            },
            false);
        return pumpUntil ([done] { return done->load(); }, 30000);
    }

    /** The display's dimmed flag by meter view, read where the render thread keeps it. */
    std::map<int, bool> dimmedViews()
    {
        auto dimmed = std::make_shared<std::map<int, bool>>();
        onRenderThread (
            [host = editor->sketchHost.get(), dimmed]
            {
                if (auto* sketch = host->getSketch())
                    for (const auto& view : sketch->getViews())
                        (*dimmed)[view->meterId] = view->dimmed;
            });
        return *dimmed;
    }

    KVXAudioProcessor processor;
    std::unique_ptr<KVXAudioProcessorEditor> editor;

private:
    static int64& clock()
    {
        static int64 now = juce::Time::currentTimeMillis();
        return now;
    }

    void send (Point<float> at, ModifierKeys mods)
    {
        // 40 ms apart: two clicks at one place make a double click.
        clock() += 40;
        editor->getPeer()->handleMouseEvent (MouseInputSource::InputSourceType::mouse, at, mods,
                                             MouseInputSource::defaultPressure, MouseInputSource::defaultOrientation,
                                             clock());
    }
};

class EditorPreferencesTest : public OnPrivateDisplay<corvane_editor_test::WindowTestSuite>
{
protected:
    /** The preferences a window opens with in these tests, stored as a user left them. */
    void storePreferences (int keyboardFocus, int granularity, bool tooltips)
    {
        KVXUserPrefs prefs;
        prefs.alwaysOpenAdvPane.set (KVXUserPrefs::AlwaysOpenAdvPane::closed);
        prefs.uiScale.set (100);
        prefs.darkMode.set (KVXUserPrefs::DarkMode::off);
        prefs.doubleClickKeyEntry.set (static_cast<KVXUserPrefs::DoubleClickKeyEntry> (keyboardFocus));
        prefs.granularity.set (static_cast<KVXUserPrefs::Granularity> (granularity));
        prefs.tooltips.set (tooltips ? KVXUserPrefs::Tooltips::enabled : KVXUserPrefs::Tooltips::disabled);
    }

    void SetUp() override { storePreferences (0, 0, true); }
    void TearDown() override { storePreferences (0, 0, true); }
};
} // namespace

TEST_F (EditorPreferencesTest, KeyboardFocusDecidesWhatADoubleClickDoesAtOnce)
{
    constexpr unsigned attack = P::attackTimeConstant;

    struct Case
    {
        const char* name;
        int atOpen;
        std::vector<int> chosen;
        bool typedEntry; // else the double click resets to the default
    };

    const Case cases[] = {
        {"Double-Click chosen: a double click opens typed entry", 0, {doubleClick}, true},
        {"Single-Click chosen: a double click resets", 1, {singleClick}, false},
        {"Double-Click, then Single-Click again", 0, {doubleClick, singleClick}, false},
        {"opened with Double-Click", 1, {}, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        storePreferences (c.atOpen, 0, true);
        PluginWindow w;

        for (const auto item : c.chosen)
            w.choose (item);

        w.setReal (attack, 4.0f);
        w.doubleClickAt (w.bodyOf (attack));

        // Tolerances: real values come back through the normalised range.
        if (c.typedEntry)
        {
            EXPECT_NEAR (w.real (attack), 4.0f, 1e-4f);
            EXPECT_TRUE (w.editor->controls[attack]->hasKeyboardFocus (false));
            w.type ("2");
            w.press (KeyPress (KeyPress::returnKey));
            EXPECT_NEAR (w.real (attack), 2.0f, 1e-4f);
        }
        else
        {
            EXPECT_NEAR (w.real (attack), P::descriptor (attack).defaultValue, 1e-4f);
        }

        EXPECT_EQ (w.editor->sketchHost->getMouseClickGrabsKeyboardFocus(), !c.typedEntry);
    }
}

TEST_F (EditorPreferencesTest, ControlGranularityDecidesTheArrowKeysStepAtOnce)
{
    constexpr unsigned attack = P::attackTimeConstant;

    // What the Up key makes of 1.0 in a window that opened with a granularity.
    const auto stepUpFromOne = [] (PluginWindow& w)
    {
        w.setReal (attack, 1.0f);
        w.click (w.bodyOf (attack));
        EXPECT_TRUE (w.editor->controls[attack]->hasKeyboardFocus (false));
        w.press (KeyPress (KeyPress::upKey));
        return w.real (attack);
    };

    float opened[2] = {};
    for (const int granularity : {0, 1})
    {
        storePreferences (0, granularity, true);
        PluginWindow w;
        opened[granularity] = stepUpFromOne (w);
    }
    ASSERT_NE (opened[0], opened[1]) << "the two granularities must step differently";

    struct Case
    {
        const char* name;
        int atOpen;
        std::vector<int> chosen;
        int behavesAs;
    };

    const Case cases[] = {
        {"Coarse chosen", 0, {coarseGranularity}, 1},
        {"Standard chosen", 1, {standardGranularity}, 0},
        {"Coarse, then Standard again", 0, {coarseGranularity, standardGranularity}, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        storePreferences (0, c.atOpen, true);
        PluginWindow w;

        for (const auto item : c.chosen)
            w.choose (item);

        EXPECT_EQ (stepUpFromOne (w), opened[c.behavesAs]);
    }
}

TEST_F (EditorPreferencesTest, TooltipsFollowThePreferenceOnEveryControlAndButton)
{
    struct Case
    {
        const char* name;
        bool atOpen;
        std::vector<int> chosen;
        bool shown;
    };

    const Case cases[] = {
        {"on", true, {}, true},
        {"opened with tooltips off", false, {}, false},
        {"turned off in the open window", true, {toggleTooltips}, false},
        {"turned off, then the theme changed", true, {toggleTooltips, darkModeOn}, false},
        {"turned off and on again", true, {toggleTooltips, toggleTooltips}, true},
        {"opened off, turned on", false, {toggleTooltips}, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        storePreferences (0, 0, c.atOpen);
        PluginWindow w;
        auto& e = *w.editor;

        for (const auto item : c.chosen)
            w.choose (item);

        // Each target: where the mouse goes, and what shows the tooltip there.
        struct Target
        {
            const char* name;
            Point<float> at;
            KVXTooltipClient* client;
        };

        auto& threshold = *e.controls[P::threshold];
        auto& attack = *e.controls[P::attackTimeConstant];
        std::vector<Target> targets{
            {"a slider's handle", w.tooltipPointOf (P::threshold), &threshold},
            {"a number control", w.tooltipPointOf (P::attackTimeConstant), &attack},
            {"a main toolbar button", w.centreOf (e.mainToolbar->getButton (KVXMainToolbar::nextPresetButton)),
             &e.mainToolbar->getButton (KVXMainToolbar::nextPresetButton)},
            {"a banner button", w.centreOf (e.bannerToolbar->getButton (KVXBannerToolbar::preferencesButton)),
             &e.bannerToolbar->getButton (KVXBannerToolbar::preferencesButton)},
            {"the zoom-in button", w.centreOf (e.bannerToolbar->getButton (KVXBannerToolbar::zoomInButton)),
             &e.bannerToolbar->getButton (KVXBannerToolbar::zoomInButton)},
            {"the zoom-out button", w.centreOf (e.bannerToolbar->getButton (KVXBannerToolbar::zoomOutButton)),
             &e.bannerToolbar->getButton (KVXBannerToolbar::zoomOutButton)},
        };

        for (const int task : {advancedControlsTask, showPluginOptionsTask, getCurrentSettingsTask})
            targets.push_back (
                {"a task button", w.centreOf (e.taskButtons->getButton (task)), &e.taskButtons->getButton (task)});

        const auto check = [&w] (const Target& t, bool shown)
        {
            SCOPED_TRACE (t.name);
            w.move (t.at);
            w.move (t.at + Point<float> (1.0f, 0.0f));
            ASSERT_TRUE (t.client->getStoredTooltip().isNotEmpty());
            EXPECT_EQ (t.client->getTooltip(), shown ? t.client->getStoredTooltip() : String());
        };

        for (const auto& t : targets)
            check (t, c.shown);

        // A dialog's close button, over the dimmed window.
        w.choose (createPreset);
        ASSERT_TRUE (e.modalViewer->closeButton->isShowing());
        check (
            {"the dialog's close button", w.centreOf (*e.modalViewer->closeButton), e.modalViewer->closeButton.get()},
            c.shown);
        e.popModalState();
    }
}

TEST_F (EditorPreferencesTest, TurningTooltipsOffHidesTheOneShowing)
{
    PluginWindow w;
    auto& button = w.editor->taskButtons->getButton (getCurrentSettingsTask);
    w.move (w.centreOf (button));
    ASSERT_EQ (button.getTooltip(), button.getStoredTooltip());

    w.choose (toggleTooltips);
    EXPECT_TRUE (button.getTooltip().isEmpty());
}

TEST_F (EditorPreferencesTest, MasterOffDimsTheGainReductionHistoryAndTheReadout)
{
    PluginWindow w;
    ASSERT_TRUE (pumpUntil ([&w] { return w.editor->getGLState() != 0; }, 30000));
    if (w.editor->getGLState() != 2)
        GTEST_SKIP() << "no OpenGL 3.2 frame on this display";

    // The display is built for the default configuration after a few frames without one.
    ASSERT_TRUE (pumpUntil ([&w] { return !w.dimmedViews().empty(); }, 30000));

    const auto dimmedAs = [&w] (bool off)
    {
        // The frames pick the new states up; wait for them, then compare every view.
        pumpUntil (
            [&w, off]
            {
                const auto views = w.dimmedViews();
                return views.count (QNT0007Meters::grHistory) != 0 && views.at (QNT0007Meters::grHistory) == off;
            });
        const auto views = w.dimmedViews();

        for (const auto& [meter, dimmed] : views)
        {
            SCOPED_TRACE (meter);
            const bool named = meter == QNT0007Meters::grHistory || meter == QNT0007Meters::topBarDisplay;
            EXPECT_EQ (dimmed, off && named);
        }
    };

    dimmedAs (false);

    // Off through the keyboard: a click gives a control the focus, Tab walks to Master On/Off.
    auto& power = *w.editor->controls[P::masterOnOff];
    w.click (w.bodyOf (P::attackTimeConstant));
    for (int presses = 0; presses < 30 && !power.hasKeyboardFocus (false); ++presses)
        w.press (KeyPress (KeyPress::tabKey));
    ASSERT_TRUE (power.hasKeyboardFocus (false));

    w.press (KeyPress (KeyPress::downKey));
    ASSERT_EQ (w.real (P::masterOnOff), 0.0f);
    dimmedAs (true);

    // On again from the host's automation.
    w.setReal (P::masterOnOff, 1.0f);
    dimmedAs (false);
}

TEST_F (EditorPreferencesTest, TheDiagnosticsShowTheMeasuredDrawingTime)
{
    PluginWindow w;
    ASSERT_TRUE (pumpUntil ([&w] { return w.editor->getGLState() != 0; }, 30000));

    // Opened from the banner's button, as a user opens it.
    auto& usage = *w.processor.drawingUsage;
    w.click (w.centreOf (w.editor->bannerToolbar->getButton (KVXBannerToolbar::diagnosticsButton)));
    ASSERT_TRUE (w.editor->isMenuShowing());
    ASSERT_TRUE (usage.enabled.load());

    // A software window paints only when asked to.
    const bool software = w.editor->getGLState() == 1;
    RecordProperty ("paintedInSoftware", software ? "yes" : "no");

    const bool measured = pumpUntil (
        [&]
        {
            if (software)
                w.editor->repaint();

            return usage.meanPercent.load() >= 0.0f || !w.editor->isMenuShowing();
        });

    ASSERT_TRUE (w.editor->isMenuShowing()) << "the menu closed by itself";
    EXPECT_TRUE (measured);
    EXPECT_NE (KVXDiagnostics::drawingLoadText (&usage), "Loading...");

    PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (pumpUntil ([&w] { return !w.editor->isMenuShowing(); }));
    EXPECT_FALSE (usage.enabled.load()) << "a closed menu stops the measuring";
}
