// The menus wired into a real window: MIDI learn end to end through a test host, the commands
// reaching the plug-in state, and menus that complete after their window closed. Needs an X
// display (a virtual one is enough) for the menu windows and the clipboard.

#include "framework/editor/diagnostics/KVXDiagnostics.h"
#include "framework/editor/menus/KVXEditorMenuDriver.h"
#include "framework/editor/menus/KVXPopupMenu.h"

#include "editor/PrefsTestSupport.h"
#include "processor/AUStyleHost.h"
#include "processor/TemporaryHome.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"
#include "ui/GLTestSupport.h"

#include <gtest/gtest.h>

using namespace juce;

namespace
{
constexpr unsigned threshold = QNT0007Parameters::threshold;

/** The one item of a diagnostics menu. */
KVXPopupMenu::CustomComponent& diagnosticsItem (const PopupMenu& menu)
{
    PopupMenu::MenuItemIterator it (menu, false);
    it.next();
    return dynamic_cast<KVXPopupMenu::CustomComponent&> (*it.getItem().customComponent);
}

class EditorMenuDriverTest : public GuiTestSuite
{
protected:
    EditorMenuDriverTest()
    {
        useTemporaryHome();
        processor = std::make_unique<KVXAudioProcessor>();
        host = std::make_unique<AUStyleHost> (*processor);
        host->prepare (48000.0, 256);
        openWindow();
    }

    ~EditorMenuDriverTest() override
    {
        closeWindow();
        host.reset();
        processor.reset();
    }

    void openWindow()
    {
        editor = std::make_unique<KVXAudioProcessorEditor> (*processor);
        driver = &editor->getMenuDriver();
    }

    /** Puts the window on the display with the keyboard focus: JUCE closes a menu at once while
        no window of the process has the focus (as when the user switches to another program). */
    bool showFocused()
    {
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->grabKeyboardFocus();
        return AUStyleHost::pumpUntil ([] { return Process::isForegroundProcess(); });
    }

    /** Shows a fresh diagnostics menu (into `menu`) and returns its item once the menu stays open,
        or null. The display is shared with other test programs: when one takes the focus JUCE
        closes the menu at once, so an attempt whose menu closed by itself is made again. */
    KVXPopupMenu::CustomComponent* showDiagnosticsMenu (PopupMenu& menu)
    {
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            if (!showFocused())
                continue;

            menu = driver->getDiagnosticsMenu();
            auto& item = diagnosticsItem (menu);
            driver->showSubMenuAt ({0, 0}, menu);
            AUStyleHost::pumpUntil ([&item] { return item.isShowing(); }, 5000);
            AUStyleHost::pump (100); // a menu that was going to close by itself has done so now

            if (item.isShowing())
                return &item;
        }

        return nullptr;
    }

    void closeWindow()
    {
        driver = nullptr;
        editor.reset();
    }

    /** One block carrying a controller 7 message; returns Threshold's real value after it. */
    float blockWithController7 (int value)
    {
        AudioBuffer<float> buffer (4, 256);
        buffer.clear();
        MidiBuffer midi;
        midi.addEvent (MidiMessage::controllerEvent (1, 7, value), 10);
        host->render (buffer, midi);
        return processor->parameters[threshold]->getRealValue();
    }

    // The display's atoms and JUCE's GUI side last the whole suite, as in the window's own tests:
    // made afresh for each test, a window a later test put on the display failed with BadAtom.
    const PrivateConfigFolder config;
    std::unique_ptr<KVXAudioProcessor> processor;
    std::unique_ptr<AUStyleHost> host;
    std::unique_ptr<KVXAudioProcessorEditor> editor;
    KVXEditorMenuDriver* driver = nullptr;
};

/** A plain left click on a component, delivered straight to its mouseDown. */
void click (Component& component)
{
    const MouseEvent event (Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, ModifierKeys::leftButtonModifier,
                            MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                            juce::Time::getCurrentTime(), {5.0f, 5.0f}, juce::Time::getCurrentTime(), 1, false);
    component.mouseDown (event);
}

String learnItemLine (const PopupMenu& menu)
{
    for (PopupMenu::MenuItemIterator it (menu, false); it.next();)
        if (it.getItem().itemID == KVXEditorMenus::itemId (KVXEditorMenus::midiLearn, 0))
            return it.getItem().isTicked ? "ticked" : "not ticked";

    return "missing";
}
} // namespace

