/*
 * Checks a JUCE parameter bound to one row of the product's parameter table. It covers text
 * formatting and parsing, quantising and range-limiting of stored and default values, the
 * UI-change and audio-thread handoffs, gesture counting over several input sources, MIDI delivery
 * wrapped in a gesture, validity, host-facing properties and host values that are no number. Most
 * tests build a parameter on its own from a row index and a real default. Tests that need listener
 * events use ProductProcessor, which registers one parameter per row, so gestures and value
 * notifications reach an EventLog as strings that compare as one ordered sequence.
 */
#include "framework/processor/parameters/KVXAudioParameter.h"

#include "processor/ProcessorTestSupport.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// The product's 22 parameters at their table defaults, on a processor so gestures reach listeners.
class ProductProcessor : public PlainTestProcessor
{
public:
    // Passing 0 leaves the rows added below as the processor's only parameters, so listener events
    // for row i carry index i, as the "begin 1" expected for parameters[1] shows.
    ProductProcessor() : PlainTestProcessor (0)
    {
        for (unsigned i = 0; i < QNT0007Parameters::count; ++i)
        {
            // Each row starts at its table default in real units; addParameter hands ownership to
            // the processor, so the parameters vector keeps plain pointers only for typed access
            // while the processor lives.
            auto* p = new juce::KVXAudioParameter (i, QNT0007Parameters::descriptor (i).defaultValue);
            parameters.push_back (p);
            addParameter (p);
        }
    }

    std::vector<juce::KVXAudioParameter*> parameters;
};

// Turns each listener callback into one string so a test can compare the whole ordered sequence;
// std::to_string prints floats with six decimals, giving for example "value 17 0.500000".
struct EventLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.push_back ("value " + std::to_string (index) + " " + std::to_string (value));
    }

    // Non-parameter changes are not recorded, so they never enter the expected sequences.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ("begin " + std::to_string (index));
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ("end " + std::to_string (index));
    }

    std::vector<std::string> events;
};
} // namespace

// For each case the real value is normalised, formatted with getText, and the expected text is
// parsed back; the parsed value is denormalised and quantised before an exact comparison, because
// getValueForText does neither limiting nor quantising on its own.
TEST (KVXAudioParameterTest, TextRoundTripOfEveryParameter)
{
    struct Case
    {
        unsigned index;
        float real;         // value set through its normalised form
        const char* text;   // getText of that value
        float realFromText; // the text read back, converted and quantised; exact
    };

    // The cases cover every row from 0 to 21, some rows twice to reach value labels, the plus sign
    // and adaptive decimals; realFromText differs from real wherever the text holds no number or a
    // rounded one.
    const Case cases[] = {
        {0, 1.0f, "On", 0.0f}, // a choice name has no number to read back
        {1, -6.0f, "-6.0 dB", -6.0f},
        {1, 0.0f, "0.0 dB", 0.0f},
        {2, 3.0f, "20:1", 3.0f}, // "20" is read and limited to the last choice
        {3, 100.0f, "100 %", 100.0f},
        {4, -25.0f, "-25 %", -25.0f},
        {5, 2.5f, "2.5 x", 2.5f},
        {6, 0.125f, "0.1 x", 0.125f}, // shown at the step, read back to the minimum
        {7, 18.0f, "18.0 dB", 18.0f},
        {8, -20.0f, "Off", 0.0f}, // a value label
        {8, -19.9f, "-19.9 dB", -19.9f},
        {9, 1.0f, "Mid/Side", 0.0f},
        {10, -1.5f, "-1.5 dB", -1.5f},
        {11, 50.0f, "50 %", 50.0f},
        {12, 1.0f, "On", 0.0f},
        {13, 1.0f, "External", 0.0f},
        {14, -36.0f, "-36.0 dB", -36.0f},
        {15, 20.0f, "Off", 20.0f}, // no number: real 0, limited to the minimum
        {15, 250.0f, "250 Hz", 250.0f},
        {16, 0.0f, "Off", 0.0f},
        {17, 7.25f, "7.3 %", 7.3f}, // one decimal below 10 %
        {17, 0.0f, "0 %", 0.0f},
        {17, 100.0f, "100 %", 100.0f},
        {18, 0.0f, "Max GR", 0.0f},
        {18, 3.0f, "(Reserved 1)", 0.0f}, // an excluded choice in parentheses
        {19, 0.0f, "Off", 0.0f},
        {20, 6.0f, "+6.0", 6.0f},
        {20, 0.0f, "0.0", 0.0f}, // the plus sign only for positive values
        {21, -30.0f, "-30.0", -30.0f},
    };

    for (const auto& c : cases)
    {
        // The trace names the row by its first id and the real value, so a failure points at its
        // case.
        SCOPED_TRACE (std::string (QNT0007Parameters::descriptor (c.index).ids.front()) + " " +
                      std::to_string (c.real));
        // A fresh parameter per case keeps no value from an earlier case.
        juce::KVXAudioParameter parameter (c.index, QNT0007Parameters::descriptor (c.index).defaultValue);

        const auto normalised = normaliseParameter (c.index, c.real);
        // Expected texts such as "(Reserved 1)" are longer than 4 characters, so the length
        // argument does not shorten the text here.
        EXPECT_EQ (parameter.getText (normalised, 4).toStdString(), c.text);

        const auto back = parameter.getValueForText (c.text);
        // Row 17 gives the worked number: 7.25 formats as "7.3 %", which reads back as 7.3 rather
        // than the 7.25 that was set.
        EXPECT_EQ (quantiseParameterValue (c.index, denormaliseParameter (c.index, back)), c.realFromText);
    }
}

