/*
 * Reads up to 22 lock flags from the state's "ParameterLockStates" attribute, a JSON object keyed
 * "0" to "21". Empty text, unparsable text or a non-object all give 22 false flags.
 */
#include "framework/editor/KVXParameterLockStates.h"

#include <nlohmann/json.hpp>

#include <string>

namespace juce
{
std::array<bool, 22> readParameterLockStates (const XmlElement& pluginState)
{
    std::array<bool, 22> locks{};
    const auto text = pluginState.getStringAttribute ("ParameterLockStates");

    if (text.isEmpty())
        return locks;

    const auto parsed = nlohmann::json::parse (text.toStdString(), nullptr, false, false);

    if (parsed.is_discarded() || !parsed.is_object())
        return locks;

    for (size_t i = 0; i < locks.size(); ++i)
    {
        const auto member = parsed.find (std::to_string (i));

        // Reading stops at the first missing or non-boolean key, so later keys stay false; keys
        // "0", "1" and "3" set only flags 0 and 1.
        if (member == parsed.end() || !member->is_boolean())
            break;

        locks[i] = member->get<bool>();
    }

    return locks;
}
} // namespace juce
