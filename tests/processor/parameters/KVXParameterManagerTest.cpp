/*
 * Tests how KVXParameterManager turns parameter gestures and change actions into KVXUndoManager
 * transactions, and what undo and redo then restore. Rig wires together a 23-parameter test
 * processor, an undo manager reading a hand-advanced millisecond clock, and the manager, and
 * drives them with a small script language. Each case checks the transaction count, the undo
 * position and parameter values. Further tests cover edits joining a step within 500 ms of its
 * creation, restoring the preset selection and modified flag through KVXPresetSelection, A/B
 * compare, the parameterChanged signal, and one product parameter edited from two gesture sources.
 */
#include "framework/processor/parameters/KVXAudioParameter.h"
#include "framework/processor/parameters/KVXParameterManager.h"

#include "processor/ProcessorTestSupport.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Records what the manager asks of the preset list.
class FakePresetSelection : public juce::KVXPresetSelection
{
public:
    bool isPresetModified() const override { return modified; }

    // Logs the uuid and flag the manager asks for and adopts the flag, so a later isPresetModified
    // reads what undo or redo restored.
    void selectPresetByUuid (const juce::String& uuid, bool newModified) override
    {
        log.push_back ("select " + uuid.toStdString() + (newModified ? " modified" : " clean"));
        modified = newModified;
    }

    void restorePresetModified (bool newModified) override
    {
        log.push_back (newModified ? "restore modified" : "restore clean");
        modified = newModified;
    }

    // Read by the manager; scripts set it with m1 and m0 to control what is captured when an
    // action begins and ends.
    bool modified = false;
    std::vector<std::string> log;
};

// Collects the (index, value) pairs emitted by the manager's parameterChanged signal.
struct ChangeRecorder : KVXSignals::Trackable
{
    void record (int index, float value) { changes.emplace_back (index, value); }
    std::vector<std::pair<int, float>> changes;
};

// One processor with the 22 parameters plus one beyond them, its undo history on a hand-driven
// clock, and the manager under test.
struct Rig
{
    // Members initialise in declaration order, so processor and undo exist before manager takes
    // them; the clock lambda reads clockMs on each call, so "+600" steps move time as the undo
    // manager sees it.
    Rig() : processor (23), undo ([this] { return clockMs; }), manager (processor, undo) {}

    // Steps, separated by blanks: "b3" begins a gesture on parameter 3, "e3" ends it, "3=0.5"
    // sets a value with notification, "+600" advances the clock by 600 ms, "u" undoes, "r" redoes,
    // "B:x" / "E:x" begin and end a change action with preset uuid x (empty after the colon for
    // none), "m1" / "m0" set the preset list's modified flag.
    void run (const std::string& script)
    {
        // Steps are split on whitespace; the first character picks the kind, and only "u" and "r"
        // must match the whole step.
        std::istringstream in (script);
        std::string step;
        while (in >> step)
        {
            // Gesture steps go straight to the processor's parameter, as a host edit would; index
            // 22 is the parameter past the product table.
            if (step[0] == 'b')
                processor.getParameters()[std::stoi (step.substr (1))]->beginChangeGesture();
            else if (step[0] == 'e')
                processor.getParameters()[std::stoi (step.substr (1))]->endChangeGesture();
            else if (step[0] == '+')
                clockMs += std::stoll (step.substr (1));
            else if (step == "u")
                undo.undo();
            else if (step == "r")
                undo.redo();
            else if (step.rfind ("B:", 0) == 0)
                manager.beginChangeAction (step.substr (2));
            else if (step.rfind ("E:", 0) == 0)
                manager.endChangeAction (step.substr (2));
            else if (step[0] == 'm')
                presets->modified = step[1] == '1';
            else
            {
                const auto equals = step.find ('=');
                processor.set (std::stoi (step.substr (0, equals)), std::stof (step.substr (equals + 1)));
            }
        }
    }

    int64_t clockMs = 1'000'000;
    PlainTestProcessor processor;
    juce::KVXUndoManager undo;
    juce::KVXParameterManager manager;
    // Created with the rig but attached only in tests that call setPresetController.
    std::shared_ptr<FakePresetSelection> presets = std::make_shared<FakePresetSelection>();
};
} // namespace