// getTextWithUnit takes a real value rather than a normalised one; -0.0 on the dB row prints as
// "0.0 dB", without a sign.
TEST (KVXAudioParameterTest, TextWithUnitAndLargeValues)
{
    juce::KVXAudioParameter threshold (1, 0.0f);
    EXPECT_EQ (threshold.getTextWithUnit (0, -0.0f).toStdString(), "0.0 dB");

    juce::KVXAudioParameter warmth (4, 0.0f);
    EXPECT_EQ (warmth.getTextWithUnit (0, -100.0f).toStdString(), "-100 %");

    // Rows without a unit still get the blank.
    juce::KVXAudioParameter inputGain (20, 0.0f);
    // The text is the number, a blank, then an empty unit, hence the trailing space.
    EXPECT_EQ (inputGain.getTextWithUnit (0, 1.5f).toStdString(), "+1.5 ");
}

TEST (KVXAudioParameterTest, ValueForTextIsNeitherLimitedNorQuantised)
{
    juce::KVXAudioParameter threshold (1, 0.0f);
    EXPECT_FLOAT_EQ (threshold.getValueForText ("12"), 48.0f / 36.0f);
    EXPECT_FLOAT_EQ (threshold.getValueForText ("-6.04 dB"), (36.0f - 6.04f) / 36.0f);
    EXPECT_EQ (threshold.getValueForText ("loud"), 1.0f); // no number: real 0 dB
}

// Quantising happens whenever a value is stored, from the constructor and from setValue alike; row
// 1's 361 steps over 36 dB make the step 0.1 dB, so -6.04 is stored as -6.0.
TEST (KVXAudioParameterTest, StoredValuesAreQuantised)
{
    struct Case
    {
        const char* name;
        unsigned index;
        float initial;
        float expectedReal; // exact
    };

    // Out-of-range inputs land on a range end: 12 dB on the 0 dB maximum, -1 on row 15's 20 Hz
    // minimum, and NaN on row 5's 0.125 minimum.
    const Case cases[] = {
        {"off-step initial value", 1, -6.04f, -6.0f},
        {"initial value above the range", 1, 12.0f, 0.0f},
        {"non-finite initial value of a logarithmic row", 5, std::numeric_limits<float>::quiet_NaN(), 0.125f},
        {"initial value below a logarithmic range", 15, -1.0f, 20.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::KVXAudioParameter parameter (c.index, c.initial);
        EXPECT_EQ (parameter.getRealValue(), c.expectedReal);
        // The constructor's value is the default as well as the current value, so both getters see
        // the same quantised number.
        EXPECT_EQ (parameter.getDefaultRealValue(), c.expectedReal);
        // The normalised default must stay a number even when the real input was NaN.
        EXPECT_FALSE (std::isnan (parameter.getDefaultValue()));
    }

    juce::KVXAudioParameter threshold (1, 0.0f);
    threshold.setValue (normaliseParameter (1, -6.04f));
    EXPECT_EQ (threshold.getRealValue(), -6.0f);
}

// With row 1's -36 to 0 range, -18 maps to 0.5, and values past either end map to 0 or 1.
TEST (KVXAudioParameterTest, DefaultValueIsLimitedToTheRange)
{
    struct Case
    {
        float defaultReal;
        float expectedNormalised;
    };

    const Case cases[] = {{-18.0f, 0.5f}, {50.0f, 1.0f}, {-100.0f, 0.0f}};

    juce::KVXAudioParameter threshold (1, 0.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.defaultReal);
        threshold.setDefaultRealValue (c.defaultReal);
        EXPECT_EQ (threshold.getDefaultValue(), c.expectedNormalised);
    }

    juce::KVXAudioParameter filter (15, 20.0f);
    // The normalised default still comes out as 0, the bottom of the range, and not NaN.
    filter.setDefaultRealValue (-5.0f); // log of a negative value
    EXPECT_EQ (filter.getDefaultValue(), 0.0f);
}

