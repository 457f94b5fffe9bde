// The window's toolbar and task-button handlers: A/B compare (the toolbar's A, B and copy buttons
// and a control's A/B actions reach the processor's compare slots, the toolbar lights the slot now
// shown, and no undo step is made), stepping through presets, and the web pages and clipboard.
// Needs an X display (a virtual one is enough) for the window.

#include "framework/editor/window/KVXAudioProcessorEditor.h"

#include "editor/EditorUITestSupport.h"
#include "editor/PrefsTestSupport.h"
#include "framework/processor/state/KVXSettingsUrl.h"
#include "platform/web/KVXWebPageLauncher.h"
#include "product/parameters/QNT0007Constants.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"
#include "ui/GLTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace juce;

namespace
{
// Index of the Threshold parameter in the processor's parameter array. run() and thresholdDB()
// both read the parameter through this index.
constexpr unsigned threshold = QNT0007Parameters::threshold;

/** One thing the user does: a toolbar click, a control's A/B action, or moving Threshold. */
struct Step
{
    // The kind decides which field counts. A toolbar or control step reads argument, and a
    // setThreshold step reads value.
    enum Kind
    {
        toolbar,
        control,
        setThreshold
    } kind;

    int argument = 0;   // toolbar: button id; control: the action's value
    float value = 0.0f; // setThreshold: dB
};

// Aggregate initialisation fills only the field the step's kind reads and leaves the rest at its
// default. click(5), for example, gives argument 5 and value 0.0f, and moveThreshold(-3) gives
// argument 0.
Step click (int id) { return {Step::toolbar, id}; }
Step controlAction (int action) { return {Step::control, action}; }
Step moveThreshold (float dB) { return {Step::setThreshold, 0, dB}; }

class EditorToolbarTest : public ::testing::Test
{
protected:
    EditorToolbarTest() { useTemporaryHome(); }

    // The editor is built on a reference to *processor, so it is released first. Both go before
    // config, gui and atoms are destroyed.
    ~EditorToolbarTest() override
    {
        editor.reset();
        processor.reset();
    }

    /** A fresh processor with its window. */
    void open()
    {
        // The old editor is dropped before a new processor is assigned. Otherwise the assignment
        // would destroy the processor while the old editor still refers to it.
        editor.reset();
        processor = std::make_unique<KVXAudioProcessor>();
        editor = std::make_unique<KVXAudioProcessorEditor> (*processor);
    }

    void run (const Step& step)
    {
        switch (step.kind)
        {
            case Step::toolbar:
                editor->onToolbarButton (0, static_cast<unsigned> (step.argument));
                break;
            case Step::control:
                editor->onControlABAction (static_cast<KVXControl::ABAction> (step.argument));
                break;
            case Step::setThreshold:
                // setValueNotifyingHost takes a normalised value, so the dB figure goes through
                // normaliseParameter first.
                processor->parameters[threshold]->setValueNotifyingHost (normaliseParameter (threshold, step.value));
                break;
        }
    }

    // Reads Threshold back in dB, the same unit moveThreshold takes, so expectations can be
    // written as plain dB values.
    float thresholdDB() const { return processor->parameters[threshold]->getRealValue(); }

    // Members are built in declaration order: atoms, then the GUI initialiser, then config. The
    // processor and editor exist only after open().
    WindowManagerAtoms atoms; // before JUCE opens the display
    ScopedJuceInitialiser_GUI gui;
    const PrivateConfigFolder config;
    std::unique_ptr<KVXAudioProcessor> processor;
    std::unique_ptr<KVXAudioProcessorEditor> editor;
};
} // namespace

