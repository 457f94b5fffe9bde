#include "framework/ui/skia/KVXRenderNode.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace juce
{
namespace
{
void appendNodes (Component& component, Rectangle<float> visibleArea, std::vector<KVXRenderNode>& nodes)
{
    for (auto* child : component.getChildren())
    {
        if (!child->isVisible())
            continue;

        const auto inParent = visibleArea.getIntersection (child->getBoundsInParent().toFloat());
        const auto childArea = child->getLocalArea (&component, inParent);

        if (inParent.isEmpty() || childArea.getWidth() <= 0.0f || childArea.getHeight() <= 0.0f)
            continue;

        if (auto* skiaChild = dynamic_cast<KVXSkiaComponent*> (child))
            nodes.push_back (makeRenderNode (*skiaChild, childArea));
        else
            appendNodes (*child, childArea, nodes);
    }
}

int32_t focusStateOf (const Component& component)
{
    const auto* focused = Component::getCurrentlyFocusedComponent();

    if (focused == nullptr)
        return 0;

    if (focused == &component)
        return 1;

    return component.isParentOf (focused) ? 2 : 0;
}
} // namespace

KVXRenderNode makeRenderNode (KVXSkiaComponent& component, Rectangle<float> visibleArea)
{
    KVXRenderNode node;
    node.children = collectRenderNodes (component, visibleArea);
    node.scaffold = component.scaffold;
    node.opacity = component.getAlpha();
    node.visible = component.isVisible();
    node.focusState = focusStateOf (component);
    node.bounds = component.getBounds();

    if (auto* editor = component.findParentComponentOfClass<AudioProcessorEditor>())
        node.editorPosition = editor->getLocalPoint (&component, Point<float>());
    else
        node.editorPosition = component.localPointToGlobal (Point<float>());

    node.clipArea = visibleArea;
    return node;
}

std::vector<KVXRenderNode> collectRenderNodes (Component& component, Rectangle<float> visibleArea)
{
    if (visibleArea.isEmpty())
        visibleArea = component.getLocalBounds().toFloat();

    std::vector<KVXRenderNode> nodes;
    appendNodes (component, visibleArea, nodes);
    return nodes;
}
} // namespace juce
