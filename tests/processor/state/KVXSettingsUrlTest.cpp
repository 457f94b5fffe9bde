/*
 * Tests that settings are written to and read from a URL-style text. Writing turns a full array of
 * parameter values into the page address plus a query of key=value pairs. The pairs cover only
 * parameters away from their defaults. Pasting goes through the processor: it sets what the text
 * gives, resets every other parameter, records one undo step and reports each parameter to host
 * listeners. The fixture starts every parameter away from its default so resets are visible, and
 * its paste helper checks the undo and listener rules shared by all paste cases.
 */
#include "processor/TemporaryHome.h"

#include "framework/processor/audio/KVXAudioProcessor.h"
#include "framework/processor/state/KVXSettingsUrl.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using juce::KVXAudioProcessor;
using juce::KVXSettingsUrl;
using P = QNT0007Parameters;

namespace
{
// Base address every written URL starts with; when all values are at their defaults the URL is
// exactly this, with no query.
const juce::String page = "https://www.quintrel.com/corvane-lim/3.15.0";

// Default value in real (unnormalised) units, taken from the parameter's descriptor.
float defaultOf (unsigned i) { return P::descriptors()[i].defaultValue; }

// Full value array with every parameter at its default; writing cases override single entries of
// it.
KVXSettingsUrl::Values defaults()
{
    KVXSettingsUrl::Values v{};

    for (unsigned i = 0; i < P::count; ++i)
        v[i] = defaultOf (i);

    return v;
}

/** Every value the host and the listeners were told, per parameter, in order. */
struct HostRecorder : juce::AudioProcessorListener
{
    // Appends rather than overwrites, so a parameter told twice during one paste keeps both values
    // in order.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        told[index].push_back (value);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::map<int, std::vector<float>> told;
};

/** A processor whose every parameter starts away from its default, so a paste that resets a
    parameter shows; the host's listener records what the paste tells it. */
class SettingsUrlTest : public ::testing::Test
{
protected:
    // Each parameter is pushed to the normalised end opposite its default (0.9 when the default
    // sits below the middle, 0.1 otherwise), so a reset to default always changes something.
    SettingsUrlTest()
    {
        useTemporaryHome();
        processor = std::make_unique<KVXAudioProcessor>();

        for (unsigned i = 0; i < P::count; ++i)
            processor->parameters[i]->setValue (normaliseParameter (i, defaultOf (i)) < 0.5f ? 0.9f : 0.1f);

        // Compares against the quantised default because real values come back snapped to the
        // parameter's step.
        for (unsigned i = 0; i < P::count; ++i)
            EXPECT_NE (real (i), quantiseParameterValue (i, defaultOf (i)))
                << "parameter " << i << " starts at its default";

        // The listener is attached only after setup, so the setup's own changes are never
        // recorded.
        processor->addListener (&host);
    }

    // Runs before any member is destroyed; host is declared last and so is destroyed first, and
    // the processor must not keep a pointer to it after that.
    ~SettingsUrlTest() override { processor->removeListener (&host); }

    // Value in the parameter's own units, after quantisation.
    float real (unsigned i) const { return processor->parameters[i]->getRealValue(); }

    // Snapshot of all normalised values, compared exactly after undo and redo.
    std::array<float, P::count> normalisedValues() const
    {
        std::array<float, P::count> v{};

        for (unsigned i = 0; i < P::count; ++i)
            v[i] = processor->parameters[i]->getValue();

        return v;
    }

