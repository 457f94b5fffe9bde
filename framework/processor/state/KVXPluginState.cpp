#include "framework/processor/state/KVXPluginState.h"

#include "framework/processor/state/KVXStateReader.h"

#include <nlohmann/json.hpp>

#include <string>

namespace juce
{
namespace
{
String lockStatesText (const std::array<bool, KVXPluginState::parameterCount>& locks)
{
    auto object = nlohmann::json::object();

    for (size_t i = 0; i < locks.size(); ++i)
        object[std::to_string (i)] = locks[i];

    return String (object.dump());
}
} // namespace

KVXPluginState::KVXPluginState() = default;

KVXPluginState::~KVXPluginState() = default;

void KVXPluginState::setLastPresetRecorded (const String& uuid) { element.setAttribute ("LastPresetRecorded", uuid); }

void KVXPluginState::setParameterLockStates (std::array<bool, parameterCount> locks)
{
    element.setAttribute ("ParameterLockStates", lockStatesText (locks));
}

std::array<bool, KVXPluginState::parameterCount> KVXPluginState::getParameterLockStates() const
{
    return readParameterLockStates (element);
}

std::array<bool, KVXPluginState::parameterCount> KVXPluginState::readParameterLockStates (const XmlElement& state)
{
    std::array<bool, parameterCount> locks{};
    const auto text = state.getStringAttribute ("ParameterLockStates");

    if (text.isEmpty())
        return locks;

    // Stored text is read, never trusted: a parse failure is an answer (all unlocked), not an error.
    if (!KVXStateReader::isShallowJson (text, KVXStateReader::maximumJsonDepth))
        return locks;

    const auto parsed = nlohmann::json::parse (text.toStdString(), nullptr, false, false);

    if (parsed.is_discarded() || !parsed.is_object())
        return locks;

    for (size_t i = 0; i < parameterCount; ++i)
    {
        const auto member = parsed.find (std::to_string (i));

        if (member == parsed.end() || !member->is_boolean())
            break;

        locks[i] = member->get<bool>();
    }

    return locks;
}

KVXMidiMap::Map KVXPluginState::getMidiMap()
{
    if (!midiMapCache.isValid())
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
    // Only what this program knows is taken over, as text it writes itself: a loaded element may
    // carry text, child elements or attributes of any kind, and JUCE's one-line writer crashes on
    // some of them at the next save. Attributes are looked up by name, because walking them by
    // index costs the square of their number and a damaged state may hold a great many.
    XmlElement kept ("PluginState");
    QNTChecked<KVXMidiMap::Map> map;

    if (loaded.hasAttribute ("LastPresetRecorded"))
        kept.setAttribute ("LastPresetRecorded", loaded.getStringAttribute ("LastPresetRecorded"));

    // A state saved before the version was recorded; set in its own place, so that loading the
    // next save keeps the attributes in the same order.
    const auto version = loaded.getStringAttribute ("InstantiationVersion");
    kept.setAttribute ("InstantiationVersion", version.isEmpty() ? String ("3.6.4") : version);

    if (loaded.hasAttribute ("ParameterLockStates"))
        kept.setAttribute ("ParameterLockStates", lockStatesText (readParameterLockStates (loaded)));

    if (loaded.hasAttribute ("MidiMap"))
    {
        map = KVXMidiMap::fromText (loaded.getStringAttribute ("MidiMap"));
        kept.setAttribute ("MidiMap", String (KVXMidiMap::toText (map.get())));
    }

    for (const auto* name : {"AdvancedPaneOpen", "AdvancedPaneIsOpen"})
    {
        const auto value = loaded.getStringAttribute (name);

        if (value == "0" || value == "1")
            kept.setAttribute (name, value);
    }

    midiMapCache = map;
    element = kept;
    stateLoaded.emit();
}
} // namespace juce
