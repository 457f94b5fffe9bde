#pragma once

#include "framework/processor/parameters/KVXAudioParameterUI.h"
#include "framework/processor/parameters/KVXMetaParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_set>
#include <vector>

namespace juce
{
/** One host parameter of the plug-in, for one row of the product's parameter table.

    The value is kept as a quantised real value in the parameter's unit and converted to and from
    the host's normalised range with the product's formulas. Values, previous values, caches and
    flags are atomics, so the host, the audio thread and the editor may use the parameter at once
    without locks; gestures are opened and closed on the message thread only. Several input
    sources (mouse and wheel, keyboard, file drop and MIDI) may hold gestures at once: the host
    and the listeners see one gesture for as long as any source holds one.
*/
class KVXAudioParameter : public RangedAudioParameter, public KVXAudioParameterUI, public KVXMetaParameter
{
public:
    /** Gesture sources. */
    enum GestureSource
    {
        mouseSource = 0,    /**< Mouse drag and wheel. */
        keyboardSource = 1, /**< Keyboard. */
        externalSource = 2  /**< File drop, MIDI and links. */
    };

    /** Builds the parameter of a table row with its initial value (real unit), which is also its
        default, and the host id the plug-in format gets (hostIdFor). An index above 21 throws
        std::out_of_range "array::at". Message thread. */
    KVXAudioParameter (unsigned index, float initialValue,
                       AudioProcessor::WrapperType wrapper = AudioProcessor::wrapperType_Undefined);

    /** The id a format's host knows the parameter by: the row's short id ("th") under LV2, whose
        symbols must start with a letter and be unique, and the decimal index ("1") everywhere
        else, so that projects and automation saved by those hosts keep finding it. */
    static String hostIdFor (unsigned index, AudioProcessor::WrapperType wrapper);

    /** Holds a gesture of one source open while it lives; the controls keep one while they edit. */
    class ScopedGesture
    {
    public:
        /** Opens a gesture of the source. */
        ScopedGesture (KVXAudioParameter& p, int s) : parameter (&p), source (s) { parameter->beginGesture (source); }

        /** Closes it. */
        ~ScopedGesture() { parameter->endGesture (source); }

        ScopedGesture (const ScopedGesture&) = delete;
        ScopedGesture& operator= (const ScopedGesture&) = delete;

    private:
        KVXAudioParameter* parameter;
        int source;
    };

    //==============================================================================
    /** The normalised value of the current real value. Any thread. */
    float getValue() const override;

    /** Stores the normalised value, quantised, unless the parameter is unavailable or
        link-disabled or the value is no finite number (isUsableValue); raises the UI change flag.
        Notifies nobody. Any thread. */
    void setValue (float normalised) override;

    /** The default value, normalised and limited to 0..1 (NaN gives 0). Any thread. */
    float getDefaultValue() const override;

    /** The number of distinct values. */
    int getNumSteps() const override;

    /** The values in the parameter's unit, for formats that show those (LV2): the row's range and
        formula, a choice by its index; a choice range ends at its last valid choice (the readout's
        reserved choices are no values to offer). Any thread. */
    const NormalisableRange<float>& getNormalisableRange() const override;

    /** True for the rows whose values are choices. */
    bool isDiscrete() const override;

    /** True for the choices "Off" and "On", which formats may show as a switch. */
    bool isBoolean() const override;

    /** The English text of a normalised value with its unit, in parentheses for an excluded
        choice. The length limit is not applied. Any thread; allocates. */
    String getText (float normalised, int maximumLength) const override;

    /** The leading number of the text as a real value, normalised; neither limited nor quantised. */
    float getValueForText (const String& text) const override;

    /** False for the rows that the host must not automate. */
    bool isAutomatable() const override;

    /** True when other parameters follow this one through links. */
    bool isMetaParameter() const override;

    //==============================================================================
    /** See KVXAudioParameterUI. Editor timer. */
    bool consumeUIChange (float& value, float& previous) override;

    /** The current normalised value. Any thread. */
    float getValueForUI() const override;

