/*
 * Tests the free functions a parameter's text is built from: formatParameterValue gives the text
 * and whether it is a value label, parameterUnitText gives the unit, and languageCode maps a
 * language number to a code. Row copies a product row and applies one change function, so the
 * tests reach rules that the product's own values never reach without altering the shared table.
 * The failure cases use the overloads that take a row index, and they expect out-of-range choices
 * and rows to throw std::out_of_range.
 */
#include "framework/processor/parameters/KVXParameterFormatting.h"

#include "product/parameters/QNT0007ParameterRows.h"
#include "product/parameters/QNT0007Parameters.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace
{
// A product row with some fields changed, to reach formatting rules the product's own values
// never reach (kHz, seconds, the short-text rule).
struct Row
{
    // descriptor and spec are held by value, so the change function edits copies and the product's
    // table stays as it was for other tests.
    Row (unsigned index, const std::function<void (QNTParameterDescriptor&, QNTParameterSpec&)>& change)
        : descriptor (QNT0007Parameters::descriptor (index)), spec (QNT0007ParameterSpecs::rows[index])
    {
        change (descriptor, spec);
    }

    QNTParameterDescriptor descriptor;
    QNTParameterSpec spec;
};

void noChange (QNTParameterDescriptor&, QNTParameterSpec&) {}

// With a 5000 maximum the row reaches values of 1000 and above; the cases show these in seconds
// with three decimals (1500 as "1.500" s) and smaller values in whole ms.
void milliseconds (QNTParameterDescriptor& d, QNTParameterSpec& s)
{
    d.unitCode = 8;
    d.unitText = "ms";
    d.format = "%1.0f";
    d.maximum = 5000.0f;
    s.fineStep = {1, 1};
}

// Under display style 10 the cases show the short-text rule: at 0 the unit "%" stays, at 50 it is
// dropped.
void shortTextStyle (QNTParameterDescriptor& d, QNTParameterSpec&)
{
    d.displayStyle = 10;
    d.format = "%0.1f";
}

// Display kind 7 takes its decimals from the fine step: {1, 10} gives one decimal, so 50 shows as
// "50.0".
void fineSevenths (QNTParameterDescriptor& d, QNTParameterSpec& s)
{
    d.displayKind = 7;
    s.fineStep = {1, 10};
}

// Setting finerStep adds one more decimal, "50.00".
void finerSevenths (QNTParameterDescriptor& d, QNTParameterSpec& s)
{
    fineSevenths (d, s);
    s.finerStep = true;
}

// A single choice name with control style 1 is shown as an Off/On switch unless the caller prefers
// the choice name.
void singleChoice (QNTParameterDescriptor& d, QNTParameterSpec&)
{
    d.choiceNames = {"Bypass"};
    d.controlStyle = 1;
}

// Language 1 maps to "ko" in languageCode, so choice 1 shows the second name of the "ko" entry;
// language 2 has no entry and falls back to "On".
void translated (QNTParameterDescriptor& d, QNTParameterSpec&) { d.localisedChoiceNames = {{"ko", {"kko", "kyeo"}}}; }

// An empty label text is not used: -20 is formatted as a number with its unit, and isLabel is
// false.
void emptyLabel (QNTParameterDescriptor& d, QNTParameterSpec&) { d.valueLabels = {{-20.0f, ""}}; }
} // namespace

