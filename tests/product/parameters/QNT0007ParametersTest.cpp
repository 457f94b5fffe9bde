/*
 * Checks the descriptor table of QNT0007Parameters row by row against hand-written expectations
 * and against the compact QNT0007ParameterSpecs rows. Each test covers one area: names and ids,
 * value texts, defaults, step counts, flags, layout rules, dependencies and geometry. The editor
 * layout's presentation order must invert each row's order field. Small helpers fetch a row, strip
 * a name to letters and digits, turn a step fraction into a float and pick the text shown for a
 * value. Several checks pass values through quantiseParameterValue to confirm they already sit on
 * a step.
 */
#include "product/parameters/QNT0007Parameters.h"
#include "product/ProductTestSupport.h"

#include "product/layout/QNT0007EditorLayout.h"
#include "product/parameters/QNT0007ParameterRows.h"
#include "product/parameters/QNTParameterConversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>

namespace
{
using P = QNT0007Parameters;
using corvane_product_test::expectThrowsWithText;

// Goes through P::descriptor, which throws std::out_of_range for an index of 22 or more, as the
// last test shows.
const QNTParameterDescriptor& row (unsigned index) { return P::descriptor (index); }

// The compact names keep only letters and digits ("Master On/Off" -> "MasterOnOff").
std::string compacted (std::string text)
{
    // The lambda takes unsigned char so std::isalnum never sees a negative char; erase-remove
    // drops every other character, e.g. "Attack Time Constant" becomes "AttackTimeConstant".
    text.erase (std::remove_if (text.begin(), text.end(), [] (unsigned char c) { return !std::isalnum (c); }),
                text.end());
    return text;
}

float stepValue (QNTStepFraction step)
{
    return static_cast<float> (step.numerator) / static_cast<float> (step.denominator);
}

/** The text shown for a real value where the table defines one: a value label, else a choice name. */
std::string textFor (const QNTParameterDescriptor& d, float value)
{
    // Labels win over choice names: sidechainHPF at 20 gives its label "Off", while ratio at 1 has
    // no label and gives choice 1, "4:1".
    for (const auto& label : d.valueLabels)
        if (label.value == value)
            return label.text;

    const auto choice = static_cast<size_t> (value);

    // The value must be whole and a valid choice index; masterMix at 50 or sidechainHPF at 21 fail
    // this and get an empty text.
    if (static_cast<float> (choice) == value && choice < d.choiceNames.size())
        return d.choiceNames[choice];

    return {};
}
} // namespace

// The compact rows the DSP uses and the full table must never drift apart.
TEST (QNT0007Parameters, SpecRowsAgreeWithTheTable)
{
    // A size mismatch ends the test before the loop compares rows one by one.
    ASSERT_EQ (P::descriptors().size(), QNT0007ParameterSpecs::count);

    for (unsigned i = 0; i < P::count; ++i)
    {
        const auto& spec = QNT0007ParameterSpecs::rows[i];
        const auto& d = row (i);
        SCOPED_TRACE (d.name);

        // Both tables must be stored in index order, so entry i describes parameter i.
        EXPECT_EQ (spec.index, static_cast<int32_t> (i));
        EXPECT_EQ (d.index, static_cast<int32_t> (i));
        EXPECT_EQ (spec.minimum, d.minimum);
        EXPECT_EQ (spec.maximum, d.maximum);
        EXPECT_EQ (spec.defaultValue, d.defaultValue);
        EXPECT_EQ (spec.fineStep, d.fineStep);
        EXPECT_EQ (spec.coarseStep, d.coarseStep);
        EXPECT_EQ (spec.mediumStep, d.mediumStep);
        ASSERT_EQ (d.ids.size(), 1u);
        EXPECT_STREQ (spec.id, d.ids[0]);
        // The spec's logarithmic flag mirrors displayKind 1, the same test the conversion tests
        // use to pick the ln (x / min) / ln (max / min) formula.
        EXPECT_EQ (spec.logarithmic, d.displayKind == 1);
        // Only sidechainHPF has a logarithmic step and only masterMix the finer step, which the
        // conversion tests show as 0.1 % steps below 10 and whole percent from 10 up.
        EXPECT_EQ (spec.logarithmicStep, i == P::sidechainHPF);
        EXPECT_EQ (spec.finerStep, i == P::masterMix);
        EXPECT_FALSE (spec.secondStepFlag);
        EXPECT_FALSE (spec.powerOfTwoSteps);
        EXPECT_FALSE (spec.finerBelowOne);
        EXPECT_EQ (spec.divisor, -1.0f);

        // Every default is a value the quantiser keeps, so a fresh DSP starts on a valid step.
        EXPECT_EQ (quantiseParameterValue (i, d.defaultValue), d.defaultValue);
    }
}

