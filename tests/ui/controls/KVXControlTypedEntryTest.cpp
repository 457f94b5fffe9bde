// Typed value entry: the keys typed into a control and the value the commit sets, per entry
// format, through the kinds the editor builds (sliders, number controls) and a choice-number
// control. Expected values are the typed values as the product's quantiser stores them.

#include "framework/ui/controls/KVXNumberControl.h"
#include "framework/ui/controls/KVXSlider.h"
#include "product/parameters/QNTParameterSteps.h"

#include "ui/ControlTestSupport.h"
#include "ui/GLTestSupport.h"

// X11's event-type macro would replace JUCE's class name below.
#undef KeyPress

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace juce;
using namespace corvane_ui_test;

namespace
{
using P = QNT0007Parameters;

// Empty fixture: each test below runs under GuiTestSuite's setup and teardown.
class KVXControlTypedEntryTest : public GuiTestSuite
{
};

// Selects which control makeControl builds for a case, so one typed-key sequence can be checked
// against sliders, number controls and choice-number entry.
enum class Kind
{
    slider,
    number,
    choiceNumbers // entry format 2, as the toggles and the indexed control get it
};

// A bare KVXControl whose settings start with entry format 2, the format the choiceNumbers cases
// use; with it a typed number picks a choice by its position.
struct ChoiceControl : KVXControl
{
    explicit ChoiceControl (KVXAudioParameter& p) : KVXControl (&p, p.getIndex(), {2, false, false, false, false}, {})
    {
        // Done in the constructor so the control already reflects the parameter when rig.start is
        // called.
        refreshParameterState();
    }
};

// The result of each case is owned by the test loop, and the active control table is read here, so
// any ScopedReplacement must already be in force.
std::unique_ptr<KVXControl> makeControl (Kind kind, KVXAudioParameter& p)
{
    const auto i = p.getIndex();

    switch (kind)
    {
        case Kind::slider:
            // The track length comes from the descriptor in the table active at build time; a
            // replaced table changes the slider's length too.
            return std::make_unique<KVXSlider> (&p, i, 0, unsigned (QNTControlTable::descriptor (i).trackLength));
        case Kind::number:
            return std::make_unique<KVXNumberControl> (&p, i);
        case Kind::choiceNumbers:
            return std::make_unique<ChoiceControl> (p);
    }

    // Reached only for a value outside the three enumerators; the callers dereference the result
    // without checking it.
    return nullptr;
}

/** A key with its text character, as the key handler hands it on. */
KVXKeyHandler::KeyEvent typed (juce_wchar c)
{
    // keyEvent alone yields no text character, so the key is replaced by one carrying the
    // character both as key code and as text, which is what the typed-entry filter reads.
    auto event = keyEvent (int (c));
    event.key = KeyPress (int (c), ModifierKeys(), c);
    return event;
}

/** The product's table with changes a case asks for. */
QNTControlTable::Table tableWith (void (*change) (QNTControlTable::Table&))
{
    // A copy each time, so one case's change never leaks into the next; a null change leaves the
    // product table as it is.
    auto table = QNTControlTable::productTable();

    if (change != nullptr)
        change (table);

    return table;
}

// Color as a choice of twelve values, all allowed.
void twelveChoices (QNTControlTable::Table& t)
{
    // Choice positions are 1-based: with this range "1" commits 0, and "1+2" forms 12 within the
    // pause and commits 11, the twelfth choice; clearing the excluded integers leaves no position
    // skipped.
    auto& d = t[P::color].descriptor;
    d.minimum = 0.0f;
    d.maximum = 11.0f;
    d.valueKind = 1;
    d.excludedIntegers.clear();
}

// Attack Time Constant typed as whole-number fractions.
void fractions (QNTControlTable::Table& t) { t[P::attackTimeConstant].descriptor.unitCode = 10; }

// Attack Time Constant as a frequency that follows the host tempo.
void tempoHertz (QNTControlTable::Table& t)
{
    // With this unit at 120 BPM a note length becomes a rate: 1/4 is 0.5 s, so 2 Hz; 1/8T is 0.25
    // × 2/3 s, so 6 Hz; 1/8d is 0.375 s, so about 2.667 Hz.
    t[P::attackTimeConstant].descriptor.unitCode = 5;
    t[P::attackTimeConstant].descriptor.displayKind = 0;
}

constexpr float unchanged = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST_F (KVXControlTypedEntryTest, TypedTextsSetTheValue)
{
    // Keys: characters as typed; '<' is Backspace, '+' lets 100 ms pass and '*' 300 ms (then the
    // editor's frame runs, which commits a waiting choice number). Return ends the entry when
    // asked; otherwise 300 ms pass at the end.
    struct Case
    {
        const char* name;
        Kind kind;
        unsigned index;
        const char* keys;
        bool returnKey;
        float start;
        float typed; // real value before quantisation, or unchanged
        // Expected number of commits; each adds one begin and one end entry to the host log.
        int commits = 1;
        // Null keeps the product table unchanged.
        void (*table) (QNTControlTable::Table&) = nullptr;
        // Zero stands for an unknown tempo; tempoKnown is set only when this is positive.
        double tempo = 0.0;
    };

    // Worked entries: "6/2/3" drops the second stroke and reads 6/23 ≈ 0.2609; Ratio's choices
    // 2:1, 4:1, 8:1 and 20:1 are values 0 to 3, and 14, halfway between 8 and 20, goes to the
    // lower one, 2.
    const Case cases[] = {
        {"a negative decimal", Kind::slider, P::threshold, "-12.5", true, 0.0f, -12.5f},
        {"a second point is not taken", Kind::number, P::attackTimeConstant, "1.2.3", true, 4.0f, 1.23f},
        {"a leading space is not taken", Kind::number, P::color, " 57", true, 100.0f, 57.0f},
        {"Backspace takes the last character back", Kind::number, P::color, "12<5", true, 100.0f, 15.0f},
        {"a letter is no number", Kind::slider, P::threshold, "x", true, -6.0f, unchanged, 0},
        {"a k multiplies by a thousand", Kind::number, P::sidechainHPF, "0.1k", true, 20.0f, 100.0f},
        {"2k lies past the top", Kind::number, P::sidechainHPF, "2k", true, 100.0f, 2000.0f},
        {"without the k 2 lies below the bottom", Kind::number, P::sidechainHPF, "2", true, 100.0f, 2.0f},
        {"A2 is a note", Kind::number, P::sidechainHPF, "A2", true, 20.0f, 110.0f},
        {"a lower-case note", Kind::number, P::sidechainHPF, "a3", true, 20.0f, 220.0f},
        {"a flat", Kind::number, P::sidechainHPF, "Eb3", true, 20.0f, 155.56349f},
        {"C#5 lies past the top", Kind::number, P::sidechainHPF, "C#5", true, 20.0f, 554.36523f},
        {"B#10 is past the last note", Kind::number, P::sidechainHPF, "B#10", true, 50.0f, unchanged, 0},
        {"an octave past 10 keeps octave 4", Kind::number, P::sidechainHPF, "G11", true, 20.0f, 391.99544f},
        {"notes only where the control takes them", Kind::number, P::attackTimeConstant, "A2", true, 4.0f, 2.0f},
        {"Ratio 4 is 4:1", Kind::slider, P::ratio, "4", true, 3.0f, 1.0f},
        {"Ratio 10 is nearer 8:1", Kind::slider, P::ratio, "10", true, 0.0f, 2.0f},
        {"Ratio 1 is below 2:1", Kind::slider, P::ratio, "1", true, 3.0f, 0.0f},
        {"Ratio 14 is halfway: the lower one", Kind::slider, P::ratio, "14", true, 0.0f, 2.0f},
        {"Ratio 100 is past 20:1", Kind::slider, P::ratio, "100", true, 0.0f, 3.0f},
        {"Ratio - is no number", Kind::slider, P::ratio, "-", true, 1.0f, unchanged, 0},
        {"Top Bar Readout 2 commits at once", Kind::choiceNumbers, P::topBarReadout, "2", false, 0.0f, 1.0f},
        {"Top Bar Readout 9 goes to the nearest readout", Kind::choiceNumbers, P::topBarReadout, "9", false, 0.0f,
         2.0f},
        {"Link Mode 2", Kind::choiceNumbers, P::linkMode, "2", false, 0.0f, 1.0f},
        {"Link Mode 0 is the first", Kind::choiceNumbers, P::linkMode, "0", false, 1.0f, 0.0f},
        {"twelve choices: 1 then 2 within 250 ms", Kind::choiceNumbers, P::color, "1+2", false, 5.0f, 11.0f, 1,
         twelveChoices},
        {"twelve choices: a pause ends the number", Kind::choiceNumbers, P::color, "1*2", false, 5.0f, 1.0f, 2,
         twelveChoices},
        {"twelve choices: Return commits without waiting", Kind::choiceNumbers, P::color, "1", true, 5.0f, 0.0f, 1,
         twelveChoices},
        {"fraction", Kind::slider, P::attackTimeConstant, "1/2", true, 4.0f, 0.5f, 1, fractions},
        {"fraction of whole numbers", Kind::slider, P::attackTimeConstant, "12/3", true, 1.0f, 4.0f, 1, fractions},
        {"a second stroke is not taken", Kind::slider, P::attackTimeConstant, "6/2/3", true, 1.0f, 0.26086957f, 1,
         fractions},
        {"a point is no fraction", Kind::slider, P::attackTimeConstant, "2.5", true, 1.0f, 25.0f, 1, fractions},
        {"division by zero is the top", Kind::slider, P::attackTimeConstant, "1/0", true, 1.0f, 8.0f, 1, fractions},
        {"0/0 has no value", Kind::slider, P::attackTimeConstant, "0/0", true, 1.0f, unchanged, 0, fractions},
        {"a quarter note at 120 BPM is 2 Hz", Kind::slider, P::attackTimeConstant, "1/4", true, 1.0f, 2.0f, 1,
         tempoHertz, 120.0},
        {"an eighth triplet", Kind::slider, P::attackTimeConstant, "1/8T", true, 1.0f, 6.0f, 1, tempoHertz, 120.0},
        {"a dotted eighth", Kind::slider, P::attackTimeConstant, "1/8d", true, 1.0f, 2.6666667f, 1, tempoHertz, 120.0},
        {"without a tempo a note length is a fraction", Kind::slider, P::attackTimeConstant, "1/4", true, 1.0f, 0.25f,
         1, tempoHertz, 0.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The table and its replacement are declared before the rig and the control, so they
        // outlive both and stay active until the control is gone.
        const auto table = tableWith (c.table);
        const QNTControlTable::ScopedReplacement replacement (table);
        ControlRig rig;
        auto& p = rig.processor.parameter (c.index);
        auto control = makeControl (c.kind, p);
        rig.start (*control, c.start);
        // Read after rig.start, so an unchanged case compares against the value the rig actually
        // set.
        const auto before = p.getRealValue();
        // Baseline for the undo-step check after the commit.
        const auto steps = rig.undoSteps();
        // Hand-driven clock in millionths of a millisecond, starting at one second so a first wait
        // never nears zero.
        int64 now = 1'000'000'000;
        control->typingClock = [&now] { return now; };
        control->hostTempo = c.tempo;
        control->tempoKnown = c.tempo > 0.0;

        // Advances the clock, then runs an animation frame; a waiting choice number is committed
        // during that frame.
        const auto wait = [&] (int64 ms)
        {
            now += ms * 1'000'000;
            control->updateAnimations (true);
        };

        // '<' and the wait marks are never typed; every other character goes to the control as a
        // key.
        for (const auto* k = c.keys; *k != 0; ++k)
        {
            if (*k == '<')
                control->deleteTypedCharacter();
            else if (*k == '+' || *k == '*')
                wait (*k == '+' ? 100 : 300);
            else
                control->typeCharacter (typed (juce_wchar (*k)));
        }

        // Without Return, the 300 ms wait lets the choice-number entry commit by itself.
        if (c.returnKey)
            control->commitTypedEntry();
        else
            wait (300);

        ControlRig::push (p, *control);
        // The typed value goes through the product's quantiser, so a Ratio of 2.0 or a frequency
        // is compared as it would be stored.
        const auto expected = std::isnan (c.typed) ? before : quantiseParameterValue (c.index, 0, c.typed);
        EXPECT_EQ (p.getRealValue(), expected);
        // After a commit, including one with no valid value, the typed text must be cleared.
        EXPECT_TRUE (control->getTypedText().isEmpty());
        // Zero means every gesture the keyboard began was also ended.
        EXPECT_EQ (p.getGestureCount (KVXAudioParameter::keyboardSource), 0);

        // Every commit is one keyboard gesture of its own; the undo history joins changes made
        // within 500 ms into one step.
        EXPECT_EQ (rig.host.entries.size(), size_t (2 * c.commits));
        // A commit that leaves the value unchanged adds no undo step.
        EXPECT_EQ (rig.undoSteps(), steps + (expected != before ? 1u : 0u));

        if (expected != before)
        {
            // Undo runs only when a step was added, checking that this step holds the value from
            // before.
            ASSERT_TRUE (rig.undo.undo());
            EXPECT_EQ (p.getRealValue(), before) << "undo restores the value";
        }
    }
}

// Only the shown text is checked: nothing is committed, so the host must log no gesture.
// Characters the grammar rejects are dropped as they arrive, so "1/4" on Threshold shows "14".
TEST_F (KVXControlTypedEntryTest, TheFilterShowsOnlyWhatTheGrammarTakes)
{
    struct Case
    {
        const char* name;
        Kind kind;
        unsigned index;
        const char* keys;
        const char* shown;
    };

    const Case cases[] = {
        {"digits, point and minus", Kind::slider, P::threshold, "-1.5", "-1.5"},
        {"a second minus is dropped", Kind::slider, P::threshold, "--3", "-3"},
        {"nothing after k", Kind::number, P::color, "2k5", "2k"},
        {"note names only on the filter", Kind::number, P::color, "A4", "4"},
        {"a note with its sign", Kind::number, P::sidechainHPF, "c#-1", "c#-1"},
        {"no fraction without a tempo-syncable unit", Kind::slider, P::threshold, "1/4", "14"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        auto& p = rig.processor.parameter (c.index);
        auto control = makeControl (c.kind, p);

        // No Return and no wait, so the entry stays open and uncommitted.
        for (const auto* k = c.keys; *k != 0; ++k)
            control->typeCharacter (typed (juce_wchar (*k)));

        EXPECT_EQ (control->getTypedText(), String (c.shown));
        EXPECT_TRUE (rig.host.entries.empty());
    }
}