    /** Pastes and checks what every paste must do: one new undo step that undo and redo walk
        exactly, and only each parameter's own finite 0..1 value told to the host. */
    void paste (const juce::String& text)
    {
        // Only notifications from this paste are checked.
        host.told.clear();
        const auto before = normalisedValues();
        // Undo position before the paste; the paste must add exactly one step to it.
        const auto steps = processor->undoManager.getPosition();

        KVXSettingsUrl::applySettingsText (*processor, text);

        const auto after = normalisedValues();
        // No parameter change may be left waiting once the paste returns.
        EXPECT_FALSE (processor->parameterManager.hasPendingAction());
        EXPECT_EQ (processor->undoManager.getPosition(), steps + 1);
        // Transaction count equal to the new position means the paste left nothing to redo after
        // it.
        EXPECT_EQ (processor->undoManager.getTransactions().size(), steps + 1);

        for (unsigned i = 0; i < P::count; ++i)
        {
            SCOPED_TRACE (P::descriptors()[i].ids.front());
            const auto& told = host.told[static_cast<int> (i)];
            // Every parameter must be told at least once, including those the text does not
            // mention and that only get reset.
            ASSERT_FALSE (told.empty());

            for (const auto value : told)
            {
                EXPECT_TRUE (std::isfinite (value)) << value;
                EXPECT_GE (value, 0.0f);
                EXPECT_LE (value, 1.0f);
            }

            // The last value told must be the value the parameter ends with, so the host does not
            // stay on an earlier value.
            EXPECT_EQ (told.back(), after[i]);
        }

        // Undo must bring back the exact normalised values from before the paste, and redo the
        // exact values after it.
        ASSERT_TRUE (processor->undoManager.undo());
        EXPECT_EQ (normalisedValues(), before);
        ASSERT_TRUE (processor->undoManager.redo());
        EXPECT_EQ (normalisedValues(), after);
    }

    // Declared first so JUCE is set up before the processor is built and shut down only after it
    // is destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<KVXAudioProcessor> processor;
    HostRecorder host;
};
} // namespace