TEST (QNT0007Parameters, IdentityNamesAndTexts)
{
    struct Case
    {
        unsigned index;
        const char* id;
        const char* name;
        const char* unitText; // null: no unit
        const char* format;
    };

    const Case cases[] = {
        {0, "power", "Master On/Off", nullptr, "%1.0f"},
        {1, "th", "Threshold", "dB", "%0.1f"},
        {2, "rt", "Ratio", nullptr, "%1.0f"},
        {3, "co", "Color", "%", "%1.0f"},
        {4, "wm", "Warmth", "%", "%1.0f"},
        {5, "cat", "Attack Time Constant", "x", "%0.1f"},
        {6, "cre", "Release Time Constant", "x", "%0.1f"},
        {7, "out", "Output Gain", "dB", "%0.1f"},
        {8, "auto", "Auto Gain", "dB", "%0.1f"},
        {9, "lm", "Link Mode", nullptr, "%1.0f"},
        {10, "lsg", "Link Side Gain", "dB", "%0.1f"},
        {11, "la", "Link Amount", "%", "%1.0f"},
        {12, "scl", "Sidechain Listen", nullptr, "%1.0f"},
        {13, "scs", "Sidechain Source", nullptr, "%1.0f"},
        {14, "sct", "Sidechain Trim", "dB", "%0.1f"},
        {15, "scf", "Sidechain HPF", "Hz", "%1.0f"},
        {16, "hq", "HQ Mode", nullptr, "%1.0f"},
        {17, "mix", "Master Mix", "%", "%1.0f"},
        {18, "tbr", "Top Bar Readout", nullptr, "%1.0f"},
        {19, "rstm", "Reset Meters", nullptr, "%1.0f"},
        {20, "ppig", "Preprocess Input Gain", nullptr, "+%0.1f"},
        {21, "ppog", "Postprocess Output Gain", nullptr, "+%0.1f"},
    };

    ASSERT_EQ (std::size (cases), P::count);

    for (const auto& c : cases)
    {
        const auto& d = row (c.index);
        SCOPED_TRACE (c.id);

        EXPECT_STREQ (d.ids[0], c.id);
        EXPECT_STREQ (d.name, c.name);
        EXPECT_EQ (d.compactName, compacted (c.name));
        EXPECT_STREQ (d.format, c.format);

        // A row without a unit must hold a null pointer, not an empty string, so that case checks
        // the pointer itself.
        if (c.unitText == nullptr)
        {
            EXPECT_EQ (d.unitText, nullptr);
        }
        else
        {
            EXPECT_STREQ (d.unitText, c.unitText);
        }

        // Lookups by id find the record.
        EXPECT_EQ (P::indicesById().at (c.id), c.index);
    }

    // One entry per row means no id beyond those listed above is registered.
    EXPECT_EQ (P::indicesById().size(), P::count);
}

