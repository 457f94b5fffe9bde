#include "framework/processor/KVXPluginState.h"

#include <nlohmann/json.hpp>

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
    auto object = nlohmann::json::object();

    for (size_t i = 0; i < parameterCount; ++i)
        object[std::to_string (i)] = locks[i];

    element.setAttribute ("ParameterLockStates", String (object.dump()));
}

std::array<bool, KVXPluginState::parameterCount> KVXPluginState::getParameterLockStates () const
{
    std::array<bool, parameterCount> locks {};

    try
    {
        const auto object = nlohmann::json::parse (element.getStringAttribute ("ParameterLockStates").toStdString());

        if (! object.is_object())
            return locks;

        for (size_t i = 0; i < parameterCount; ++i)
        {
            const auto member = object.find (std::to_string (i));

            if (member == object.end() || ! member->is_boolean())
                break;

            locks[i] = member->get<bool>();
        }
    }
    catch (const nlohmann::json::exception&)
    {
        return {};
    }

    return locks;
}

KVXMidiMap::Map KVXPluginState::getMidiMap ()
{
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

    if (copy.getStringAttribute ("InstantiationVersion").isEmpty())
        copy.setAttribute ("InstantiationVersion", "3.6.4");

    midiMapCache = QNTChecked<KVXMidiMap::Map>();
    element = copy;
    stateLoaded.emit();
}
} // namespace juce
