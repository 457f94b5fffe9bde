#pragma once

#include "framework/processor/presets/KVXPresetSelection.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace juce
{
/** One complete state of the plug-in's parameters, with the preset that was selected with it.

    Used for the two sides of an undoable change and for the A/B compare. Message thread.
*/
class StateSnapshot
{
public:
    /** One captured parameter: its index and normalised value. */
    struct Entry
    {
        /** Parameter index. */
        int index = 0;

        /** Normalised value 0..1. */
        float value = 0.0f;

        /** Same index and bitwise-equal value. */
        bool operator== (const Entry& other) const noexcept { return index == other.index && value == other.value; }
    };

    /** An empty snapshot of the given processor's parameters. */
    StateSnapshot (AudioProcessor& processor, std::weak_ptr<KVXPresetSelection> presets);

    /** Replaces the contents with every parameter's current value, the uuid and the preset list's
        modified flag (true while there is no preset list). */
    void capture (const String& uuid);

    /** Sets every stored value, telling the host, the editor and the listeners, then restores the
        preset selection or the modified flag it names. */
    void apply() const;

    /** Sets (or adds) the value stored for one parameter. */
    void set (int index, float value);

    /** Index of the entry for a parameter, or -1 when there is none. */
    int find (int index) const noexcept;

    /** The captured values in the order captured. */
    Array<Entry> values;

    /** The preset selected with this state, or empty. */
    String presetUuid;

    /** Whether the selected preset was modified. */
    bool modified = false;

private:
    AudioProcessor* processor;
    std::weak_ptr<KVXPresetSelection> presetSelection;
};
} // namespace juce