// The texts shown instead of numbers: value labels first, then choice names, then long names.
TEST (QNT0007Parameters, ValueTexts)
{
    struct Case
    {
        unsigned index;
        float value;
        const char* text;
    };

    // Labels are matched with ==, not by range: autoGain at exactly -20 shows "Off", while -19.9
    // gets no text.
    const Case cases[] = {
        {P::autoGain, -20.0f, "Off"},
        {P::autoGain, -19.9f, ""},
        {P::sidechainHPF, 20.0f, "Off"},
        {P::sidechainHPF, 21.0f, ""},
        {P::masterOnOff, 0.0f, "Off"},
        {P::masterOnOff, 1.0f, "On"},
        {P::ratio, 0.0f, "2:1"},
        {P::ratio, 1.0f, "4:1"},
        {P::ratio, 2.0f, "8:1"},
        {P::ratio, 3.0f, "20:1"},
        {P::linkMode, 0.0f, "Left/Right"},
        {P::linkMode, 1.0f, "Mid/Side"},
        {P::sidechainListen, 1.0f, "On"},
        {P::sidechainSource, 0.0f, "Internal"},
        {P::sidechainSource, 1.0f, "External"},
        {P::hqMode, 0.0f, "Off"},
        {P::topBarReadout, 0.0f, "Max GR"},
        {P::topBarReadout, 1.0f, "LUFS (LT)"},
        {P::topBarReadout, 2.0f, "Loudness Range"},
        {P::topBarReadout, 11.0f, "Reserved 9"},
        {P::resetMeters, 1.0f, "On"},
        {P::threshold, -6.0f, ""},
        {P::masterMix, 50.0f, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (row (c.index).name) + " " + std::to_string (c.value));
        EXPECT_EQ (textFor (row (c.index), c.value), c.text);
    }

    struct LongCase
    {
        unsigned index;
        std::vector<std::string> longNames;
    };

    // Long names are the parameter name, a colon and a fuller text that may differ from the short
    // choice name ("Max GR" against "Max Gain Reduction"); resetMeters has one and threshold none.
    const LongCase longCases[] = {
        {P::masterOnOff, {"Master On/Off: Off", "Master On/Off: On"}},
        {P::ratio, {"Ratio: 2:1", "Ratio: 4:1", "Ratio: 8:1", "Ratio: 20:1"}},
        {P::linkMode, {"Link Mode: Left/Right", "Link Mode: Mid/Side"}},
        {P::sidechainListen, {"Sidechain Listen: Off", "Sidechain Listen: On"}},
        {P::sidechainSource, {"Sidechain Source: Internal", "Sidechain Source: External"}},
        {P::hqMode, {"HQ Mode: Off", "HQ Mode: On"}},
        {P::topBarReadout,
         {"Top Bar Readout: Max Gain Reduction", "Top Bar Readout: Long Term LUFS", "Top Bar Readout: Loudness Range"}},
        {P::resetMeters, {"Reset Meters"}},
        {P::threshold, {}},
    };

    for (const auto& c : longCases)
    {
        SCOPED_TRACE (row (c.index).name);
        const auto& names = row (c.index).longChoiceNames;
        EXPECT_EQ (std::vector<std::string> (names.begin(), names.end()), c.longNames);
    }

    // Choice indices 0..3 carry the ratios 2, 4, 8 and 20 that the choice names print.
    EXPECT_EQ (row (P::ratio).choiceValues, (std::vector<float>{2, 4, 8, 20}));
}

TEST (QNT0007Parameters, DefaultsThatMatter)
{
    // Ratio starts on its top choice, index 3, shown as "20:1".
    EXPECT_EQ (row (P::ratio).defaultValue, row (P::ratio).maximum);
    EXPECT_EQ (textFor (row (P::ratio), row (P::ratio).defaultValue), "20:1");
    EXPECT_EQ (row (P::masterOnOff).defaultValue, 1.0f);
    // The sidechain filter starts at its minimum, which its value label shows as "Off".
    EXPECT_EQ (row (P::sidechainHPF).defaultValue, row (P::sidechainHPF).minimum);
    EXPECT_EQ (textFor (row (P::sidechainHPF), row (P::sidechainHPF).defaultValue), "Off");
    EXPECT_EQ (row (P::linkSideGain).defaultValue, 6.0f);
    EXPECT_EQ (row (P::linkAmount).defaultValue, 50.0f);
    EXPECT_EQ (row (P::masterMix).defaultValue, 100.0f);
}

// Step counts as stored: continuous rows count their fine steps, discrete rows their choices.
TEST (QNT0007Parameters, StepCountsFollowRangeOrChoices)
{
    for (const auto& d : P::descriptors())
    {
        SCOPED_TRACE (d.name);

        // valueKind 1 marks a discrete row: its step count is the number of choices, which must
        // also fill min..max inclusively, e.g. ratio 0..3 gives 4.
        if (d.valueKind == 1)
        {
            EXPECT_EQ (d.stepCount, static_cast<float> (d.choiceNames.size()));
            EXPECT_EQ (d.stepCount, d.maximum - d.minimum + 1.0f);
            EXPECT_EQ (d.choiceHitAreas.size(), d.choiceNames.size());
        }
        else
        {
            EXPECT_EQ (d.valueKind, 0);
            // Continuous rows count both ends of the grid: threshold -36..0 in 0.1 steps gives 360
            // + 1 = 361, attack 0.125..8 gives 78.75 + 1 = 79.75; EXPECT_FLOAT_EQ absorbs rounding
            // in the division.
            EXPECT_FLOAT_EQ (d.stepCount, (d.maximum - d.minimum) / stepValue (d.fineStep) + 1.0f);
        }
    }

    // Not an integer: consumers truncate it.
    EXPECT_EQ (row (P::attackTimeConstant).stepCount, 79.75f);
}

