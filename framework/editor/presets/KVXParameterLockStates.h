#pragma once

#include "product/parameters/QNT0007ParameterRows.h"

#include <juce_core/juce_core.h>

#include <array>

namespace juce
{
/** The parameter lock flags stored in the plug-in state element's "ParameterLockStates"
    attribute, indexed by parameter index (true: presets leave the parameter alone).

    The attribute holds a JSON object with the members "0" to "21". An absent, empty or invalid
    text leaves every flag false; otherwise the flags are read in index order and the first
    member that is missing or not a boolean ends the reading, leaving it and all later ones false.
    Never throws, changes nothing. Message thread.
*/
std::array<bool, QNT0007ParameterSpecs::count> readParameterLockStates (const XmlElement& pluginState);
} // namespace juce