// Each case starts from a fresh processor in slot A with Threshold at -12 dB. It then checks the
// slot, the Threshold value, the toolbar's lit letter and copy tooltip, the undo history, and what
// a newly opened window shows.
TEST_F (EditorToolbarTest, EveryABRequestReachesTheSlotsAndTheToolbar)
{
    constexpr int a = KVXMainToolbar::slotAButton, b = KVXMainToolbar::slotBButton,
                  copy = KVXMainToolbar::copySlotButton;

    struct Case
    {
        const char* name;
        std::vector<Step> steps; // after Threshold was set to -12 dB
        float thresholdAfter;    // exact: both values are stored and restored unchanged
        // 0 is slot A and 1 is slot B, matching bShown below.
        int slotAfter;
    };

    // Trace of "back to A restores what A held": click(a) moves to B, which takes -12 dB.
    // Threshold is then moved to -3 dB while B is current. click(b) switches back to A, so the
    // expected state is -12 dB in slot 0. One more click(a) in the next case returns to B's -3 dB
    // in slot 1.
    const Case cases[] = {
        {"A goes to an empty B and keeps the values", {click (a)}, -12.0f, 1},
        {"B is the same toggle", {click (b)}, -12.0f, 1},
        {"copy flips the slot and keeps the values", {click (copy)}, -12.0f, 1},
        {"a control's switch acts as the A button", {controlAction (0)}, -12.0f, 1},
        {"a control's copy acts as the copy button", {controlAction (1)}, -12.0f, 1},
        {"an action no control sends does nothing", {controlAction (7)}, -12.0f, 0},
        {"back to A restores what A held", {click (a), moveThreshold (-3.0f), click (b)}, -12.0f, 0},
        {"back to B restores what B held", {click (a), moveThreshold (-3.0f), click (b), click (a)}, -3.0f, 1},
        {"after a copy both slots hold the copied values",
         {click (copy), moveThreshold (-3.0f), controlAction (0)},
         -12.0f,
         0},
        {"a button that is not A/B leaves the slot", {click (99)}, -12.0f, 0},
    };

    for (const auto& c : cases)
    {
        // Tags every failure in this iteration with the case's name.
        SCOPED_TRACE (c.name);
        open();
        // Threshold is set before the undo history is sampled. Whatever this setup step itself
        // records is therefore already counted and does not show up in the comparison below.
        run (moveThreshold (-12.0f));

        const auto transactions = processor->undoManager.getTransactions().size();
        const auto position = processor->undoManager.getPosition();

        for (const auto& step : c.steps)
            run (step);

        EXPECT_EQ (thresholdDB(), c.thresholdAfter);
        // The slot is read from the processor's parameter manager, not from the toolbar. This
        // shows the request reached the compare slots themselves.
        EXPECT_EQ (processor->parameterManager.getABSlot(), c.slotAfter);

        // The toolbar shows the slot now current: its letter lit, the copy button pointing away.
        const bool bShown = c.slotAfter == 1;
        auto& toolbar = *editor->mainToolbar;
        // State 1 is the lit letter. With A current, A reads 1 and B reads 0.
        EXPECT_EQ (toolbar.getButton (a).getState(), bShown ? 0u : 1u);
        EXPECT_EQ (toolbar.getButton (b).getState(), bShown ? 1u : 0u);
        EXPECT_EQ (toolbar.getButton (copy).getStoredTooltip(), bShown ? "Copy B to A" : "Copy A to B");

        // Comparing is not editing: no undo step.
        EXPECT_EQ (processor->undoManager.getTransactions().size(), transactions);
        EXPECT_EQ (processor->undoManager.getPosition(), position);

        // A window opened now shows the same slot.
        editor.reset();
        // A second editor over the same processor must light B exactly when slot B is current. The
        // slot therefore lives in the processor and is read when a window opens.
        editor = std::make_unique<KVXAudioProcessorEditor> (*processor);
        EXPECT_EQ (editor->mainToolbar->getButton (b).getState(), bShown ? 1u : 0u);
    }
}

