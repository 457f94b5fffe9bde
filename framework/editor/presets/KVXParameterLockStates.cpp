#include "framework/editor/presets/KVXParameterLockStates.h"

#include "framework/processor/state/KVXPluginState.h"

namespace juce
{
std::array<bool, QNT0007ParameterSpecs::count> readParameterLockStates (const XmlElement& pluginState)
{
    // One reading rule for the editor and the preset controller: the plug-in state's.
    return KVXPluginState::readParameterLockStates (pluginState);
}
} // namespace juce