TEST (QNT0007Parameters, FlagsHeldByFewParameters)
{
    struct Case
    {
        const char* what;
        // A plain function pointer, which the captureless lambdas below convert to.
        bool (*has) (const QNTParameterDescriptor&);
        std::set<unsigned> expected;
    };

    // Each case lists the full set of holders, so both an extra and a missing parameter fail the
    // comparison.
    const Case cases[] = {
        {"adaptive decimals", [] (const QNTParameterDescriptor& d) { return d.adaptiveDecimals; }, {P::masterMix}},
        {"logarithmic display",
         [] (const QNTParameterDescriptor& d) { return d.displayKind == 1; },
         {P::attackTimeConstant, P::releaseTimeConstant, P::sidechainHPF}},
        {"bipolar",
         [] (const QNTParameterDescriptor& d) { return d.isBipolar(); },
         {P::warmth, P::outputGain, P::linkSideGain, P::sidechainTrim, P::preprocessInputGain,
          P::postprocessOutputGain}},
        {"momentary trigger", [] (const QNTParameterDescriptor& d) { return d.alwaysBright == 1; }, {P::resetMeters}},
        {"gain trim style",
         [] (const QNTParameterDescriptor& d) { return d.auxStyle == 2; },
         {P::preprocessInputGain, P::postprocessOutputGain}},
        {"preferred values",
         [] (const QNTParameterDescriptor& d) { return !d.preferredValues.empty(); },
         {P::sidechainHPF}},
        {"per-layout rules",
         [] (const QNTParameterDescriptor& d) { return !d.layoutRules.empty(); },
         {P::linkMode, P::linkSideGain, P::linkAmount}},
        {"in the side panel",
         [] (const QNTParameterDescriptor& d) { return d.panel == 0; },
         {P::linkMode, P::linkSideGain, P::linkAmount, P::sidechainListen, P::sidechainSource, P::sidechainTrim,
          P::sidechainHPF}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::set<unsigned> found;

        for (const auto& d : P::descriptors())
            if (c.has (d))
                found.insert (static_cast<unsigned> (d.index));

        EXPECT_EQ (found, c.expected);
    }
}

TEST (QNT0007Parameters, ExcludedIntegers)
{
    const auto& readout = row (P::topBarReadout).excludedIntegers;
    // One flag per readout choice, twelve in all; ASSERT guards the indexing below.
    ASSERT_EQ (readout.size(), 12u);

    // Choices 0 to 2 are allowed and 3 to 11 excluded, matching the three long names the readout
    // has.
    for (size_t n = 0; n < readout.size(); ++n)
        EXPECT_EQ (readout[n], n >= 3) << n;

    struct Case
    {
        unsigned index;
        size_t bits;
    };

    // For these discrete rows the flag list is as long as the choice count and excludes nothing.
    for (const auto& c : {Case{P::ratio, 4}, Case{P::linkMode, 2}, Case{P::sidechainSource, 2}})
    {
        SCOPED_TRACE (row (c.index).name);
        const auto& bits = row (c.index).excludedIntegers;
        EXPECT_EQ (bits.size(), c.bits);
        EXPECT_EQ (std::count (bits.begin(), bits.end(), true), 0);
    }
}

TEST (QNT0007Parameters, SinceVersions)
{
    for (const auto& d : P::descriptors())
    {
        SCOPED_TRACE (d.name);
        // The integers match major × 65536 + minor × 256 + patch for the versions noted, e.g.
        // 3.10.0 gives 196608 + 2560 = 199168; the >= test catches the last two rows, the pre- and
        // postprocess gains.
        const auto expected = d.index == P::topBarReadout || d.index == P::resetMeters   ? 199168  // 3.10.0
                              : d.index >= static_cast<int32_t> (P::preprocessInputGain) ? 199680  // 3.12.0
                                                                                         : 197889; // 3.5.1
        EXPECT_EQ (d.sinceVersion.asInteger(), expected);
    }
}

TEST (QNT0007Parameters, PresentationOrderIsTheInverseOfOrder)
{
    const auto& order = QNT0007EditorLayout::presentationOrder;

    for (size_t position = 0; position < order.size(); ++position)
    {
        SCOPED_TRACE (position);
        // order[position] names the parameter drawn at that position, and that row's order field
        // must give the position back; row() throws if an entry is 22 or more.
        EXPECT_EQ (row (static_cast<unsigned> (order[position])).order, static_cast<int32_t> (position));
    }

    std::set<int32_t> distinct (order.begin(), order.end());
    EXPECT_EQ (distinct.size(), P::count);
}

TEST (QNT0007Parameters, LayoutRules)
{
    // -2 lies outside the modes the rules use, so it marks cases that expect no rule.
    constexpr int none = -2; // no rule: the parameter is left alone

    struct Case
    {
        unsigned index;
        int32_t input, output;
        int mode;
        bool hasValue;
    };

    // Mode 1 without a value leaves a control available; mode 0 with a value holds it at that
    // value, 0 in every case here.
    const Case cases[] = {
        {P::linkMode, 1, 1, 1, false},     // stereo: available again
        {P::linkMode, 0, 0, 0, true},      // mono: held at 0
        {P::linkSideGain, 0, 1, 0, true},  // mono to stereo
        {P::linkAmount, 1, 0, 0, true},    // stereo to mono
        {P::linkAmount, -1, -1, 0, true},  // unknown layouts
        {P::linkMode, 7, 7, 0, true},      // surround
        {P::threshold, 0, 0, none, false}, // no rules at all
        {P::masterMix, 1, 1, none, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (row (c.index).name) + " " + std::to_string (c.input) + "/" +
                      std::to_string (c.output));
        // A null result means the row has no rules at all, as for threshold and masterMix.
        const auto* rule = row (c.index).findLayoutRule (c.input, c.output);

        if (c.mode == none)
        {
            EXPECT_EQ (rule, nullptr);
            continue;
        }

        ASSERT_NE (rule, nullptr);
        EXPECT_EQ (rule->mode, c.mode);
        EXPECT_EQ (rule->valueValid, c.hasValue);

        if (c.hasValue)
        {
            EXPECT_EQ (rule->getValue(), 0.0f);
        }
    }

    const auto* stereo = row (P::linkMode).findLayoutRule (1, 1);
    ASSERT_NE (stereo, nullptr);

    // getValue checks valueValid and throws std::runtime_error when no value is stored, as for the
    // stereo linkMode rule.
    expectThrowsWithText<std::runtime_error> ([&] { stereo->getValue(); }, "QNTChecked: value not valid");
}

// A rule table with a more specific key than (-1, -1): the lookup order decides which one wins.
TEST (QNT0007Parameters, LayoutRuleLookupOrder)
{
    // A default descriptor given only these hand-made rules, keyed by (input, output) where -1
    // matches any layout.
    QNTParameterDescriptor d;
    d.layoutRules = {{{0, 1}, {2, 1.0f, true}}, {{0, -1}, {2, 2.0f, true}}, {{-1, 1}, {2, 3.0f, true}}};

    struct Case
    {
        int32_t input, output;
        int mode;
        float value;
    };

    // (0, 1) matches all three keys and the exact one wins; (0, 0) and (1, 1) each match a single
    // wildcard key.
    const Case cases[] = {
        {0, 1, 2, 1.0f}, // exact key
        {0, 0, 2, 2.0f}, // input with any output
        {1, 1, 2, 3.0f}, // any input with output
        {1, 0, 1, 0.0f}, // rules but no matching key: available
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.input) + "/" + std::to_string (c.output));
        // When rules exist but none match, a rule is still returned, with mode 1 and no value,
        // unlike the null returned for a row without rules.
        const auto* rule = d.findLayoutRule (c.input, c.output);
        ASSERT_NE (rule, nullptr);
        EXPECT_EQ (rule->mode, c.mode);

        if (rule->valueValid)
        {
            EXPECT_EQ (rule->getValue(), c.value);
        }
    }
}