// Every parameter of this processor starts at 0.25, as the cases that change nothing show;
// expectedValues lists only the parameters a case checks.
TEST (KVXParameterManagerTest, GesturesBecomeUndoSteps)
{
    struct Case
    {
        const char* name;
        std::string script;
        size_t expectedTransactions;
        uint32_t expectedPosition;
        std::map<int, float> expectedValues; // exact: values are stored as given
    };

    // Worked timing: in the join-window case the step is created at t, the edit at t+300 joins it,
    // and the edit at t+600 opens a second step although it comes only 300 ms after the last edit.
    // After "u r" the next gesture opens a new step with no time passed, so its undo leaves
    // parameter 2 at 1. Parameter 22 has no product row, so its change keeps value 1 and records
    // nothing. A change action opens its own step even right after a gesture.
    const Case cases[] = {
        {"a gesture that changes nothing leaves no step", "b1 e1", 0, 0, {{1, 0.25f}}},
        {"a changing gesture is one step and undo restores it", "b1 1=0.5 e1 u", 1, 0, {{1, 0.25f}}},
        {"redo reapplies the gesture", "b1 1=0.5 e1 u r", 1, 1, {{1, 0.5f}}},
        {"overlapping gestures on two parameters are one step",
         "b1 b2 1=0.5 2=0.75 e1 e2 u",
         1,
         0,
         {{1, 0.25f}, {2, 0.25f}}},
        {"overlapping gestures ending in reverse order without change leave no step", "b1 b2 e2 e1", 0, 0, {}},
        {"a parameter whose gesture begins twice still closes its step",
         "b1 b1 1=0.5 e1 e1 +600 b2 2=1 e2 u",
         2,
         1,
         {{1, 0.5f}, {2, 0.25f}}},
        {"an edit 499 ms after the last step joins it", "b1 1=0.5 e1 +499 b2 2=1 e2 u", 1, 0, {{1, 0.25f}, {2, 0.25f}}},
        {"an edit 500 ms after the last step is a new step",
         "b1 1=0.5 e1 +500 b2 2=1 e2 u",
         2,
         1,
         {{1, 0.5f}, {2, 0.25f}}},
        {"the join window counts from the step's creation, not its last edit",
         "b1 1=0.5 e1 +300 b2 2=1 e2 +300 b3 3=1 e3",
         2,
         2,
         {}},
        {"after undo and redo the next edit is a new step",
         "b1 1=0.5 e1 +600 b2 2=1 e2 u r b3 3=1 e3 u",
         3,
         2,
         {{2, 1.0f}, {3, 0.25f}}},
        {"a gesture beyond the parameter table is ignored", "b22 22=1 e22", 0, 0, {{22, 1.0f}}},
        {"a change action records one step", "B:old 1=0.5 2=1 E:new u", 1, 0, {{1, 0.25f}, {2, 0.25f}}},
        {"a gesture inside a change action does not close it",
         "B:old b1 1=0.5 e1 2=1 E:new u",
         1,
         0,
         {{1, 0.25f}, {2, 0.25f}}},
        {"a change action always starts a new step", "b1 1=0.5 e1 B:old 2=1 E:new u", 2, 1, {{1, 0.5f}, {2, 0.25f}}},
        {"ending a change action that never began records nothing", "1=0.5 E:new", 0, 0, {{1, 0.5f}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        rig.run (c.script);

        // The position counts the transactions currently applied: after one undo it is one below
        // the size, after redo equal to it.
        EXPECT_EQ (rig.undo.getTransactions().size(), c.expectedTransactions);
        EXPECT_EQ (rig.undo.getPosition(), c.expectedPosition);
        // Every script closes everything it opens, so nothing may be left pending.
        EXPECT_FALSE (rig.manager.hasPendingAction());
        for (const auto& [index, value] : c.expectedValues)
            EXPECT_EQ (rig.processor.get (index), value) << "parameter " << index;
    }
}

// With two overlapping gestures the action stays pending until the last one ends; it then holds
// one action, as parameter 1 is the only parameter whose value changed.
TEST (KVXParameterManagerTest, FirstOfTwoOverlappingGestureEndsKeepsTheActionOpen)
{
    Rig rig;
    rig.run ("b1 b2 1=0.5 e1");
    EXPECT_TRUE (rig.manager.hasPendingAction());
    EXPECT_TRUE (rig.undo.getTransactions().empty());

    rig.run ("e2");
    EXPECT_FALSE (rig.manager.hasPendingAction());
    ASSERT_EQ (rig.undo.getTransactions().size(), 1u);
    EXPECT_EQ (rig.undo.getTransactions()[0]->actions.size(), 1u);
}

// The manager reads the preset list's modified flag when an action begins and when it ends; undo
// restores the first reading and redo the second. A change action with uuids also reselects the
// old or the new preset, while a plain gesture only restores the flag.
TEST (KVXParameterManagerTest, UndoRestoresThePresetSelection)
{
    struct Case
    {
        const char* name;
        std::string script;
        std::vector<std::string> expectedLog;
    };

    // In the first case the flag is 1 at B:old and 0 at E:new, so undo selects old as modified and
    // redo selects new as clean.
    const Case cases[] = {
        {"undo of a preset load selects the previous preset with its modified flag",
         "m1 B:old m0 1=0.5 E:new u r",
         {"select old modified", "select new clean"}},
        {"undo of a gesture restores the modified flag only",
         "m0 b1 1=0.5 m1 e1 u r",
         {"restore clean", "restore modified"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        rig.manager.setPresetController (rig.presets);
        rig.run (c.script);
        EXPECT_EQ (rig.presets->log, c.expectedLog);
    }
}

// toggleAB flips between slots 0 and 1 and returns the slot now active, restoring that slot's
// stored values when it has some; none of this is recorded for undo.
TEST (KVXParameterManagerTest, ABCompare)
{
    Rig rig;
    rig.manager.setPresetController (rig.presets);

    // From A with nothing under B: A is stored, nothing changes.
    EXPECT_EQ (rig.manager.toggleAB ("p", false), 1);
    // Slot B held nothing, so switching to it leaves parameter 1 at its 0.25 start.
    EXPECT_EQ (rig.processor.get (1), 0.25f);

    rig.run ("1=0.5");
    EXPECT_EQ (rig.manager.toggleAB ("", false), 0);
    // Back in A, the 0.25 stored when A was left returns, replacing B's 0.5.
    EXPECT_EQ (rig.processor.get (1), 0.25f);

    EXPECT_EQ (rig.manager.toggleAB ("p", false), 1);
    // B kept the 0.5 it had when it was left.
    EXPECT_EQ (rig.processor.get (1), 0.5f);

    // Copy makes both slots the current state and still flips.
    EXPECT_EQ (rig.manager.toggleAB ("p", true), 0);
    EXPECT_EQ (rig.manager.toggleAB ("p", false), 1);
    EXPECT_EQ (rig.processor.get (1), 0.5f);

    EXPECT_TRUE (rig.undo.getTransactions().empty());
    EXPECT_EQ (rig.presets->log, (std::vector<std::string>{"select p clean", "restore clean", "select p clean"}));
}

// Only parameters with a product row are reported, so 22=0.5 yields no entry while 3 and 0 are
// reported in order.
TEST (KVXParameterManagerTest, ParameterChangedSignalCarriesIndexAndValue)
{
    Rig rig;
    ChangeRecorder recorder;
    rig.manager.parameterChanged.connect (&ChangeRecorder::record, &recorder);

    rig.run ("3=0.5 22=0.5 0=1");
    using P = std::pair<int, float>;
    EXPECT_EQ (recorder.changes, (std::vector<P>{P (3, 0.5f), P (0, 1.0f)}));
}

// Uses the real product parameters, whose per-source gesture counting merges the nested mouse and
// keyboard gestures into one host gesture and so into one undo step; the clock stays at 0.
TEST (KVXParameterManagerTest, ProductParameterEditedFromTwoSourcesIsOneStep)
{
    PlainTestProcessor processor (0);
    std::vector<juce::KVXAudioParameter*> parameters;
    for (unsigned i = 0; i < QNT0007Parameters::count; ++i)
    {
        parameters.push_back (new juce::KVXAudioParameter (i, QNT0007Parameters::descriptor (i).defaultValue));
        processor.addParameter (parameters.back());
    }

    juce::KVXUndoManager undo ([] { return int64_t (0); });
    juce::KVXParameterManager manager (processor, undo);
    auto* threshold = parameters[1];

    {
        // ScopedGesture opens a gesture for its source on construction and closes it when it
        // leaves scope.
        const juce::KVXAudioParameter::ScopedGesture drag (*threshold, juce::KVXAudioParameter::mouseSource);
        threshold->setValueNotifyingHost (normaliseParameter (1, -6.0f));
        {
            const juce::KVXAudioParameter::ScopedGesture key (*threshold, juce::KVXAudioParameter::keyboardSource);
            threshold->setValueNotifyingHost (normaliseParameter (1, -6.5f));
        }
        // The keyboard gesture has closed but the mouse gesture is still open, so no step exists
        // yet.
        EXPECT_TRUE (undo.getTransactions().empty());
    }

    ASSERT_EQ (undo.getTransactions().size(), 1u);
    EXPECT_EQ (threshold->getRealValue(), -6.5f);
    undo.undo();
    // Undo restores 0 dB, the value before the first edit, not the -6 set between the two edits.
    EXPECT_EQ (threshold->getRealValue(), 0.0f);
    undo.redo();
    EXPECT_EQ (threshold->getRealValue(), -6.5f);
}
