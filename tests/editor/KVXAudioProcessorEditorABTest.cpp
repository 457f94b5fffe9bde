// The window's A/B compare: the toolbar's A, B and copy buttons and a control's A/B actions reach
// the processor's compare slots, the toolbar lights the slot now shown, and no undo step is made.
// Needs an X display (a virtual one is enough) for the window.

#include "framework/editor/KVXAudioProcessorEditor.h"

#include "editor/PrefsTestSupport.h"
#include "product/QNT0007Parameters.h"
#include "product/QNTParameterConversions.h"
#include "ui/GLTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace juce;

namespace
{
constexpr unsigned threshold = QNT0007Parameters::threshold;

/** One thing the user does: a toolbar click, a control's A/B action, or moving Threshold. */
struct Step
{
    enum Kind
    {
        toolbar,
        control,
        setThreshold
    } kind;

    int argument = 0;   // toolbar: button id; control: the action's value
    float value = 0.0f; // setThreshold: dB
};

Step click (int id) { return {Step::toolbar, id}; }
Step controlAction (int action) { return {Step::control, action}; }
Step moveThreshold (float dB) { return {Step::setThreshold, 0, dB}; }

class EditorABTest : public ::testing::Test
{
protected:
    EditorABTest() { useTemporaryHome(); }

    ~EditorABTest() override
    {
        editor.reset();
        processor.reset();
    }

    /** A fresh processor with its window. */
    void open()
    {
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
                processor->parameters[threshold]->setValueNotifyingHost (normaliseParameter (threshold, step.value));
                break;
        }
    }

    float thresholdDB() const { return processor->parameters[threshold]->getRealValue(); }

    WindowManagerAtoms atoms; // before JUCE opens the display
    ScopedJuceInitialiser_GUI gui;
    const PrivateConfigFolder config;
    std::unique_ptr<KVXAudioProcessor> processor;
    std::unique_ptr<KVXAudioProcessorEditor> editor;
};
} // namespace

TEST_F (EditorABTest, EveryABRequestReachesTheSlotsAndTheToolbar)
{
    constexpr int a = KVXMainToolbar::slotAButton, b = KVXMainToolbar::slotBButton,
                  copy = KVXMainToolbar::copySlotButton;

    struct Case
    {
        const char* name;
        std::vector<Step> steps; // after Threshold was set to -12 dB
        float thresholdAfter;    // exact: both values are stored and restored unchanged
        int slotAfter;
    };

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
        SCOPED_TRACE (c.name);
        open();
        run (moveThreshold (-12.0f));

        const auto transactions = processor->undoManager.getTransactions().size();
        const auto position = processor->undoManager.getPosition();

        for (const auto& step : c.steps)
            run (step);

        EXPECT_EQ (thresholdDB(), c.thresholdAfter);
        EXPECT_EQ (processor->parameterManager.getABSlot(), c.slotAfter);

        // The toolbar shows the slot now current: its letter lit, the copy button pointing away.
        const bool bShown = c.slotAfter == 1;
        auto& toolbar = *editor->mainToolbar;
        EXPECT_EQ (toolbar.getButton (a).getState(), bShown ? 0u : 1u);
        EXPECT_EQ (toolbar.getButton (b).getState(), bShown ? 1u : 0u);
        EXPECT_EQ (toolbar.getButton (copy).getStoredTooltip(), bShown ? "Copy B to A" : "Copy A to B");

        // Comparing is not editing: no undo step.
        EXPECT_EQ (processor->undoManager.getTransactions().size(), transactions);
        EXPECT_EQ (processor->undoManager.getPosition(), position);

        // A window opened now shows the same slot.
        editor.reset();
        editor = std::make_unique<KVXAudioProcessorEditor> (*processor);
        EXPECT_EQ (editor->mainToolbar->getButton (b).getState(), bShown ? 1u : 0u);
    }
}
