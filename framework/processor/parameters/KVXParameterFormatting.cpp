/*
 * Turns a parameter's real value into display text and a unit, reading the product's descriptor
 * row and its compact spec row. formatParameterValue tries, in order, translated choice names, the
 * choice list, a single choice name, a value label and finally a number whose decimals come from
 * the spec's fine step. parameterUnitText drops the unit whenever the text already stands on its
 * own. The index overloads only look up the two rows and forward.
 */
#include "framework/processor/parameters/KVXParameterFormatting.h"

#include "product/parameters/QNT0007ParameterRows.h"
#include "product/parameters/QNT0007Parameters.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <stdexcept>
#include <string>

namespace
{
// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
double roundHalfAwayFromZero (double x) { return x < 0.0 ? -std::floor (-x + 0.5) : std::floor (x + 0.5); }

// Some values land a rounding error above an integer (-log10 of a step of 0.1); without this
// tolerance the ceiling would ask for one decimal too many.
int ceilingOfDecimals (double x) { return static_cast<int> (std::ceil (x - 1.0e-9)); }

// Builds a printf format such as "%0.2f" for decimals 2 and applies it to the value.
juce::String formatWithDecimals (double value, int decimals)
{
    const auto format = "%0." + juce::String::formatted ("%if", decimals);
    return juce::String::formatted (format, value);
}

// The first label within 0.01 of the real value wins.
const QNTParameterDescriptor::ValueLabel* findValueLabel (const QNTParameterDescriptor& row, float v)
{
    for (const auto& label : row.valueLabels)
        if (std::abs (v - label.value) < 0.01f)
            return &label;

    return nullptr;
}

// Truncates toward zero, so 2.7 picks position 2; a NaN also fails the first test and throws.
size_t choicePosition (float v)
{
    const auto t = std::trunc (v);

    // A negative or unrepresentable position is past the end of any list.
    if (!(t >= 0.0f) || t > 1.0e9f)
        throw std::out_of_range ("formatParameterValue: choice position is out of range");

    return static_cast<size_t> (t);
}

juce::String formatNumber (const QNTParameterDescriptor& row, const QNTParameterSpec& spec, bool keepZeroFormat,
                           float v)
{
    std::string fmt = row.format;

    // The '+' is a literal in front of the conversion, so it is dropped for zero and negatives,
    // which would otherwise show as "+0" or "+-3".
    if (v <= 0.0f && !fmt.empty() && fmt[0] == '+')
        fmt.erase (0, 1);

    const auto value = static_cast<double> (v);

    // Unit code 5 rows of display kind 1 switch to kHz from 1000 up: 2500 gives "2.50" and 12000
    // gives "12.0"; parameterUnitText supplies the matching "kHz".
    if (row.displayKind == 1 && v >= 1000.0f && row.unitCode == 5)
        return juce::String::formatted (v < 10000.0f ? "%0.2f" : "%0.1f", value / 1000.0);

    // Display kind 7 takes its decimals from the step's denominator: 100 gives round(log10 100) =
    // 2 decimals, and a finer step adds one more when the range minimum (taken as 0 for index 0)
    // is under 10 in size.
    if (row.displayKind == 7)
    {
        auto d = static_cast<double> (spec.fineStep.denominator);
        const auto minimum = row.index == 0 ? 0.0f : row.minimum;

        if (!(spec.logarithmicStep && !spec.secondStepFlag) && spec.finerStep && std::abs (minimum) < 10.0f)
            d *= 10.0;

        const auto n = static_cast<int> (roundHalfAwayFromZero (std::max (std::log10 (d), 0.0)));
        return formatWithDecimals (value, n);
    }

    auto numerator = static_cast<double> (spec.fineStep.numerator);
    auto denominator = static_cast<double> (spec.fineStep.denominator);

    // A logarithmic step grows with magnitude: for 2500, floor(log10 2500) - 2 = 1, so a step of
    // 1/1 becomes 10 and no decimals are shown; values below 1000 keep the plain step.
    if (spec.logarithmicStep && !spec.secondStepFlag)
    {
        if (v > 0.0f)
            numerator *= roundHalfAwayFromZero (std::pow (10.0, std::max (std::floor (std::log10 (value)) - 2.0, 0.0)));
    }
    else if (spec.finerStep && std::abs (v) < 10.0f)
    {
        // A step of 1/10 becomes 1/100, so 5.0 gets two decimals where 50.0 gets one.
        denominator *= 10.0;
    }

    // Decimals are the ceiling of -log10 of the step, at least 0: a step of 1/4 gives ceil(0.602)
    // = 1.
    const auto n = ceilingOfDecimals (std::max (-std::log10 (numerator / denominator), 0.0));

    // Adaptive rows keep their format but, for small nonzero values, every ".Nf" in it gets n
    // decimals: with n = 2, ".1f" becomes ".2f".
    if (v != 0.0f && row.adaptiveDecimals && std::abs (v) < 10.0f)
    {
        static const std::regex decimals ("\\.(\\d+)f", std::regex::ECMAScript);
        const auto adapted = std::regex_replace (fmt, decimals, "." + std::to_string (n) + "f");
        return juce::String::formatted (juce::String (adapted), value);
    }

    // From 1000 up the value is divided by 1000 with three more decimals so no precision is lost:
    // 1500 with n = 0 gives "1.500", matched by the unit "s".
    if (row.unitCode == 8)
        return v >= 1000.0f ? formatWithDecimals (value / 1000.0, n + 3) : formatWithDecimals (value, n);

    // Display style 10 rows show an exact zero as a bare "0" unless the caller keeps the row's
    // format.
    if (v != 0.0f || keepZeroFormat || row.displayStyle != 10)
        return juce::String::formatted (juce::String (fmt), value);

    return juce::String::formatted ("%0.0f", value);
}
} // namespace

