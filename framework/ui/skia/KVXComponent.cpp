/*
 * Implements the widget base: a visibility check that stops at the first hidden ancestor and never
 * asks the window system, click forwarding to the parent, and enablement that switches mouse
 * interception before emitting the signal.
 */
#include "framework/ui/skia/KVXComponent.h"

namespace juce
{
bool isShownOnDesktop (const Component& c) noexcept
{
    const Component* top = &c;

    for (const Component* p = &c; p != nullptr; p = p->getParentComponent())
    {
        if (!p->isVisible())
            return false;

        top = p;
    }

    // Reached only when every component up the chain is visible; `top` is then the outermost
    // ancestor, or `c` itself when it has no parent.
    return top->isOnDesktop();
}

void KVXComponent::mouseDown (const MouseEvent& event)
{
    if (auto* parent = getParentComponent())
        parent->mouseDown (event);
}

void KVXComponent::enablementChanged()
{
    // JUCE's isEnabled already answers for the ancestors too.
    const bool enabled = isEnabled();
    setInterceptsMouseClicks (enabled, enabled);
    enablementSignal.emit();
}

bool KVXComponent::updateAnimations (bool) { return false; }
} // namespace juce