TEST (QNT0007Parameters, PowerAndLinkModeDisableTheirDependents)
{
    const auto& power = row (P::masterOnOff);

    std::set<int32_t> dependents (power.dependents.begin(), power.dependents.end());
    // Both counts equal P::count - 1 and the power row is absent, so the list holds 21 different
    // other parameters with no repeats.
    EXPECT_EQ (power.dependents.size(), P::count - 1);
    EXPECT_EQ (dependents.size(), P::count - 1);
    EXPECT_EQ (dependents.count (P::masterOnOff), 0u);

    for (unsigned i = 1; i < P::count; ++i)
    {
        SCOPED_TRACE (row (i).name);
        // Power off disables every other control and power on disables none; while off, only
        // threshold and ratio also stop being drawn.
        EXPECT_TRUE (power.disables (0.0f, static_cast<int32_t> (i)));
        EXPECT_FALSE (power.disables (1.0f, static_cast<int32_t> (i)));
        EXPECT_EQ (power.disablesDrawing (0.0f, static_cast<int32_t> (i)), i == P::threshold || i == P::ratio);
    }

    const auto& linkMode = row (P::linkMode);
    // Link mode 0, "Left/Right", disables only the side gain; link amount stays enabled.
    EXPECT_TRUE (linkMode.disables (0.0f, P::linkSideGain));
    EXPECT_FALSE (linkMode.disables (1.0f, P::linkSideGain));
    EXPECT_FALSE (linkMode.disables (0.0f, P::linkAmount));
    EXPECT_EQ (linkMode.dependents, (std::vector<int32_t>{P::linkSideGain}));

    // Nobody else switches controls off.
    for (const auto& d : P::descriptors())
    {
        if (d.index != P::masterOnOff && d.index != P::linkMode)
        {
            EXPECT_TRUE (d.disableMap.empty() && d.dependents.empty() && d.sketchDisableMap.empty()) << d.name;
        }

        // No value hides or shows another control.
        EXPECT_TRUE (d.hideLists.empty() && d.showLists.empty()) << d.name;
    }
}