// Each case builds its row, formats the real value and checks text, isLabel and unit. The
// frequency cases switch to kHz at 1000, with two decimals at 1.5 kHz and one at 12 kHz. A label
// such as "Off" has no unit.
TEST (KVXParameterFormattingTest, Rules)
{
    using Change = void (*) (QNTParameterDescriptor&, QNTParameterSpec&);

    struct Case
    {
        const char* name;
        unsigned index;
        Change change;
        float real;
        bool preferChoiceName;
        int language;
        bool keepZeroFormat;
        bool skipShortTextRule;
        const char* text;
        bool isLabel;
        const char* unit;
    };

    const Case cases[] = {
        {"frequency at 1.5 kHz", 15, noChange, 1500.0f, false, 0, true, true, "1.50", false, "kHz"},
        {"frequency at 12 kHz", 15, noChange, 12000.0f, false, 0, true, true, "12.0", false, "kHz"},
        {"frequency below 1 kHz", 15, noChange, 999.0f, false, 0, true, true, "999", false, "Hz"},
        {"frequency label", 15, noChange, 20.0f, false, 0, true, true, "Off", true, ""},
        {"milliseconds at 1.5 s", 1, milliseconds, 1500.0f, false, 0, true, true, "1.500", false, "s"},
        {"milliseconds below 1 s", 1, milliseconds, 250.0f, false, 0, true, true, "250", false, "ms"},
        {"step decimals for display kind 7", 11, fineSevenths, 50.0f, false, 0, true, true, "50.0", false, "%"},
        {"finer step adds a decimal for display kind 7", 11, finerSevenths, 50.0f, false, 0, true, true, "50.00", false,
         "%"},
        {"zero keeps its format when asked", 11, shortTextStyle, 0.0f, false, 0, true, true, "0.0", false, "%"},
        {"zero drops its decimals otherwise", 11, shortTextStyle, 0.0f, false, 0, false, true, "0", false, "%"},
        {"one-character short text keeps the unit", 11, shortTextStyle, 0.0f, false, 0, true, false, "0.0", false, "%"},
        {"longer text drops the unit", 11, shortTextStyle, 50.0f, false, 0, true, false, "50.0", false, ""},
        {"single choice as a switch, on", 0, singleChoice, 1.0f, false, 0, true, true, "On", false, ""},
        {"single choice as a switch, off", 0, singleChoice, 0.0f, false, 0, true, true, "Off", false, ""},
        {"single choice by name", 0, singleChoice, 1.0f, true, 0, true, true, "Bypass", false, ""},
        {"translated choice", 0, translated, 1.0f, false, 1, true, true, "kyeo", false, ""},
        {"language without translation", 0, translated, 1.0f, false, 2, true, true, "On", false, ""},
        {"empty label falls back to the number", 8, emptyLabel, -20.0f, false, 0, true, true, "-20.0", false, "dB"},
        {"plus sign for positive values", 20, noChange, 0.5f, false, 0, true, true, "+0.5", false, ""},
        {"no plus sign for negative values", 20, noChange, -0.5f, false, 0, true, true, "-0.5", false, ""},
        {"adaptive decimals below 10", 17, noChange, 7.3f, false, 0, true, true, "7.3", false, "%"},
        {"adaptive decimals from 10 on", 17, noChange, 10.0f, false, 0, true, true, "10", false, "%"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const Row row (c.index, c.change);
        const auto formatted =
            formatParameterValue (row.descriptor, row.spec, c.preferChoiceName, c.language, c.keepZeroFormat, c.real);
        EXPECT_EQ (formatted.text.toStdString(), c.text);
        EXPECT_EQ (formatted.isLabel, c.isLabel);
        // Passing skipShortTextRule as true leaves the unit as the row defines it; only the
        // short-text cases pass false.
        EXPECT_EQ (parameterUnitText (row.descriptor, row.spec, c.skipShortTextRule, c.real).toStdString(), c.unit);
    }
}

// Row 2's choices are 0 to 3, so 4 and -2 fall outside them; row 22 is past the table for both
// functions.
TEST (KVXParameterFormattingTest, Failures)
{
    struct Case
    {
        const char* name;
        std::function<void()> call;
    };

    const Case cases[] = {
        {"choice past the end", [] { formatParameterValue (2, false, 0, true, 4.0f); }},
        {"negative choice", [] { formatParameterValue (2, false, 0, true, -2.0f); }},
        {"index beyond the table", [] { formatParameterValue (22, false, 0, true, 0.0f); }},
        {"unit of an index beyond the table", [] { parameterUnitText (22, true, 0.0f); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_THROW (c.call(), std::out_of_range);
    }
}

TEST (KVXParameterFormattingTest, LanguageCodes)
{
    struct Case
    {
        int language;
        const char* code;
    };

    // Numbers past 12 and below 0 give an empty string; 1 is "ko", the key the translated
    // formatting case relies on.
    const Case cases[] = {{0, "en"}, {1, "ko"}, {8, "zh-Hans"}, {9, "zh-Hant"}, {12, "none"}, {13, ""}, {-1, ""}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.language);
        EXPECT_EQ (languageCode (c.language).toStdString(), c.code);
    }
}
