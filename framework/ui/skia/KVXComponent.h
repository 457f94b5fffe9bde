#pragma once

#include "dsp/handover/KVXSignals.h"
#include "framework/ui/skia/KVXSkiaComponent.h"

namespace juce
{
/** Whether `c` and all its parents are visible and the top one is on the desktop: isShowing()
    without asking the window system whether the window is minimised. On X11 that question is a
    round trip under the display lock, which the GL thread holds while it swaps buffers, so a
    timer tick asking it for every container would wait out each swap. */
bool isShownOnDesktop (const Component& c) noexcept;

/** The base of the editor's widgets: a Skia component that passes clicks it does not use to its
    parent, takes clicks only while it and every ancestor are enabled, and is ticked by the editor's
    timer. Message thread.
*/
class KVXComponent : public KVXSkiaComponent
{
public:
    KVXComponent() = default;

    /** Hands the event, unchanged, to the parent's `mouseDown`; nothing without a parent. */
    void mouseDown (const MouseEvent& event) override;

    /** Takes clicks for itself and its children exactly while it and all its ancestors are
        enabled, then emits `enablementSignal`.
    */
    void enablementChanged() override;

    /** Clears hover and pressed state (a popup menu closed over it); empty here. */
    virtual void resetInteractionState() {}

    /** Advances the animations and hands changed data to the painter, raising `dirty` itself when
        a repaint is needed; true when anything changed. Called every timer tick; false here.
    */
    virtual bool updateAnimations (bool force);

    /** Emitted when the component's enablement changes. */
    KVXSignals::Signal<void()> enablementSignal;

    JUCE_DECLARE_NON_COPYABLE (KVXComponent)
};
} // namespace juce
