#pragma once

// The message-thread half of the frame: the snapshot of the visible Skia components that the
// drawing thread applies to their Scaffolds. `KVXRenderNode` itself sits beside the Scaffold in
// KVXSkiaComponent.h, because each holds the other.

#include "framework/ui/skia/KVXSkiaComponent.h"

#include <vector>

namespace juce
{
/** The node of `component`, its visible Skia descendants collected first. `visibleArea` is the
    clip rectangle in the component's own coordinates. Message thread; reads JUCE component state
    and the Scaffold pointer only.
*/
KVXRenderNode makeRenderNode (KVXSkiaComponent& component, Rectangle<float> visibleArea);

/** The nodes of the visible Skia components below `component`, in child order. A hidden child, or
    one outside the visible area, is skipped with its subtree; a child that is not a Skia component
    is walked through. An empty `visibleArea` means the component's whole bounds. Message thread.
*/
std::vector<KVXRenderNode> collectRenderNodes (Component& component, Rectangle<float> visibleArea);

/** True when `collectRenderNodes (component, visibleArea)` would give nodes equal to `nodes` in
    every field, children included; it builds nothing, so an unchanged window costs no allocation.
    Message thread.
*/
bool renderNodesMatch (Component& component, Rectangle<float> visibleArea, const std::vector<KVXRenderNode>& nodes);
} // namespace juce
