#pragma once

#include "dsp/handover/KVXSignals.h"
#include "framework/ui/skia/KVXComponent.h"
#include "framework/ui/widgets/KVXScrollBarThumb.h"

#include <atomic>
#include <memory>

namespace juce
{
/** A Skia-drawn scroll bar: a total range and a visible range inside it, in content pixels, moved by
    dragging the thumb, clicking beside it (one page per click) or the wheel. Every move of the
    visible range's start is announced through `scrollSignal`.

    Shows itself only while asked to (`setVisible (true)`) and while the visible range is non-empty
    and smaller than the total. Message thread; its painter draws on the drawing thread.
*/
class KVXScrollBar : public KVXComponent
{
public:
    class Painter;

    /** A vertical bar (thumb moves along y) or a horizontal one; total and visible range {0, 1}. */
    explicit KVXScrollBar (bool vertical);

    /** Emitted with this bar and the new start of the visible range. */
    KVXSignals::Signal<void (KVXScrollBar*, double)> scrollSignal;

    /** Sets the total range and constrains the visible range into it; emits when the visible range
        changed. Nothing when the total range is already {minimum, maximum}.
    */
    void setRangeLimits (double minimum, double maximum);

    /** Sets the visible range {start, start + max (length, 0)}, constrained into the total range;
        emits when its start changed.
    */
    void setCurrentRange (double start, double length);

    /** Content pixels moved per wheel unit (× 10 per wheel delta of 1). */
    void setSingleStepSize (double step) { singleStep = step; }

    /** Asks for the bar to be shown or hidden; shown only while the content does not fit. */
    void setVisible (bool shown) override;

    /** The total range. */
    Range<double> getRangeLimit() const { return total; }

    /** The visible range. */
    Range<double> getCurrentRange() const { return visible; }

    void mouseMove (const MouseEvent& event) override;
    void mouseEnter (const MouseEvent& event) override;
    void mouseExit (const MouseEvent& event) override;
    void mouseDown (const MouseEvent& event) override;
    void mouseDrag (const MouseEvent& event) override;
    void mouseUp (const MouseEvent& event) override;
    void mouseWheelMove (const MouseEvent& event, const MouseWheelDetails& wheel) override;
    void resized() override;

private:
    int alongAxis (const MouseEvent& event) const { return vertical ? event.y : event.x; }
    int twiceThickness() const { return 2 * jmin (getWidth(), getHeight()); }

    /** Stores `wanted` constrained into the total range; updates the thumb and emits when the
        range changed.
    */
    void moveVisibleRange (Range<double> wanted);
    void updateThumbPosition();
    void publishThumb();

    const std::shared_ptr<Painter> painter;
    Range<double> total{0.0, 1.0};
    Range<double> visible{0.0, 1.0};
    double singleStep = 0.1;

    double rangeStartAtPress = 0.0;
    int pressCoordinate = 0;
    int lastCoordinate = 0;

    int thumbAreaStart = 0;
    int thumbAreaLength = 0;
    int thumbStart = 0;
    int thumbSize = 0;

    const bool vertical;
    bool draggingThumb = false;
    bool shownRequested = false;

    JUCE_DECLARE_NON_COPYABLE (KVXScrollBar)
};

/** Draws the bar's edge line and thumb from the thumb word and the hovered flag, the only state it
    shares with the bar. `paint`: drawing thread; the fields: written by the message thread.
*/
class KVXScrollBar::Painter : public KVXSkiaComponent::PainterBase
{
public:
    explicit Painter (bool isVertical) : vertical (isVertical) {}

    void paint (corvane::sk::SkCanvas* canvas) override;

    /** Along which axis the thumb lies. */
    const bool vertical;

    /** The pointer is over the bar: the thumb is drawn 20 % towards white. */
    std::atomic<bool> hovered{false};

    /** Thumb area and thumb, published whole. */
    KVXScrollBarThumbWord thumb;
};
} // namespace juce
