/*
 * Implements one host parameter over a row of the product's parameter table. The value is held as
 * a quantised real value and converted to the host's 0..1 with the product's normalise and
 * denormalise formulas, with single-entry caches for both conversions. setRealValueFromNormalised
 * is the path that changes the value; it records the replaced value for the audio thread and the
 * editor, which each take it back with an exchange. Gestures are counted per source, and only the
 * first opening and the last closing reach the host.
 */
#include "framework/processor/parameters/KVXAudioParameter.h"

#include "framework/processor/parameters/KVXParameterFormatting.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"

#include <bit>
#include <cmath>
#include <limits>
#include <numeric>

namespace juce
{
namespace
{
const QNTParameterDescriptor& rowOf (unsigned index) { return QNT0007Parameters::descriptor (index); }

int stepCountOf (const QNTParameterDescriptor& row)
{
    const auto steps = static_cast<int> (row.stepCount);
    return steps < 2 ? 1 : steps;
}

// The highest choice a host may pick: the readout's last valid choice, not its reserved ones.
float highestValidChoice (const QNTParameterDescriptor& row)
{
    // Walks down from the maximum past excluded choices: maximum 5 with choices 5 and 4 excluded
    // gives 3. It stops at the minimum and at a maximum past the end of the exclusion list.
    auto highest = static_cast<int> (row.maximum);

    while (highest > static_cast<int> (row.minimum) && static_cast<size_t> (highest) < row.excludedIntegers.size() &&
           row.excludedIntegers[static_cast<size_t> (highest)])
        --highest;

    return static_cast<float> (highest);
}

NormalisableRange<float> hostRangeOf (unsigned i)
{
    const auto& row = rowOf (i);
    // Only choice rows (valueKind 1) end at the last valid choice; other rows keep the row's
    // maximum.
    const auto end = row.valueKind == 1 ? highestValidChoice (row) : row.maximum;

    // A value that is no finite number stays none on its way to 0..1, where JUCE would otherwise
    // clamp an infinity to a range end before setValue could ignore it.
    const auto none = std::numeric_limits<float>::quiet_NaN();
    // These are the range's from-0..1, to-0..1 and snap functions; the snap limits a finite value
    // to the range but does not quantise it.
    return {row.minimum, end, [i] (float, float, float n) { return denormaliseParameter (i, n); },
            [i, none] (float, float, float v)
            { return KVXAudioParameter::isUsableValue (v) ? normaliseParameter (i, v) : none; },
            [none] (float lo, float hi, float v)
            { return KVXAudioParameter::isUsableValue (v) ? jlimit (lo, hi, v) : none; }};
}

// A unit a format can show beside the value (LV2 maps these to its units).
String unitLabelOf (unsigned i)
{
    switch (rowOf (i).unitCode)
    {
        case 1:
            return "%";
        case 4:
            return "dB";
        case 5:
            return "Hz";
        case 9:
            return "x";
        default:
            return {};
    }
}

AudioProcessorParameterWithIDAttributes attributesFor (unsigned i, AudioProcessor::WrapperType wrapper)
{
    // Only LV2 hosts get the unit apart: VST3 hosts show the label after the text, which already
    // ends in the unit.
    if (wrapper == AudioProcessor::wrapperType_LV2)
        return AudioProcessorParameterWithIDAttributes().withLabel (unitLabelOf (i));

    return {};
}

bool isOnOff (const QNTParameterDescriptor& row)
{
    // Only a row with exactly two choices, named Off and then On, counts as a switch.
    return row.valueKind == 1 && row.choiceNames.size() == 2 && String (row.choiceNames[0]) == "Off" &&
           String (row.choiceNames[1]) == "On";
}

// Half away from zero, as the choice positions of the table count.
float roundChoice (float real) { return std::trunc (real + std::copysign (0.49999997f, real)); }
} // namespace

String KVXAudioParameter::hostIdFor (unsigned i, AudioProcessor::WrapperType wrapper)
{
    // JUCE makes an LV2 symbol of the id by replacing a leading digit with '_': the decimal ids
    // would collapse into eleven names there.
    if (wrapper == AudioProcessor::wrapperType_LV2)
        return rowOf (i).ids.at (0);

    return String (i);
}

// Members initialise in declaration order, which puts excludedIntegers before hasExcludedIntegers
// and defaultValue before the value, previous values and caches that read it. Both caches start
// with the default, so the first lookups of it hit.
KVXAudioParameter::KVXAudioParameter (unsigned i, float initialValue, AudioProcessor::WrapperType wrapper)
    : RangedAudioParameter (ParameterID (hostIdFor (i, wrapper), rowOf (i).sinceVersion.asInteger()), rowOf (i).name,
                            attributesFor (i, wrapper)),
      index (i), stepCount (stepCountOf (rowOf (i))), excludedIntegers (rowOf (i).excludedIntegers),
      hasExcludedIntegers (!excludedIntegers.empty()),
      // A stored value is always quantised, also the first one, so that a value from a damaged
      // preset cannot slip past the range or the step.
      defaultValue (quantiseParameterValue (i, initialValue)), automatableFlag (rowOf (i).valueKind != 2),
      discrete (rowOf (i).valueKind == 1), value (defaultValue.load()), previousForAudio (defaultValue.load()),
      quantisationCache (pack (defaultValue.load(), defaultValue.load())),
      normalisationCache (pack (defaultValue.load(), normaliseParameter (i, defaultValue.load()))),
      hostRange (hostRangeOf (i))
{
    metaId = i;
    KVXMetaParameter::inverted = rowOf (i).linkInversion == 1;
    const auto normalisedInitial = normaliseParameter (i, defaultValue.load());
    offeredValue.store (pack (normalisedInitial, normalisedInitial));
    excludedValues.max_load_factor (1.0f);
}

//==============================================================================
float KVXAudioParameter::getValue() const { return normalisedCached (value.load()); }

void KVXAudioParameter::setValue (float normalised)
{
    if (!isUsableValue (normalised) || !available.load() || !linkEnabled.load())
        return;

    const auto old = setRealValueFromNormalised (normalised);

    if (dependents.empty())
        return;

    // With dependents, the new normalised value and the replaced real value are published together
    // as one 64-bit exchange before each dependent is told.
    offeredValue.exchange (pack (normalised, old));

    for (auto& [id, dependent] : dependents)
        dependent->metaLinkChanged (metaId);
}

float KVXAudioParameter::getDefaultValue() const
{
    if (index >= QNT0007Parameters::count)
        return 0.0f;

    // A row index beyond the table gives 0, and a NaN from the formula gives 0 rather than
    // reaching the host.
    const auto normalised = normaliseParameter (index, defaultValue.load());

    if (std::isnan (normalised))
        return 0.0f;

    return jlimit (0.0f, 1.0f, normalised);
}

int KVXAudioParameter::getNumSteps() const { return stepCount; }

const NormalisableRange<float>& KVXAudioParameter::getNormalisableRange() const { return hostRange; }

bool KVXAudioParameter::isDiscrete() const { return discrete; }

bool KVXAudioParameter::isBoolean() const { return isOnOff (rowOf (index)); }

String KVXAudioParameter::getText (float normalised, int) const
{
    // Denormalising and then quantising makes the text name the value the parameter would store,
    // not the raw conversion.
    auto v = quantiseParameterValue (index, denormaliseParameter (index, normalised));
    v += 0.0f; // -0 shows as 0

    auto text = formatParameterValue (index, false, 0, true, v).text;
    const auto unit = parameterUnitText (index, true, v);

    if (unit.isNotEmpty())
        text << " " << unit;

    if (isExcludedInteger (v))
        text = "(" + text + ")";

    return text;
}

float KVXAudioParameter::getValueForText (const String& text) const
{
    // For example "12 dB" gives 12, and text with no leading number gives 0.
    return normaliseParameter (index, static_cast<float> (text.getDoubleValue()));
}

bool KVXAudioParameter::isAutomatable() const { return automatableFlag; }

bool KVXAudioParameter::isMetaParameter() const { return !dependents.empty(); }

//==============================================================================
bool KVXAudioParameter::consumeUIChange (float& newValue, float& previous)
{
    // The exchange clears the flag as it reads it, so each change is reported once.
    if (!uiChangeFlag.exchange (false))
        return false;

    previous = takePreviousValue();
    newValue = getValue();
    return true;
}

float KVXAudioParameter::getValueForUI() const { return getValue(); }

//==============================================================================
void KVXAudioParameter::setValueFromMeta (bool notifyHost, float normalised)
{
    // No gesture is opened here; setValue then leaves the value as it is, while the host may still
    // be sent the offered value.
    if (!available.load() || !linkEnabled.load())
    {
        setValue (normalised);

        if (notifyHost)
            sendValueChangedMessageToListeners (normalised);

        return;
    }

    const ScopedGesture gesture (*this, externalSource);
    setValue (normalised);

    if (notifyHost)
        sendValueChangedMessageToListeners (normalised);
}

void KVXAudioParameter::metaLinkChanged (unsigned sourceMetaId)
{
    // No row of this product registers a link source, so there is never anything to follow.
    if (sources.find (static_cast<int> (sourceMetaId)) == sources.end())
        return;
}

//==============================================================================
float KVXAudioParameter::setRealValueFromNormalised (float normalised)
{
    // Non-finite input keeps the value and reports the current value as the replaced one.
    if (!isUsableValue (normalised))
        return value.load();

    const auto real = denormaliseParameter (index, normalised);
    const auto q = quantiseParameterValue (index, real);
    const auto old = value.exchange (q);

    // Previous values move only when the quantised value changes: setting the same value twice
    // keeps the value from before the first set as previous. The UI flag is raised either way.
    if (q != old)
    {
        previousForAudio.exchange (old);
        previousForUI.exchange (old);
    }

    uiChangeFlag.exchange (true);
    return old;
}

// Exchanging with the current value means a second call with no change in between returns the
// current value.
float KVXAudioParameter::takePreviousValue() { return normalisedCached (previousForUI.exchange (value.load())); }

void KVXAudioParameter::beginGesture (int source)
{
    // The total is taken before the increment, so only the step from 0 to 1 open gestures across
    // all sources reaches the host; a non-automatable row never does. The subscript adds an entry
    // for an unknown source.
    const auto open = std::accumulate (gestureCounts.begin(), gestureCounts.end(), 0,
                                       [] (int sum, const auto& entry) { return sum + entry.second; });
    ++gestureCounts[source];

    if (open == 0 && isAutomatable())
        beginChangeGesture();
}

int KVXAudioParameter::getGestureCount (int source) const
{
    const auto found = gestureCounts.find (source);
    return found == gestureCounts.end() ? 0 : found->second;
}

void KVXAudioParameter::endGesture (int source)
{
    const auto sumOfCounts = [this]
    {
        return std::accumulate (gestureCounts.begin(), gestureCounts.end(), 0,
                                [] (int sum, const auto& entry) { return sum + entry.second; });
    };

    if (gestureCounts.empty() || sumOfCounts() < 1)
        return;

    auto& count = gestureCounts[source];
    // The count never goes below 0. With mouse and keyboard each holding one gesture, ending the
    // mouse leaves a total of 1 and nothing is sent until the keyboard ends too.
    count = count > 1 ? count - 1 : 0;

    if (sumOfCounts() > 0)
        return;

    if (isAutomatable())
        endChangeGesture();
}

bool KVXAudioParameter::deliverMidiChange()
{
    // A flag raised by the audio block after this exchange stays set and is delivered on the next
    // call.
    if (!midiChanged.exchange (false))
        return false;

    // The value travels inside the gesture, so a host recording automation keeps it.
    const ScopedGesture gesture (*this, externalSource);
    sendValueChangedMessageToListeners (getValue());
    return true;
}

bool KVXAudioParameter::isValidValue (float real) const
{
    if (isExcludedInteger (real))
        return false;

    // Adding 0 turns -0 into +0, so a negative zero matches an excluded 0.
    if (excludedValues.count (real + 0.0f) > 0)
        return false;

    if (index >= QNT0007Parameters::count)
        return real == 0.0f;

    const auto& row = rowOf (index);
    return row.minimum <= real && real <= row.maximum;
}

String KVXAudioParameter::getTextWithUnit (int language, float real) const
{
    const auto v = real + 0.0f; // -0 shows as 0
    return formatParameterValue (index, false, language, true, v).text + " " + parameterUnitText (index, true, v);
}

float KVXAudioParameter::quantiseCached (float real) noexcept
{
    const auto cached = quantisationCache.load();

    // Input and result share one 64-bit atomic, so a reader never pairs one input with another
    // input's result. A NaN input never matches and is always recomputed.
    if (first (cached) == real)
        return second (cached);

    const auto q = quantiseParameterValue (index, real);
    quantisationCache.exchange (pack (real, q));
    return q;
}

//==============================================================================
uint64_t KVXAudioParameter::pack (float a, float b) noexcept
{
    // The first float's bits go in the high half and the second's in the low half, so first and
    // second recover them exactly, -0 and NaN included.
    return (uint64_t (std::bit_cast<uint32_t> (a)) << 32) | uint64_t (std::bit_cast<uint32_t> (b));
}

float KVXAudioParameter::first (uint64_t pair) noexcept { return std::bit_cast<float> (uint32_t (pair >> 32)); }

float KVXAudioParameter::second (uint64_t pair) noexcept
{
    return std::bit_cast<float> (uint32_t (pair & 0xffffffffu));
}

float KVXAudioParameter::normalisedCached (float real) const noexcept
{
    // Same single-entry scheme as quantiseCached; the cache is mutable so getValue, a const
    // method, can refresh it.
    const auto cached = normalisationCache.load();

    if (first (cached) == real)
        return second (cached);

    const auto normalised = normaliseParameter (index, real);
    normalisationCache.exchange (pack (real, normalised));
    return normalised;
}

bool KVXAudioParameter::isExcludedInteger (float real) const
{
    if (!hasExcludedIntegers)
        return false;

    // Rounds half away from zero: 2.4 gives 2, 2.6 gives 3, and -0.4 gives -0, which indexes
    // choice 0.
    const auto rounded = roundChoice (real);

    // The negated comparison turns away NaN as well as negative numbers; numbers past the end of
    // the list are turned away too.
    if (!(rounded >= 0.0f) || rounded >= static_cast<float> (excludedIntegers.size()))
        return false;

    return excludedIntegers[static_cast<size_t> (rounded)];
}
} // namespace juce