TEST_F (EditorMenuDriverTest, LearnBindClearAndLeave)
{
    ASSERT_FALSE (driver->isLearning());
    KVXEditorMenus::popupMenuCallback (KVXEditorMenus::itemId (KVXEditorMenus::midiLearn, 0), driver, {});
    ASSERT_TRUE (driver->isLearning());
    EXPECT_TRUE (processor->midiLearnActive.load());
    ASSERT_NE (driver->getLearnOverlay(), nullptr);
    EXPECT_EQ (driver->getLearnOverlay()->getBounds(), editor->root->getLocalBounds());
    EXPECT_FALSE (editor->controls[QNT0007Parameters::hqMode]->getMouseClickGrabsKeyboardFocus());
    EXPECT_EQ (learnItemLine (driver->getMidiLearnMenu()), "ticked");

    // The frame follows the window's size.
    editor->setWindowSizePercent (140.0f);
    EXPECT_EQ (driver->getLearnOverlay()->getBounds(), editor->root->getLocalBounds());

    // Threshold has focus (what clicking it does); a controller moves: the binding is learnt.
    processor->midiLearnTarget.store (static_cast<int> (threshold));
    blockWithController7 (100);
    ASSERT_TRUE (AUStyleHost::pumpUntil ([this] { return !processor->pluginState.getMidiMap().empty(); }));
    const KVXMidiMap::Map learnt{{{KVXMidiMap::controller, 7}, threshold}};
    EXPECT_EQ (processor->pluginState.getMidiMap(), learnt);

    // Leave learn mode; the binding now moves Threshold.
    KVXEditorMenus::popupMenuCallback (KVXEditorMenus::itemId (KVXEditorMenus::midiLearn, 0), driver, {});
    EXPECT_FALSE (processor->midiLearnActive.load());
    EXPECT_EQ (driver->getLearnOverlay(), nullptr);
    EXPECT_TRUE (editor->controls[QNT0007Parameters::hqMode]->getMouseClickGrabsKeyboardFocus());
    const auto moved = blockWithController7 (0);

    // Clearing removes it from the state and, at the next block, from the audio thread's map.
    driver->midiClearMap ({{KVXMidiMap::controller, 7}});
    EXPECT_TRUE (processor->pluginState.getMidiMap().empty());
    EXPECT_EQ (blockWithController7 (127), moved) << "a cleared binding must leave Threshold alone";
}

TEST_F (EditorMenuDriverTest, AWindowOpenedWhileLearningShowsItAndClosingLeavesNoTarget)
{
    KVXEditorMenus::popupMenuCallback (KVXEditorMenus::itemId (KVXEditorMenus::midiLearn, 0), driver, {});
    processor->midiLearnTarget.store (static_cast<int> (threshold));
    closeWindow();

    EXPECT_TRUE (processor->midiLearnActive.load()) << "closing the window leaves learn mode as it was";
    EXPECT_EQ (processor->midiLearnTarget.load(), -1) << "no window, no focused control to bind to";

    // Nothing is bound while no window is open: the audio thread's own map stays empty.
    blockWithController7 (100);
    EXPECT_TRUE (processor->midiMap.empty());

    openWindow();
    EXPECT_TRUE (driver->isLearning());
    EXPECT_NE (driver->getLearnOverlay(), nullptr);
    EXPECT_EQ (learnItemLine (driver->getMidiLearnMenu()), "ticked");
}

TEST_F (EditorMenuDriverTest, TheLearnButtonsHighlightRunsExactlyWhileLearning)
{
    // The highlight's clock is stepped by hand: the window is not on the display, so no drawing
    // thread advances it. One frame is one drawing-thread advance followed by one timer tick.
    enum Step
    {
        toggle,
        reopen,
        frame,
        manyFrames // 200 frames: over three runs of the 1000 ms highlight
    };

    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        bool runningAfter;
    };

    const Case cases[] = {
        {"learning runs it past its own length", {toggle, manyFrames}, true},
        {"leaving stops it", {toggle, manyFrames, toggle, frame, frame}, false},
        {"on and off before any frame leaves it stopped", {toggle, toggle, frame, frame}, false},
        {"off and on again before a frame keeps it running", {toggle, frame, toggle, toggle, manyFrames}, true},
        {"a window opened while the processor learns runs it", {toggle, reopen, manyFrames}, true},
        {"a window opened after learning ended leaves it stopped", {toggle, toggle, reopen, manyFrames}, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        closeWindow();
        processor->midiLearnActive.store (false);
        openWindow();

        for (const auto step : c.steps)
        {
            auto& button = editor->bannerToolbar->getButton (KVXBannerToolbar::midiLearnButton);
            auto& highlight = *driver->learnHighlight();
            ASSERT_EQ (&highlight, &button.getPainter().animations.at (1));

            if (step == toggle)
                KVXEditorMenus::popupMenuCallback (KVXEditorMenus::itemId (KVXEditorMenus::midiLearn, 0), driver, {});
            else if (step == reopen)
            {
                closeWindow();
                openWindow();
            }
            else
            {
                for (int i = 0; i < (step == frame ? 1 : 200); ++i)
                {
                    highlight.advance();
                    button.updateAnimations (false);
                }
            }
        }

        auto& button = editor->bannerToolbar->getButton (KVXBannerToolbar::midiLearnButton);
        EXPECT_EQ (driver->learnHighlight()->isRunning(), c.runningAfter);
        EXPECT_EQ (driver->isLearning(), c.runningAfter);

        // Running, it dims the button part of each second; stopped, the button is at full brightness.
        if (!c.runningAfter)
        {
            EXPECT_EQ (button.getPainter().mover.writerData.brightness, 1.0f);
        }
    }
}