    //==============================================================================
    /** See KVXMetaParameter. Message thread. */
    void setValueFromMeta (bool notifyHost, float normalised) override;

    /** Nothing to do while no link source is registered, which is always the case here. */
    void metaLinkChanged (unsigned sourceMetaId) override;

    //==============================================================================
    /** Stores a normalised value as a quantised real value, keeping the replaced value as the
        previous value for the audio thread and the editor; returns the replaced real value. A value
        that isUsableValue refuses changes nothing and returns the current real value. */
    float setRealValueFromNormalised (float normalised);

    /** Whether a value offered from outside (a host's parameter set or automation, a saved state)
        may replace the current one: NaN and the infinities are no value, and quantising them
        would turn them into a range end (a NaN into the minimum), so they are ignored. */
    static bool isUsableValue (double offered) noexcept { return std::isfinite (offered); }

    /** Exchanges the editor's previous value with the current one and returns what it held,
        normalised. Editor timer. */
    float takePreviousValue();

    /** Opens a gesture of a source; the first open gesture of any source tells the host and the
        listeners. Message thread. */
    void beginGesture (int source);

    /** Closes a gesture of a source; closing the last open one tells the host and the listeners.
        A source without an open gesture changes nothing. Message thread. */
    void endGesture (int source);

    /** How many gestures of one source are open (0 for an unknown source). Message thread. */
    int getGestureCount (int source) const;

    /** When the audio thread flagged a MIDI change, tells the host and the listeners inside a
        gesture of the external source (begin, value, end) and returns true. Message thread. */
    bool deliverMidiChange();

    /** Whether a real value may be set: inside the range, not an excluded choice and not excluded
        on the current layout. Any thread. */
    bool isValidValue (float real) const;

    /** The text of a real value in the given editor language, a blank, and its unit. Any thread. */
    String getTextWithUnit (int language, float real) const;

    //==============================================================================
    /** The row index 0..21. */
    unsigned getIndex() const noexcept { return index; }

    /** The current real value, quantised. Any thread. */
    float getRealValue() const noexcept { return value.load(); }

    /** The default in the real unit. */
    float getDefaultRealValue() const noexcept { return defaultValue.load(); }

    /** Replaces the default (real unit), when the favourite preset changes. Message thread. */
    void setDefaultRealValue (float real) noexcept { defaultValue.store (real); }

    /** Exchanges the audio thread's previous value with the current value and returns what it
        held. Audio thread. */
    float takePreviousValueForAudio() noexcept { return previousForAudio.exchange (value.load()); }

    /** The quantised form of a real value, from the cache when it holds that value. Audio thread. */
    float quantiseCached (float real) noexcept;

    /** Whether the parameter applies on the current channel layout. */
    std::atomic<bool> available{true};

    /** Preparation forced the value for the current layout; the editor then hides the control.
        Written by preparation, read by the editor's controls. */
    std::atomic<bool> forced{false};

    /** Values not allowed on the current layout (exact match), set by preparation. */
    std::unordered_set<float> excludedValues;

    /** Raised by the audio block when MIDI changed the parameter; cleared by deliverMidiChange. */
    std::atomic<bool> midiChanged{false};

private:
    static uint64_t pack (float first, float second) noexcept;
    static float first (uint64_t pair) noexcept;
    static float second (uint64_t pair) noexcept;

    float normalisedCached (float real) const noexcept;
    bool isExcludedInteger (float real) const;

    std::map<int, int> gestureCounts{{0, 0}, {1, 0}, {2, 0}};
    const unsigned index;
    const int stepCount;
    const std::vector<bool> excludedIntegers;
    const bool hasExcludedIntegers;
    std::atomic<float> defaultValue;
    const bool automatableFlag;
    const bool discrete;
    std::atomic<float> value;
    std::atomic<float> previousForAudio;
    std::atomic<float> previousForUI{0.0f};
    std::atomic<uint64_t> quantisationCache;
    mutable std::atomic<uint64_t> normalisationCache;
    const NormalisableRange<float> hostRange;
};
} // namespace juce
