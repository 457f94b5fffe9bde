/*
 * Container behaviour: layout re-runs each JUCE child's `resized`, and each tick fans out to the
 * owned children.
 */
#include "framework/ui/skia/KVXMetaComponent.h"

namespace juce
{
void KVXMetaComponent::resized()
{
    for (auto* child : getChildren())
        child->resized();
}

bool KVXMetaComponent::updateAnimations (bool force)
{
    if (!isShownOnDesktop (*this) && !force)
        return false;

    bool changed = false;

    // Every held child is ticked, even after one has reported a change, so none misses its frame.
    for (const auto& child : heldChildren)
        if (child->updateAnimations (false))
            changed = true;

    return changed;
}
} // namespace juce
