#pragma once

#include "framework/ui/controls/KVXControl.h"

namespace juce
{
/** A continuous parameter shown as its number in a small rounded box that fills with the
    parameter colour in proportion to the value (style 1), or as the number alone (style 9).

    Dragging along the descriptor's axis moves the value over its whole range in a fixed span of
    at least 124 points; Command-dragging moves it in whole steps; wheel, arrow keys and typed
    entry are the base's. Typed entry accepts note names on frequency controls that allow them.
    Every member runs on the message thread; the painter reads only its hand-over data.
*/
class KVXNumberControl : public KVXControl
{
public:
    class ControlPainter;

    /** The control of parameter `index` (0..21; above throws std::out_of_range "array::at"). */
    KVXNumberControl (KVXAudioParameter* parameter, unsigned index);

    /** Points of pointer travel that move the value over its whole range. */
    float getDragSpan() const noexcept { return dragSpan; }

    void mouseDown (const MouseEvent& event) override;
    void mouseDrag (const MouseEvent& event) override;
    void updateMouseCursor() override;
    void prepareFrame() override;

    /** Moves a start value by a pointer distance over the drag span (not the control's size). */
    float dragStep (int mode, float normalised, Point<float> delta) override;

private:
    void steppedDrag (Point<int> position);

    const float dragSpan;
};

/** Draws the number control: the fill rising with the value, a level marker that keeps clear of
    the number, and the number. Drawing thread. */
class KVXNumberControl::ControlPainter : public KVXControl::Painter
{
public:
    ControlPainter (KVXControl& control, const QNTParameterDescriptor& descriptor, const QNTControlSettings& settings,
                    float normalised);

    void drawControl (corvane::sk::SkCanvas* canvas, const Data& data) override;

private:
    const corvane::sk::SkRect valueRect;
    const bool vertical;

    /** The eased value drawn last frame, normalised. */
    float shownValue;
};
} // namespace juce
