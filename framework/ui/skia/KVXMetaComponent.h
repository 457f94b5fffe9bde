#pragma once

#include "framework/ui/skia/KVXComponent.h"

#include <memory>
#include <vector>

namespace juce
{
/** A container widget that owns its child components and ticks them. Message thread. */
class KVXMetaComponent : public KVXComponent
{
public:
    KVXMetaComponent() = default;

    /** Lays out every JUCE child again, in child order. */
    void resized() override;

    /** While showing, or when forced, ticks every held child (not forced) in order; true when any
        of them changed. A hidden container costs nothing.
    */
    bool updateAnimations (bool force) override;

    /** The child components this container owns. */
    std::vector<std::shared_ptr<KVXComponent>> heldChildren;

    JUCE_DECLARE_NON_COPYABLE (KVXMetaComponent)
};
} // namespace juce
