#pragma once

#include "framework/ui/skia/KVXMetaComponent.h"

namespace juce
{
/** The same container under its own type: the base of modal views and of the preset browser's view
    and header. Message thread.
*/
class KVXMetaComponentWithBackground : public KVXMetaComponent
{
public:
    KVXMetaComponentWithBackground() = default;

    JUCE_DECLARE_NON_COPYABLE (KVXMetaComponentWithBackground)
};
} // namespace juce
