#include "framework/ui/skia/KVXRenderNode.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace juce
{
namespace
{
/** What one walk needs of the tree above it: the editor that positions every node (an editor
    never holds another editor, so one look-up serves the whole tree) and the focused component.
*/
struct WalkContext
{
    const Component* editor = nullptr;
    const Component* focused = nullptr;
};

WalkContext contextFor (Component& root)
{
    WalkContext context;

    if (auto* editor = dynamic_cast<AudioProcessorEditor*> (&root))
        context.editor = editor;
    else
        context.editor = root.findParentComponentOfClass<AudioProcessorEditor>();

    context.focused = Component::getCurrentlyFocusedComponent();
    return context;
}

int32_t focusStateOf (const Component& component, const Component* focused)
{
    if (focused == nullptr)
        return 0;

    if (focused == &component)
        return 1;

    return component.isParentOf (focused) ? 2 : 0;
}

Point<float> editorPositionOf (Component& component, const Component* editor)
{
    if (editor != nullptr)
        return editor->getLocalPoint (&component, Point<float>());

    return component.localPointToGlobal (Point<float>());
}

KVXSkiaComponent* asSkia (Component* component) { return dynamic_cast<KVXSkiaComponent*> (component); }

/** Calls `visit (skiaChild, childArea)` for each visible Skia component below `component` in child
    order, walking through the others, until a call returns false; false when one did. `skiaOf`
    tells a Skia component from the others.
*/
template <typename SkiaOf, typename Visit>
bool forEachVisibleSkiaChild (Component& component, Rectangle<float> visibleArea, SkiaOf&& skiaOf, Visit&& visit)
{
    for (auto* child : component.getChildren())
    {
        if (!child->isVisible())
            continue;

        const auto inParent = visibleArea.getIntersection (child->getBoundsInParent().toFloat());
        const auto childArea = child->getLocalArea (&component, inParent);

        if (inParent.isEmpty() || childArea.getWidth() <= 0.0f || childArea.getHeight() <= 0.0f)
            continue;

        if (auto* skiaChild = skiaOf (child))
        {
            if (!visit (*skiaChild, childArea))
                return false;
        }
        else if (!forEachVisibleSkiaChild (*child, childArea, skiaOf, visit))
        {
            return false;
        }
    }

    return true;
}

std::vector<KVXRenderNode> collectNodes (Component& component, Rectangle<float> visibleArea,
                                         const WalkContext& context);

KVXRenderNode makeNode (KVXSkiaComponent& component, Rectangle<float> visibleArea, const WalkContext& context)
{
    KVXRenderNode node;
    node.children = collectNodes (component, visibleArea, context);
    node.scaffold = component.scaffold;
    node.opacity = component.getAlpha();
    node.visible = component.isVisible();
    node.focusState = focusStateOf (component, context.focused);
    node.bounds = component.getBounds();
    node.editorPosition = editorPositionOf (component, context.editor);
    node.clipArea = visibleArea;
    return node;
}

std::vector<KVXRenderNode> collectNodes (Component& component, Rectangle<float> visibleArea, const WalkContext& context)
{
    if (visibleArea.isEmpty())
        visibleArea = component.getLocalBounds().toFloat();

    std::vector<KVXRenderNode> nodes;
    forEachVisibleSkiaChild (component, visibleArea, asSkia,
                             [&] (KVXSkiaComponent& child, Rectangle<float> area)
                             {
                                 nodes.push_back (makeNode (child, area, context));
                                 return true;
                             });
    return nodes;
}

bool nodesMatch (Component& component, Rectangle<float> visibleArea, const std::vector<KVXRenderNode>& nodes,
                 const WalkContext& context)
{
    if (visibleArea.isEmpty())
        visibleArea = component.getLocalBounds().toFloat();

    size_t next = 0;

    // The child that matches the next node is its Scaffold's owner: known without a type test.
    const auto skiaOf = [&] (Component* child) -> KVXSkiaComponent*
    {
        if (next < nodes.size())
            if (auto* owner = nodes[next].scaffold->owner; owner != nullptr && static_cast<Component*> (owner) == child)
                return owner;

        return asSkia (child);
    };

    const bool allMatched =
        forEachVisibleSkiaChild (component, visibleArea, skiaOf,
                                 [&] (KVXSkiaComponent& child, Rectangle<float> area)
                                 {
                                     if (next == nodes.size())
                                         return false;

                                     const auto& node = nodes[next++];

                                     // The cheap fields first: an idle tick compares them all, a change usually fails
                                     // early.
                                     return node.scaffold == child.scaffold && node.visible == child.isVisible() &&
                                            node.opacity == child.getAlpha() && node.bounds == child.getBounds() &&
                                            node.clipArea == area &&
                                            node.focusState == focusStateOf (child, context.focused) &&
                                            node.editorPosition == editorPositionOf (child, context.editor) &&
                                            nodesMatch (child, area, node.children, context);
                                 });

    return allMatched && next == nodes.size();
}
} // namespace

KVXRenderNode makeRenderNode (KVXSkiaComponent& component, Rectangle<float> visibleArea)
{
    // Its descendants are placed by the editor it may be itself; it is placed by the one above it.
    auto node = makeNode (component, visibleArea, contextFor (component));
    node.editorPosition = editorPositionOf (component, component.findParentComponentOfClass<AudioProcessorEditor>());
    return node;
}

std::vector<KVXRenderNode> collectRenderNodes (Component& component, Rectangle<float> visibleArea)
{
    return collectNodes (component, visibleArea, contextFor (component));
}

bool renderNodesMatch (Component& component, Rectangle<float> visibleArea, const std::vector<KVXRenderNode>& nodes)
{
    return nodesMatch (component, visibleArea, nodes, contextFor (component));
}
} // namespace juce
