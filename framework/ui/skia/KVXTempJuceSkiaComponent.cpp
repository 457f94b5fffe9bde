#include "framework/ui/skia/KVXTempJuceSkiaComponent.h"

namespace juce
{
void KVXTempJuceSkiaComponent::mouseDown (const MouseEvent& event)
{
    if (auto* parent = getParentComponent())
        parent->mouseDown (event);
}

void KVXTempJuceSkiaComponent::enablementChanged()
{
    // JUCE's isEnabled already answers for the ancestors too.
    const bool enabled = isEnabled();
    setInterceptsMouseClicks (enabled, enabled);
    enablementSignal.emit();
}

bool KVXTempJuceSkiaComponent::updateAnimations (bool) { return false; }
} // namespace juce
