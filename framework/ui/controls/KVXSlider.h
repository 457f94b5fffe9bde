#pragma once

#include "framework/ui/controls/KVXControl.h"
#include "framework/ui/handover/QNTAtomicRecord16.h"

namespace juce
{
/** A continuous parameter shown as a handle carrying the value text that moves along a line in
    the descriptor's value rectangle; horizontal sliders draw the handle tilted by 44°.

    A press on the handle drags relatively; a press beside it jumps (to a label value when it hits
    one of the descriptor's label zones, otherwise so that the handle centre lands under the
    pointer); Command-dragging moves in whole steps. The handle eases towards the value every
    frame. Variants 1 and 2 are the low and high handles of a range control. Every member runs on
    the message thread; the painter reads the handle only through its 16-byte atomic record.
*/
class KVXSlider : public KVXControl
{
public:
    class ControlPainter;

    /** The handle rectangle, in the handle's own frame (see `handleTransform`). Plain value. */
    struct Handle
    {
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    };

    /** What the painter reads of the slider, fixed at construction. */
    struct Geometry
    {
        const QNTParameterDescriptor* descriptor = nullptr;
        int variant = 0;                      ///< 0 standalone, 1 a range control's low handle, 2 its high handle
        float handleLength = 0.0f;            ///< points
        float handleThickness = 20.0f;        ///< points
        float vx = 0, vy = 0, vw = 0, vh = 0; ///< the value rectangle
        float rangeInset = 0.0f;              ///< points between a range control's two handle lanes
    };

    /** The slider of parameter `index` (0..21; above throws std::out_of_range "array::at"). */
    KVXSlider (KVXAudioParameter* parameter, unsigned index, int variant, unsigned handleLength);
    ~KVXSlider() override;

    /** Maps the handle frame to component coordinates; `centreOffset` lets a range handle lean
        towards the middle of the range (drawing, hit testing, focus ring). Any thread. */
    static AffineTransform handleTransform (const Geometry& geometry, Handle handle, float componentHeight,
                                            bool centreOffset);

    /** The handle centre in the parent's coordinates (range control). */
    Point<float> handleCentre() const;

    /** The handle rectangle last published to the painter. */
    Handle getHandle() const noexcept { return handle; }

    /** Emitted each time the handle rectangle is republished. */
    KVXSignals::Signal<void()> handleMovedSignal;

    void mouseDown (const MouseEvent& event) override;
    void mouseDrag (const MouseEvent& event) override;
    void mouseUp (const MouseEvent& event) override;
    bool hitTest (int x, int y) override;
    void focusLost (FocusChangeType cause) override;

    void prepareFrame() override;
    void arrowKey (const KeyEvent& event) override;
    void typedTextChanged (const String& text) override;
    bool isInValueArea (Point<float> position) const override;

private:
    bool handleContains (Point<float> position) const;
    void showBubble (bool show);
    void steppedDrag (Point<int> position);
    int pressStepMode (ModifierKeys modifiers) const;

    Geometry geometry;
    std::shared_ptr<ControlPainter> sliderPainter;
    bool typedEntryShown = false;
    bool bubbleShown = false;
    Handle handle;
    Point<float> textSize;
};

/** Draws the slider's handle: its shadow, its body and the value text. Drawing thread. */
class KVXSlider::ControlPainter : public KVXControl::Painter
{
public:
    /** `geometry` belongs to the slider, which outlives the drawing thread's use of it. */
    ControlPainter (KVXControl& control, const QNTParameterDescriptor& descriptor, const QNTControlSettings& settings,
                    float normalised, const Geometry& geometry);

    void drawControl (corvane::sk::SkCanvas* canvas, const Data& data) override;

    /** The handle, written whole by the slider. */
    QNTAtomicRecord16<Handle> handle;

    /** A style-10 slider shows its value bubble. */
    std::atomic<bool> bubble{false};

private:
    const Geometry& geometry;
};
} // namespace juce