// Writing works on a plain value array, with no processor involved.
TEST (KVXSettingsUrlWriting, WritesTheParametersAwayFromTheirDefaultsInIndexOrder)
{
    struct Case
    {
        const char* name;
        // Real values keyed by parameter index; any parameter not listed keeps its default from
        // defaults().
        std::map<unsigned, float> values; // everything else at its default
        juce::String expected;
    };

    // NaN never compares equal to the default, so it is always written, as "nan".
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    // The cases show that the power parameter is never written, even when off. Pairs follow
    // parameter index order, not the order given. Numbers use six significant digits, for example
    // 1/3 as 0.333333 and 1234567 as 1.23457e+06. Choice parameters are written as their index.
    const std::vector<Case> cases{
        {"all defaults: no query at all", {}, page},
        {"one parameter", {{P::threshold, -6.0f}}, page + "?th=-6"},
        {"power is never written", {{P::masterOnOff, 0.0f}}, page},
        {"index order, no trailing &",
         {{P::masterMix, 50.0f}, {P::threshold, -6.5f}, {P::attackTimeConstant, 0.125f}, {P::masterOnOff, 0.0f}},
         page + "?th=-6.5&cat=0.125&mix=50"},
        {"six significant digits", {{P::sidechainTrim, 1.0f / 3.0f}}, page + "?sct=0.333333"},
        {"exponent notation from 1e6", {{P::sidechainHPF, 1234567.0f}}, page + "?scf=1.23457e+06"},
        {"a choice as its index", {{P::ratio, 0.0f}, {P::topBarReadout, 11.0f}}, page + "?rt=0&tbr=11"},
        {"a NaN always differs", {{P::outputGain, nan}}, page + "?out=nan"},
        {"the last parameter", {{P::postprocessOutputGain, -0.1f}}, page + "?ppog=-0.1"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Start from all defaults, so only the listed parameters differ.
        auto values = defaults();

        for (const auto& [i, v] : c.values)
            values[i] = v;

        EXPECT_EQ (KVXSettingsUrl::buildSettingsUrl (values), c.expected);
    }
}

// The expected keys are listed in parameter index order.
TEST (KVXSettingsUrlWriting, EveryParameterHasItsKey)
{
    const char* expected[] = {"power", "th",  "rt",  "co",  "wm",  "cat", "cre", "out", "auto", "lm",   "lsg",
                              "la",    "scl", "scs", "sct", "scf", "hq",  "mix", "tbr", "rstm", "ppig", "ppog"};
    const auto& keys = KVXSettingsUrl::keyIndices();
    // A map sized exactly to the parameter count, with each expected key found at its own index,
    // means one key per parameter.
    ASSERT_EQ (keys.size(), P::count);

    for (unsigned i = 0; i < P::count; ++i)
        EXPECT_EQ (keys.at (expected[i]), i) << expected[i];
}

// Expected values are in real units. Every parameter not listed must return to its default, even
// though the fixture moved it away.
TEST_F (SettingsUrlTest, PastingSetsWhatTheTextGivesAndResetsTheRest)
{
    struct Case
    {
        const char* name;
        juce::String text;
        std::map<unsigned, float> expected; // real values; every other parameter at its default
    };

    // Ten thousand separators in a row test long runs of empty pieces.
    const juce::String manyBreaks = juce::String::repeatedString ("&", 10000);

    // The cases show both separator styles, key=value joined by '&' and key:value joined by '/'. A
    // later piece wins over an earlier one. Anything after a second '?' is ignored, and keys are
    // case-sensitive. Text that does not parse as a number reads as 0 and is then clamped, so cat
    // goes to its minimum of 0.125. NaN counts as not given. Infinities and values beyond float
    // range clamp to the range ends.
    const std::vector<Case> cases{
        {"pair form", page + "?th=-6&mix=50", {{P::threshold, -6.0f}, {P::masterMix, 50.0f}}},
        {"colon form", page + "?th:-6/mix:50", {{P::threshold, -6.0f}, {P::masterMix, 50.0f}}},
        {"power given", page + "?power=0&th=-6", {{P::masterOnOff, 0.0f}, {P::threshold, -6.0f}}},
        {"a key twice: the later wins", page + "?th=-6&mix=20&th=-12", {{P::threshold, -12.0f}, {P::masterMix, 20.0f}}},
        {"both forms: the colon form comes later",
         "?th=-6/th:-9&/mix:10",
         {{P::threshold, -9.0f}, {P::masterMix, 10.0f}}},
        {"only up to a second ?", page + "?th=-6?mix=50", {{P::threshold, -6.0f}}},
        {"no ? at all", page, {}},
        {"not an address", "hello world", {}},
        {"empty text", "", {}},
        {"unknown keys and empty pieces", "?foo=1&=5&&TH=-1&th=-3&", {{P::threshold, -3.0f}}},
        {"non-numeric value reads as 0", "?mix=abc&co=x1", {{P::masterMix, 0.0f}, {P::color, 0.0f}}},
        {"non-numeric value below the range", "?cat=abc", {{P::attackTimeConstant, 0.125f}}},
        {"leading number of a value", "?mix=42percent", {{P::masterMix, 42.0f}}},
        {"rounded to the step",
         "?rt=2.4&th=-6.04&mix=49.6",
         {{P::ratio, 2.0f}, {P::threshold, -6.0f}, {P::masterMix, 50.0f}}},
        {"above the range", "?th=1000&out=1000", {{P::threshold, 0.0f}, {P::outputGain, 18.0f}}},
        {"below the range", "?out=-1000&scf=-5", {{P::outputGain, -36.0f}, {P::sidechainHPF, 20.0f}}},
        {"nan counts as not given", "?th=nan&co=nan&out=-nan", {}},
        {"infinity", "?th=inf&out=inf", {{P::threshold, 0.0f}, {P::outputGain, 18.0f}}},
        {"minus infinity", "?out=-inf&cat=-inf", {{P::outputGain, -36.0f}, {P::attackTimeConstant, 0.125f}}},
        {"beyond single precision: maximum", "?th=1e39&out=1e39", {{P::threshold, 0.0f}, {P::outputGain, 18.0f}}},
        {"beyond single precision: minimum", "?th=-1e39&out=-1e39", {{P::threshold, -36.0f}, {P::outputGain, -36.0f}}},
        {"empty value", "?mix=", {{P::masterMix, 0.0f}}},
        {"bare keys",
         "?co&la&cat&mix",
         {{P::color, 0.0f}, {P::linkAmount, 0.0f}, {P::attackTimeConstant, 0.125f}, {P::masterMix, 0.0f}}},
        {"10,000 & before a pair", "?" + manyBreaks + "th=-6", {{P::threshold, -6.0f}}},
        {"10,000 & alone", page + "?" + manyBreaks, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        paste (c.text);

        for (unsigned i = 0; i < P::count; ++i)
        {
            const auto found = c.expected.find (i);
            // Both the listed value and the default go through quantisation, as the processor's
            // real value does.
            const auto expected = quantiseParameterValue (i, found != c.expected.end() ? found->second : defaultOf (i));
            EXPECT_EQ (real (i), expected) << P::descriptors()[i].ids.front();
        }

        // The next case starts away from the defaults again.
        for (unsigned i = 0; i < P::count; ++i)
            processor->parameters[i]->setValue (normaliseParameter (i, defaultOf (i)) < 0.5f ? 0.9f : 0.1f);
    }
}

// Runs every key with every value, so each kind of extreme text meets each parameter's own range
// and step.
TEST_F (SettingsUrlTest, NoHostListenerSeesAValueOutsideTheRange)
{
    // Every key with every kind of extreme text; paste checks what the host was told.
    const char* values[] = {"1000", "-1000", "inf", "-inf", "nan", "1e39", "-1e39", "1e308", "-1e-45", "", "x"};

    for (const auto& [key, index] : KVXSettingsUrl::keyIndices())
        for (const auto* value : values)
        {
            SCOPED_TRACE (key + "=" + value);
            paste ("?" + juce::String (key) + "=" + value);
            // Beyond paste's 0..1 check on what the host was told, the final real value must lie
            // inside the descriptor's range.
            const auto r = real (index);
            EXPECT_GE (r, P::descriptors()[index].minimum);
            EXPECT_LE (r, P::descriptors()[index].maximum);
        }
}

// A parameter that cannot take the paste keeps its value, but the host is still told that kept
// value.
TEST_F (SettingsUrlTest, ADisabledParameterIsReportedWithItsOwnValue)
{
    struct Case
    {
        const char* name;
        // Pointer to one of the parameter's atomic flags, so both ways of disabling share one
        // body.
        std::atomic<bool> juce::KVXAudioParameter::*flag;
    };

    // The second flag belongs to KVXMetaParameter; linkSideGain must be that kind for this pointer
    // to apply to it.
    const Case cases[]{
        {"unavailable on the layout", &juce::KVXAudioParameter::available},
        {"switched off by a link", &KVXMetaParameter::linkEnabled},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& gain = *processor->parameters[P::linkSideGain];
        // Normalised value from before the paste, which it must survive.
        const auto kept = gain.getValue();
        (gain.*c.flag) = false;

        // Called directly, not through paste: a disabled parameter breaks paste's undo checks,
        // since it does not change.
        KVXSettingsUrl::applySettingsText (*processor, "?lsg=-18&th=-6");

        EXPECT_EQ (gain.getValue(), kept);
        ASSERT_FALSE (host.told[P::linkSideGain].empty());
        EXPECT_EQ (host.told[P::linkSideGain].back(), kept);
        // The enabled threshold in the same text is still applied.
        EXPECT_EQ (real (P::threshold), -6.0f);
        (gain.*c.flag) = true;
        host.told.clear();
    }
}

TEST_F (SettingsUrlTest, WhatIsWrittenReadsBackToTheSameValues)
{
    // Fixed seed, so every run draws the same values.
    std::mt19937 generator (15);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    for (int round = 0; round < 50; ++round)
    {
        SCOPED_TRACE (round);

        // Some parameters at their defaults, the others anywhere in their range.
        for (unsigned i = 0; i < P::count; ++i)
            processor->parameters[i]->setValue (round % 3 == 0 && i % 2 == 0 ? normaliseParameter (i, defaultOf (i))
                                                                             : unit (generator));

        // Values written are taken back from the processor, so they are already quantised.
        const auto written = KVXSettingsUrl::collectParameterValues (*processor);
        const auto url = KVXSettingsUrl::buildSettingsUrl (written);

        // Scramble everything, so any value the URL does not carry shows up as wrong.
        for (unsigned i = 0; i < P::count; ++i)
            processor->parameters[i]->setValue (unit (generator));

        KVXSettingsUrl::applySettingsText (*processor, url);
        const auto read = KVXSettingsUrl::collectParameterValues (*processor);

        // "power" is not written, so it reads back as its default.
        EXPECT_EQ (read[0], defaultOf (0));

        for (unsigned i = 1; i < P::count; ++i)
            EXPECT_EQ (read[i], written[i]) << url;
    }
}