// Numbers outside 0..12 give an empty string.
juce::String languageCode (int language)
{
    static const char* const codes[] = {"en", "ko",      "ja",      "pt",  "fr", "it",  "es",
                                        "ar", "zh-Hans", "zh-Hant", "zxx", "he", "none"};

    if (language < 0 || language >= static_cast<int> (std::size (codes)))
        return {};

    return codes[language];
}

KVXFormattedValue formatParameterValue (unsigned index, bool preferChoiceName, int language, bool keepZeroFormat,
                                        float real)
{
    const auto& row = QNT0007Parameters::descriptor (index);
    // rows.at checks the index against the compact table and throws past its end.
    return formatParameterValue (row, QNT0007ParameterSpecs::rows.at (index), preferChoiceName, language,
                                 keepZeroFormat, real);
}

juce::String parameterUnitText (unsigned index, bool skipShortTextRule, float real)
{
    const auto& row = QNT0007Parameters::descriptor (index);
    return parameterUnitText (row, QNT0007ParameterSpecs::rows.at (index), skipShortTextRule, real);
}

KVXFormattedValue formatParameterValue (const QNTParameterDescriptor& row, const QNTParameterSpec& spec,
                                        bool preferChoiceName, int language, bool keepZeroFormat, float v)
{
    // Translations win only when the row has an entry for the language's code; otherwise the
    // untranslated names below are used.
    if (!row.localisedChoiceNames.empty())
    {
        const auto translated = row.localisedChoiceNames.find (languageCode (language).toStdString());

        if (translated != row.localisedChoiceNames.end())
            return {juce::String (translated->second.at (choicePosition (v))), false};
    }

    if (row.choiceNames.size() >= 2)
        return {juce::String (row.choiceNames.at (choicePosition (v))), false};

    if (row.choiceNames.size() == 1)
    {
        // Control style 1 with one name acts as a switch: any positive value shows "On", zero or
        // below "Off", unless the caller prefers the name.
        if (row.controlStyle == 1 && !preferChoiceName)
            return {v > 0.0f ? "On" : "Off", false};

        return {juce::String (row.choiceNames.front()), false};
    }

    // Only a label with text replaces the number, and only this path marks the result as a label.
    if (const auto* label = findValueLabel (row, v); label != nullptr && *label->text != '\0')
        return {juce::String (label->text), true};

    return {formatNumber (row, spec, keepZeroFormat, v), false};
}

juce::String parameterUnitText (const QNTParameterDescriptor& row, const QNTParameterSpec& spec, bool skipShortTextRule,
                                float v)
{
    // A labelled value carries its own meaning and gets no unit.
    if (const auto* label = findValueLabel (row, v); label != nullptr && *label->text != '\0')
        return {};

    if (row.displayKind == 1 && v >= 1000.0f && row.unitCode == 5)
        return "kHz";

    if (v >= 1000.0f && row.unitCode == 8)
        return "s";

    // Style 10 rows keep the unit only when the English text is at most one character, such as the
    // bare "0" of a zero.
    if (!skipShortTextRule && row.displayStyle == 10)
    {
        const auto text = formatParameterValue (row, spec, true, 0, false, v).text;

        if (text.length() > 1)
            return {};
    }

    return row.unitText != nullptr ? juce::String (row.unitText) : juce::String();
}
