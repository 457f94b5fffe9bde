#pragma once

#include "dsp/host/QNTParameterRow.h"
#include "product/parameters/QNTParameterDescriptor.h"

#include <juce_core/juce_core.h>

/** A parameter value as text: the text, and whether it is a label that replaces the number (such
    as "Off") rather than a formatted number. */
struct KVXFormattedValue
{
    /** The text to show. */
    juce::String text;

    /** True when the text is a value label rather than a number. */
    bool isLabel = false;
};

/** The text of a real value of the parameter with the given index, without its unit.

    Choice parameters give the choice name (translated when the row has names for the language's
    code), labelled values their label, others the number with as many decimals as the step needs,
    kHz and seconds shown scaled. language is an editor language number 0..12 (0 English); an index
    above 21 throws std::out_of_range "array::at", a choice position past the end
    std::out_of_range. Any thread; allocates.
*/
KVXFormattedValue formatParameterValue (unsigned index, bool preferChoiceName, int language, bool keepZeroFormat,
                                        float real);

/** The unit to show after the text of a real value ("dB", "%", "kHz", "s"), or empty.

    An index above 21 throws std::out_of_range "array::at". Any thread; allocates.
*/
juce::String parameterUnitText (unsigned index, bool skipShortTextRule, float real);

/** formatParameterValue for a given table row and its compact row. */
KVXFormattedValue formatParameterValue (const QNTParameterDescriptor& row, const QNTParameterSpec& spec,
                                        bool preferChoiceName, int language, bool keepZeroFormat, float real);

/** parameterUnitText for a given table row and its compact row. */
juce::String parameterUnitText (const QNTParameterDescriptor& row, const QNTParameterSpec& spec, bool skipShortTextRule,
                                float real);

/** The language code of an editor language number ("en", "ko", ... "none"), empty for others. */
juce::String languageCode (int language);