// Each accepted setValue raises a flag that consumeUIChange clears, reporting the new and the
// prior normalised value; row 17 spans 0 to 100 %, so the initial 100 is 1.0.
TEST (KVXAudioParameterTest, UIChangeFlag)
{
    juce::KVXAudioParameter mix (17, 100.0f);
    float value = -1.0f, previous = -1.0f;

    // Construction raises no flag.
    EXPECT_FALSE (mix.consumeUIChange (value, previous));

    mix.setValue (0.5f);
    EXPECT_TRUE (mix.consumeUIChange (value, previous));
    EXPECT_EQ (value, 0.5f);
    EXPECT_EQ (previous, 1.0f);
    // The flag has been consumed, so a second call reports nothing.
    EXPECT_FALSE (mix.consumeUIChange (value, previous));

    // The same value again raises the flag but keeps the previous value.
    mix.setValue (0.5f);
    EXPECT_TRUE (mix.consumeUIChange (value, previous));
    EXPECT_EQ (value, 0.5f);
    EXPECT_EQ (previous, 0.5f);

    // An unavailable parameter ignores values and raises nothing.
    mix.available.store (false);
    mix.setValue (0.25f);
    EXPECT_FALSE (mix.consumeUIChange (value, previous));
    // The 0.25 was dropped, not just left unreported.
    EXPECT_EQ (mix.getValue(), 0.5f);

    mix.available.store (true);
    // Clearing linkEnabled also makes setValue leave the value at 0.5.
    mix.linkEnabled.store (false);
    mix.setValue (0.25f);
    EXPECT_EQ (mix.getValue(), 0.5f);
}

// takePreviousValueForAudio returns real values. Untouched, it gives the initial 0. After -6 then
// -12 it gives -6, the value before the latest set. The next call, with nothing set in between,
// gives the current -12.
TEST (KVXAudioParameterTest, PreviousValueForTheAudioThread)
{
    juce::KVXAudioParameter threshold (1, 0.0f);
    EXPECT_EQ (threshold.takePreviousValueForAudio(), 0.0f);

    threshold.setValue (normaliseParameter (1, -6.0f));
    threshold.setValue (normaliseParameter (1, -12.0f));
    EXPECT_EQ (threshold.takePreviousValueForAudio(), -6.0f);
    EXPECT_EQ (threshold.takePreviousValueForAudio(), -12.0f);
}

