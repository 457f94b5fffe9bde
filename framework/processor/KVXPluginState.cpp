/*
 * Keeps the plug-in state as one XML element: the lock states as JSON object text, the MIDI map as
 * text with a parsed cache, and loading that replaces the element and then announces it.
 */
#include "framework/processor/KVXPluginState.h"

#include <nlohmann/json.hpp>

#include <string>

namespace juce
{
KVXPluginState::KVXPluginState () = default;

KVXPluginState::~KVXPluginState () = default;

void KVXPluginState::setLastPresetRecorded (const String& uuid)
{
    element.setAttribute ("LastPresetRecorded", uuid);
}

void KVXPluginState::setParameterLockStates (std::array<bool, parameterCount> locks)
{
    // Keys are the indices as text, as in {"0":false,"1":true}.
    auto object = nlohmann::json::object();

    for (size_t i = 0; i < parameterCount; ++i)
        object[std::to_string (i)] = locks[i];

    element.setAttribute ("ParameterLockStates", String (object.dump()));
}

std::array<bool, KVXPluginState::parameterCount> KVXPluginState::getParameterLockStates () const
{
    return readParameterLockStates (element);
}

std::array<bool, KVXPluginState::parameterCount> KVXPluginState::readParameterLockStates (const XmlElement& state)
{
    std::array<bool, parameterCount> locks {};
    const auto text = state.getStringAttribute ("ParameterLockStates");

    if (text.isEmpty())
        return locks;

    // Stored text is read, never trusted: a parse failure is an answer (all unlocked), not an error.
    const auto parsed = nlohmann::json::parse (text.toStdString(), nullptr, false, false);

    if (parsed.is_discarded() || ! parsed.is_object())
        return locks;

    for (size_t i = 0; i < parameterCount; ++i)
    {
        const auto member = parsed.find (std::to_string (i));

        // Reading stops at the first missing or non-boolean key, so {"0":true,"2":true} locks only
        // index 0.
        if (member == parsed.end() || ! member->is_boolean())
            break;

        locks[i] = member->get<bool>();
    }

    return locks;
}

KVXMidiMap::Map KVXPluginState::getMidiMap ()
{
    // Parsed from the attribute only on the first call after construction or a load; later calls
    // return the cache.
    if (! midiMapCache.isValid())
        midiMapCache = KVXMidiMap::fromText (element.getStringAttribute ("MidiMap"));

    return midiMapCache.get();
}

void KVXPluginState::setMidiMap (const KVXMidiMap::Map& map)
{
    element.setAttribute ("MidiMap", String (KVXMidiMap::toText (map)));
    midiMapCache = map;
}

void KVXPluginState::load (const XmlElement& loaded)
{
    XmlElement copy (loaded);

    // State saved without an instantiation version is given a fixed one.
    if (copy.getStringAttribute ("InstantiationVersion").isEmpty())
        copy.setAttribute ("InstantiationVersion", "3.6.4");

    // Cleared so the next getMidiMap parses the new element's map, not the old one.
    midiMapCache = QNTChecked<KVXMidiMap::Map>();
    element = copy;
    // Emitted only after the element is replaced, so listeners read the loaded state.
    stateLoaded.emit();
}
} // namespace juce
