#pragma once

#include "framework/ui/canvas/geometry/SkPath.h"
#include "framework/ui/handover/QNTSharedSlot.h"
#include "framework/ui/skia/KVXComponent.h"
#include "framework/ui/widgets/KVXFocusRing.h"

#include <cstdint>
#include <memory>

namespace juce
{
/** The one component per editor that draws the keyboard-focus ring: it follows the focused
    widget, lies 8 points around it, and has its painter draw the widget's ring record as an
    animated dashed outline. It never takes mouse clicks.

    `followFocus` and `updateAnimations`: message thread (the editor's timer). `applyFrameRing` and
    the painter: drawing thread. `focusedRing` is the only field both threads touch.
*/
class KVXFocusRingParent : public KVXComponent
{
public:
    class Painter;

    /** Makes and installs the painter. Message thread. */
    KVXFocusRingParent();
    ~KVXFocusRingParent() override;

    /** How far the parent reaches beyond the focused widget on every side, points. */
    static constexpr int margin = 8;

    /** Follows JUCE's currently focused component; see the overload. Message thread. */
    std::shared_ptr<KVXFocusRing::Data> followFocus (Component& editor);

    /** Takes `focused` as the ring to show when it is `editor` or lies inside it and carries the
        focus-ring mix-in, else no ring. When that changes the ring: raises the changed flag and,
        for a ring, moves this component over `focused` grown by `margin` on every side, in the
        coordinates of this component's parent (the editor's when it has none). Returns the ring now
        current, which travels with the frame's node list. Message thread.
    */
    std::shared_ptr<KVXFocusRing::Data> followFocus (Component& editor, Component* focused);

    /** Asks for a repaint while a ring is shown (the dashes move every frame), after a change, or
        when forced; true when it did. Message thread.
    */
    bool updateAnimations (bool force) override;

    /** The frame's step: when the current ring is the one that travelled with the node list, the
        painter gets a copy of it, else a record of defaults (nothing drawn this frame). Raises
        `dirty` and returns true when that differs from what the painter had. Drawing thread.
    */
    bool applyFrameRing (const std::shared_ptr<KVXFocusRing::Data>& travelled);

    /** The focused widget's ring record, or none. Stored on the message thread, loaded on both. */
    QNTSharedSlot<KVXFocusRing::Data> focusedRing;

    /** The painter, made with the component. */
    Painter& getPainter() noexcept { return *painter; }

private:
    bool ringChanged = false;     // message thread
    KVXFocusRing::Data shownRing; // drawing thread
    std::shared_ptr<Painter> painter;

    JUCE_DECLARE_NON_COPYABLE (KVXFocusRingParent)
};

/** Draws the ring record as a dashed outline whose dashes run backwards by 1/90 of a period per
    painted frame, in a layer whose origin lies `margin` points above and left of the focused
    widget. Drawing thread only.
*/
class KVXFocusRingParent::Painter : public KVXSkiaComponent::PainterBase
{
public:
    /** The dash and gap lengths stretched so that a whole number of periods covers a path. */
    struct DashFit
    {
        int count = 0;    ///< dash periods along the path, 0 for a path of no length
        float on = 0.0f;  ///< stretched dash length
        float off = 0.0f; ///< stretched gap length
    };

    /** The ring's path by its kind, in the focused widget's coordinates (an unknown kind gives an
        empty path). Any thread.
    */
    static corvane::sk::SkPath makePath (const KVXFocusRing::Data& ring);

    /** Whole dash periods along `length` (at least one on a path of any length); nothing on a path
        of no length or with a period that is not positive and finite. Any thread.
    */
    static DashFit fitDashes (float length, float dashOn, float dashOff);

    void paint (corvane::sk::SkCanvas* canvas) override;

    /** The dash phase as a fraction of one period, −1 to 0. */
    float phase = 0.0f;
    /** The record being drawn. */
    KVXFocusRing::Data ring;
};
} // namespace juce