TEST_F (EditorToolbarTest, PresetStepsWebPagesAndTheClipboard)
{
    std::vector<std::string> opened;
    // Every address handed to the launcher is recorded in opened instead of being launched.
    // Returning true reports each request as handled.
    const KVXWebPageLauncher::ScopedHook hook (
        [&opened] (const std::string& address)
        {
            opened.push_back (address);
            return true;
        });

    // Chooses which editor handler a case calls: plain click, Alt-click, Command-click or the
    // task-button handler.
    enum Click
    {
        plain,
        alt,
        command,
        task
    };

    // resolve below turns this marker into count - 1. With five presets, for example, last becomes
    // index 4.
    constexpr uint32_t last = ~0u; // stands for the last preset's index
    using Selection = std::optional<uint32_t>;

    struct Case
    {
        const char* name;
        Click click;
        int id;
        Selection selectedBefore;
        Selection selectedAfter;
        bool undoable;      // the click left an undo step
        std::string opened; // "" none; "settings" the current settings address
        bool settingsOnClipboard;
    };

    // The expected addresses are built from the product's constants. The prerelease page is the
    // product page with a fixed path appended.
    const std::string manual = QNT0007Constants::manualPage();
    const std::string prerelease = QNT0007Constants::productPage() + "/prerelease/5M";

    // Preset steps wrap at both ends: next from the last index goes to 0, and previous from 0 goes
    // to count - 1. Only the preset steps are expected to leave an undo step.
    const Case cases[] = {
        {"next preset", plain, KVXMainToolbar::nextPresetButton, 0u, 1u, true, "", false},
        {"next from the last wraps to the first", plain, KVXMainToolbar::nextPresetButton, last, 0u, true, "", false},
        {"previous preset", plain, KVXMainToolbar::previousPresetButton, 3u, 2u, true, "", false},
        {"previous from the first wraps to the last", plain, KVXMainToolbar::previousPresetButton, 0u, last, true, "",
         false},
        {"no preset selected: next does nothing", plain, KVXMainToolbar::nextPresetButton, std::nullopt, std::nullopt,
         false, "", false},
        {"no preset selected: previous does nothing", plain, KVXMainToolbar::previousPresetButton, std::nullopt,
         std::nullopt, false, "", false},
        {"manual", plain, KVXBannerToolbar::manualButton, 0u, 0u, false, manual, false},
        {"settings address opened", plain, KVXBannerToolbar::settingsURLButton, 0u, 0u, false, "settings", false},
        {"Command-click copies the settings address instead", command, KVXBannerToolbar::settingsURLButton, 0u, 0u,
         false, "", true},
        {"current settings task button", task, getCurrentSettingsTask, 0u, 0u, false, "settings", false},
        {"prerelease page", task, prereleaseVersionTask, 0u, 0u, false, prerelease, false},
        {"a task id with no task", task, 7, 0u, 0u, false, "", false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        open();
        // The hook and the vector live across the whole loop, so each case clears what earlier
        // cases recorded.
        opened.clear();
        // Seeding the clipboard with a known text lets a case that must not copy be told apart
        // from one that copies.
        SystemClipboard::copyTextToClipboard ("before");

        auto& presets = *processor->presetController;
        // At least five presets keep index 3, its neighbour 2 and the last index distinct from one
        // another.
        ASSERT_GT (presets.presets.size(), 4u);
        const auto count = static_cast<uint32_t> (presets.presets.size());
        // Leaves nullopt and ordinary indices as they are, and only maps the last marker.
        const auto resolve = [count] (Selection s) { return s && *s == last ? Selection (count - 1) : s; };

        // The selection is set directly. nullopt stands for no preset selected, in which case both
        // preset steps must leave it unchanged.
        presets.selectedIndex = resolve (c.selectedBefore);
        // Expected afterwards: canUndo stays what it was, unless the case makes an undo step, in
        // which case it must become true.
        const bool couldUndo = processor->undoManager.canUndo();
        // Built before the click from the processor's current values. No case that opens or copies
        // this address changes presets, so it still matches the values at click time.
        const auto settings =
            KVXSettingsUrl::buildSettingsUrl (KVXSettingsUrl::collectParameterValues (*processor)).toStdString();

        switch (c.click)
        {
            case plain:
                editor->onToolbarButton (0, static_cast<unsigned> (c.id));
                break;
            case alt:
                editor->onToolbarButtonAltClick (static_cast<unsigned> (c.id));
                break;
            case command:
                editor->onToolbarButtonCommandClick (static_cast<unsigned> (c.id));
                break;
            case task:
                editor->onTaskButton (0, static_cast<unsigned> (c.id));
                break;
        }

        EXPECT_EQ (presets.selectedIndex, resolve (c.selectedAfter));
        EXPECT_EQ (processor->undoManager.canUndo(), couldUndo || c.undoable);

        // The "settings" marker is replaced by the real address. An empty expectation means
        // nothing may be opened.
        const auto expectedPage = c.opened == "settings" ? settings : c.opened;
        // At most one address may be opened per click, so a second launch would fail the
        // comparison.
        EXPECT_EQ (opened, expectedPage.empty() ? std::vector<std::string>{} : std::vector<std::string>{expectedPage});
        // The clipboard must still hold "before" unless the case copies the settings address.
        EXPECT_EQ (SystemClipboard::getTextFromClipboard().toStdString(), c.settingsOnClipboard ? settings : "before");
    }
}

TEST_F (EditorToolbarTest, AltClickOnThePresetNameGoesBackToTheLastRecordedPreset)
{
    open();
    // Threshold as the fresh processor loaded it; this is the value the recorded preset holds.
    const float stored = thresholdDB();
    // A 6 dB move makes the values differ from the recorded preset.
    run (moveThreshold (stored - 6.0f));
    ASSERT_NE (thresholdDB(), stored);

    // The window's next tick sees the edit and marks the preset modified.
    ASSERT_TRUE (corvane_editor_test::pumpUntil ([this] { return processor->presetController->presetModified; }));

    // Alt-clicking the preset name must put Threshold back to the stored value and leave something
    // to undo.
    editor->onToolbarButtonAltClick (KVXMainToolbar::presetNameButton);
    EXPECT_EQ (thresholdDB(), stored);
    EXPECT_TRUE (processor->undoManager.canUndo());

    // Undoing once must bring back stored - 6, so the whole revert is a single undo step.
    processor->undoManager.undo();
    EXPECT_EQ (thresholdDB(), stored - 6.0f) << "one undo step brings the edit back";
}
