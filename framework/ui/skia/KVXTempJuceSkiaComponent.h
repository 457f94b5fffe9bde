#pragma once

#include "dsp/handover/KVXSignals.h"
#include "framework/ui/skia/KVXSkiaJuceComponent.h"

namespace juce
{
/** A JUCE-painted canvas component with the widget additions of `KVXComponent`: clicks pass to the
    parent, clicks are taken only while it and every ancestor are enabled, and the editor's timer
    may tick it. Message thread.
*/
class KVXTempJuceSkiaComponent : public KVXSkiaJuceComponent
{
public:
    KVXTempJuceSkiaComponent() = default;

    /** Hands the event, unchanged, to the parent's `mouseDown`; nothing without a parent. */
    void mouseDown (const MouseEvent& event) override;

    /** Takes clicks for itself and its children exactly while it and all its ancestors are
        enabled, then emits `enablementSignal`.
    */
    void enablementChanged() override;

    /** Clears hover and pressed state; empty here. */
    virtual void resetInteractionState() {}

    /** Ticks animations; nothing to do here, so false. */
    virtual bool updateAnimations (bool force);

    /** Emitted when the component's enablement changes. */
    KVXSignals::Signal<void()> enablementSignal;

    JUCE_DECLARE_NON_COPYABLE (KVXTempJuceSkiaComponent)
};
} // namespace juce