// Geometry consistency: every control, body, frame, hit area and mark lies where it can be used.
TEST (QNT0007Parameters, ControlGeometryFitsTheEditor)
{
    const auto editor = QNT0007EditorLayout::editorSize;

    // A rectangle fits when its origin and size are non-negative and its far edges stay within the
    // given width and height.
    auto inside = [] (QNTRect r, float width, float height) {
        return r.x >= 0 && r.y >= 0 && r.width >= 0 && r.height >= 0 && r.x + r.width <= width &&
               r.y + r.height <= height;
    };

    for (const auto& d : P::descriptors())
    {
        SCOPED_TRACE (d.name);
        EXPECT_TRUE (inside (d.bounds, editor.width, editor.height));
        // Body and frame offsets are relative to the control, so they are checked against the
        // control's own bounds, not the editor.
        EXPECT_TRUE (inside ({d.bodyOffset.x, d.bodyOffset.y, d.bodySize.width, d.bodySize.height}, d.bounds.width,
                             d.bounds.height));
        EXPECT_TRUE (inside ({d.frameOffset.x, d.frameOffset.y, d.frameSize.width, d.frameSize.height}, d.bounds.width,
                             d.bounds.height));

        for (const auto& area : d.choiceHitAreas)
            EXPECT_TRUE (inside (area, editor.width, editor.height));

        // Value marks are spans along the control's travel axis: width for a horizontal control,
        // height otherwise.
        const auto axisLength = d.horizontal ? d.bounds.width : d.bounds.height;

        for (const auto& mark : d.valueMarks)
        {
            EXPECT_LT (mark.start, mark.end);
            EXPECT_LE (mark.end, axisLength);
            // Each mark's value must already sit on the step grid, so quantising it changes
            // nothing.
            EXPECT_EQ (quantiseParameterValue (static_cast<unsigned> (d.index), mark.value), mark.value);
        }

        for (const auto& value : d.preferredValues)
            EXPECT_EQ (quantiseParameterValue (static_cast<unsigned> (d.index), value), value);

        EXPECT_TRUE (std::is_sorted (d.preferredValues.begin(), d.preferredValues.end()));
        ASSERT_EQ (d.labelFonts.size(), 1u);
    }

    // The power button's hit shape is a circle: half its 46-point body.
    EXPECT_EQ (row (P::masterOnOff).cornerRadius * 2.0f, row (P::masterOnOff).bodySize.width);
    EXPECT_EQ (row (P::threshold).primaryColour, (QNTColour{62.0f / 255.0f, 62.0f / 255.0f, 78.0f / 255.0f}));
}

TEST (QNT0007Parameters, IndexAboveTheTableThrows)
{
    // 22 is the first index past the 22-row table; the expected text is the one std::array::at
    // puts in its out_of_range.
    for (unsigned index : {22u, 23u, 1000u})
    {
        SCOPED_TRACE (index);

        expectThrowsWithText<std::out_of_range> ([&] { P::descriptor (index); }, "array::at");
    }
}