// Each parameter counts open gestures per source and tells the host once: begin when the first
// source opens, end when the last one closes, so each log holds one begin/end pair or nothing.
TEST (KVXAudioParameterTest, GestureSourcesShareOneHostGesture)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<bool, int>> steps; // (open?, source)
        std::vector<std::string> expectedEvents;
    };

    // In the fourth case the third close finds source 0 already shut and sends no second end; in
    // the second case source 2 was never opened, so its close leaves source 0's gesture open.
    const Case cases[] = {
        {"second source keeps the gesture open", {{true, 0}, {true, 1}, {false, 0}, {false, 1}}, {"begin 1", "end 1"}},
        {"closing a source without a gesture changes nothing",
         {{true, 0}, {false, 2}, {false, 0}},
         {"begin 1", "end 1"}},
        {"closing with nothing open sends nothing", {{false, 1}}, {}},
        {"a source opened twice needs two closes",
         {{true, 0}, {true, 0}, {false, 0}, {false, 0}, {false, 0}},
         {"begin 1", "end 1"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new processor per case starts every source count at zero.
        ProductProcessor processor;
        EventLog log;
        processor.addListener (&log);

        for (const auto& [open, source] : c.steps)
        {
            if (open)
                processor.parameters[1]->beginGesture (source);
            else
                processor.parameters[1]->endGesture (source);
        }

        EXPECT_EQ (log.events, c.expectedEvents);
        // log is declared after processor and so is destroyed first; removing it here keeps the
        // processor from holding a dangling listener.
        processor.removeListener (&log);
    }
}

// deliverMidiChange returns true and sends begin, the current value and end only while midiChanged
// is set, and it clears the flag, so the second call returns false.
TEST (KVXAudioParameterTest, MidiChangeTravelsInsideItsGesture)
{
    ProductProcessor processor;
    EventLog log;
    processor.addListener (&log);

    auto* mix = processor.parameters[17];
    EXPECT_FALSE (mix->deliverMidiChange());

    // setValue alone notifies no listener, so the single value event in the log comes from the
    // delivery.
    mix->setValue (0.5f);
    mix->midiChanged.store (true);
    EXPECT_TRUE (mix->deliverMidiChange());
    EXPECT_FALSE (mix->deliverMidiChange());

    EXPECT_EQ (log.events, (std::vector<std::string>{"begin 17", "value 17 0.500000", "end 17"}));
    processor.removeListener (&log);
}

// Row 1 accepts -36 to 0. Row 18 rejects 3, its reserved choice, and 11, which is past its
// choices. Row 2 accepts 3 as its last choice. Row 15 rejects 19, below its 20 minimum.
TEST (KVXAudioParameterTest, ValidValues)
{
    struct Case
    {
        unsigned index;
        float real;
        bool expected;
    };

    const Case cases[] = {
        {1, -36.0f, true}, {1, -36.1f, false}, {1, 0.5f, false}, {18, 2.0f, true},
        {18, 3.0f, false}, {18, 11.0f, false}, {2, 3.0f, true},  {15, 19.0f, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.index) + " " + std::to_string (c.real));
        juce::KVXAudioParameter parameter (c.index, QNT0007Parameters::descriptor (c.index).defaultValue);
        EXPECT_EQ (parameter.isValidValue (c.real), c.expected);
    }

    juce::KVXAudioParameter threshold (1, 0.0f);
    // -0.0 equals 0.0 as a float, so excluding 0 also excludes -0.0.
    threshold.excludedValues.insert (0.0f);
    EXPECT_FALSE (threshold.isValidValue (-0.0f));
}

// Row 2 has four choices, hence 4 steps and discrete; row 1's 0.1 dB steps over 36 dB give 361
// steps and count as continuous.
TEST (KVXAudioParameterTest, HostFacingProperties)
{
    ProductProcessor processor;
    const auto& p = *processor.parameters[2];
    // The id is the row index as text.
    EXPECT_EQ (p.getParameterID(), "2");
    EXPECT_EQ (p.getName (100), "Ratio");
    EXPECT_EQ (p.getNumSteps(), 4);
    EXPECT_TRUE (p.isDiscrete());
    EXPECT_TRUE (p.isAutomatable());
    EXPECT_FALSE (p.isMetaParameter());
    EXPECT_EQ (processor.parameters[1]->getNumSteps(), 361);
    EXPECT_FALSE (processor.parameters[1]->isDiscrete());

    try
    {
        // Row 22 is one past the 22 rows, and the table lookup throws std::out_of_range.
        juce::KVXAudioParameter beyond (22, 0.0f);
        FAIL() << "no exception";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_EQ (std::string (e.what()), "array::at");
    }
}

TEST (KVXAudioParameterTest, AHostValueThatIsNoNumberStaysNoneInTheUnitRange)
{
    // Formats that take values in the unit (LV2) convert them to 0..1 first, where JUCE would
    // clamp an infinity to a range end: it stays no number, and the parameter ignores it.
    ProductProcessor processor;

    // Rows 1, 2 and 5 are a linear dB row, a choice row and a logarithmic row, so each mapping
    // sees NaN and both infinities.
    for (const auto offered : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity()})
        for (const unsigned index : {1u, 2u, 5u})
        {
            SCOPED_TRACE (std::to_string (offered) + " for row " + std::to_string (index));
            auto& p = *processor.parameters[index];
            const auto before = p.getValue();
            const auto normalised = p.convertTo0to1 (offered);
            EXPECT_TRUE (std::isnan (normalised)) << normalised;
            // Setting NaN through the host path must leave the stored value as it was.
            p.setValueNotifyingHost (normalised);
            EXPECT_EQ (p.getValue(), before);
        }
}