TEST_F (EditorMenuDriverTest, CommandsReachTheState)
{
    struct Case
    {
        const char* name;
        int result;
        std::optional<unsigned> parameter;
        std::function<bool (KVXAudioProcessor&)> check;
    };

    const Case cases[] = {
        {"lock threshold", 300, threshold,
         [] (KVXAudioProcessor& p) { return p.pluginState.getParameterLockStates()[threshold]; }},
        {"master on/off cannot be locked", 300, 0u,
         [] (KVXAudioProcessor& p) { return !p.pluginState.getParameterLockStates()[0]; }},
        {"reset threshold to its default", 36, threshold,
         [] (KVXAudioProcessor& p)
         { return p.parameters[threshold]->getRealValue() == QNT0007Parameters::descriptor (threshold).defaultValue; }},
        {"window size 120", 210, std::nullopt, [] (KVXAudioProcessor&) { return true; }},
    };

    processor->parameters[threshold]->setValueNotifyingHost (normaliseParameter (threshold, -12.0f));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXEditorMenus::popupMenuCallback (c.result, driver, {nullptr, c.parameter, std::nullopt});
        EXPECT_TRUE (c.check (*processor));
    }

    EXPECT_EQ (editor->userPrefs.uiScale.value, 120);

    // Reset All: locks cleared afterwards.
    KVXEditorMenus::popupMenuCallback (6, driver, {});
    EXPECT_FALSE (processor->pluginState.getParameterLockStates()[threshold]);
}

TEST_F (EditorMenuDriverTest, RealMenusCompleteAndAMenuOutlivingItsWindowDoesNothing)
{
    driver->showContextMenu ({20, 20}, nullptr);
    EXPECT_TRUE (editor->isMenuShowing());
    PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (AUStyleHost::pumpUntil ([this] { return !editor->isMenuShowing(); }));

    PopupMenu diagnostics;
    auto* shown = showDiagnosticsMenu (diagnostics);
    ASSERT_NE (shown, nullptr);
    auto& item = *shown;
    EXPECT_TRUE (processor->processingUsage->enabled.load());
    SystemClipboard::copyTextToClipboard ("untouched");
    closeWindow();
    EXPECT_FALSE (processor->processingUsage->enabled.load()) << "no window left to show the load";
    EXPECT_FALSE (processor->drawingUsage->enabled.load());

    // A click reaching the still-held item after its window closed copies nothing.
    click (item.getContent());
    PopupMenu::dismissAllActiveMenus();
    AUStyleHost::pump (100); // the completion finds no window and must not touch it
    EXPECT_TRUE (AUStyleHost::pumpUntil ([&item] { return !item.isShowing(); }));
    EXPECT_EQ (SystemClipboard::getTextFromClipboard(), "untouched");
    EXPECT_FALSE (processor->processingUsage->enabled.load());

    // The click also scheduled the menus' delayed dismissal; JUCE frees that timer only when it
    // fires, so let it fire before the program ends (a leak report otherwise).
    AUStyleHost::pump (KVXDiagnostics::dismissDelayMs + 1000);
}

TEST_F (EditorMenuDriverTest, ClickingTheReportCopiesItAndClosesTheMenusAfterADelay)
{
    SystemClipboard::copyTextToClipboard ("before");
    PopupMenu diagnostics;
    auto* shown = showDiagnosticsMenu (diagnostics);
    ASSERT_NE (shown, nullptr);
    auto& item = *shown;

    click (item.getContent());
    const auto copied = SystemClipboard::getTextFromClipboard();
    EXPECT_TRUE (copied.startsWith ("# Corvane Limiter Info\n")) << copied;
    EXPECT_TRUE (copied.endsWith ("Prefs Test: Passed\n")) << copied;

    // The notice shows first; the menus close on their own a little later.
    EXPECT_TRUE (item.isShowing()) << "the click itself closes nothing";
    EXPECT_TRUE (editor->isMenuShowing());
    ASSERT_TRUE (AUStyleHost::pumpUntil ([this] { return !editor->isMenuShowing(); }));
    EXPECT_FALSE (item.isShowing());
    EXPECT_FALSE (processor->processingUsage->enabled.load()) << "a closed menu stops the measuring";
}
