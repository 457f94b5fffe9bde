#pragma once

#include "dsp/handover/KVXSignals.h"
#include "dsp/handover/QNTChecked.h"
#include "framework/processor/midi/KVXMidiMap.h"
#include "product/parameters/QNT0007ParameterRows.h"

#include <juce_core/juce_core.h>

#include <array>

namespace juce
{
/** The live "PluginState" element of one plug-in instance: the last preset recorded, the version
    that created the instance, the parameter lock flags, the MIDI map and the editor's pane flags,
    with a parsed copy of the MIDI map.

    The processor saves a copy of the element with the parameters and replaces it as a whole when
    a state is loaded. Message thread only.
*/
class KVXPluginState : public KVXSignals::Trackable
{
public:
    /** Number of lock flags, one per parameter. */
    static constexpr size_t parameterCount = QNT0007ParameterSpecs::count;

    /** An element "PluginState" with no attributes and an invalid MIDI-map cache. */
    KVXPluginState();

    ~KVXPluginState() override;

    KVXPluginState (const KVXPluginState&) = delete;
    KVXPluginState& operator= (const KVXPluginState&) = delete;

    /** Emitted after a loaded state replaced the element. */
    KVXSignals::Signal<void()> stateLoaded;

    /** The live element; the editor and the preset controller read and write its attributes. */
    XmlElement element{"PluginState"};

    /** The map last parsed from or written to "MidiMap"; invalid when the text may differ. */
    QNTChecked<KVXMidiMap::Map> midiMapCache;

    /** Sets "LastPresetRecorded". */
    void setLastPresetRecorded (const String& uuid);

    /** Writes the lock flags as the compact JSON object of "ParameterLockStates". */
    void setParameterLockStates (std::array<bool, parameterCount> locks);

    /** The lock flags of the live element (see readParameterLockStates). */
    std::array<bool, parameterCount> getParameterLockStates() const;

    /** Reads the "ParameterLockStates" of a "PluginState" element: members "0" to "21" in index
        order; the first missing or non-boolean member ends the reading, and it and every later
        flag read as unlocked. Text that is absent, empty, not JSON (comments included), nested
        deeper than KVXStateReader::maximumJsonDepth or not a JSON object reads as all unlocked. Never throws, changes
       nothing. */
    static std::array<bool, parameterCount> readParameterLockStates (const XmlElement& state);

    /** The stored MIDI map, parsed once and cached until it changes. */
    KVXMidiMap::Map getMidiMap();

    /** Stores a MIDI map as "MidiMap" text and in the cache; emits nothing. */
    void setMidiMap (const KVXMidiMap::Map& map);

    /** Replaces the element with the known attributes of a loaded one, emits stateLoaded.
        Kept: "LastPresetRecorded" and "InstantiationVersion" as they are ("3.6.4" when the
        version is absent or empty), "ParameterLockStates" and "MidiMap" rewritten from what they
        read as (an unreadable lock text as all unlocked, a map without the entries it drops),
        the pane flags when they are "0" or "1", in that order. The first of repeated attributes
        counts; other attributes, text and child elements are dropped, so the next save is valid. */
    void load (const XmlElement& loaded);
};
} // namespace juce
