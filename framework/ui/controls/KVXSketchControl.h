#pragma once

#include "framework/ui/controls/KVXControl.h"

#include <atomic>
#include <functional>
#include <memory>

namespace juce
{
/** A parameter control without a look of its own, placed and shaped by the display it belongs to:
    the display writes where its value text is drawn, where it takes hits, its rotation and whether
    it is hidden, while the control supplies the parameter binding, keys, typed entry, tooltip and
    focus. Mouse events that reach it go on to the sketch host component.

    Message thread, except the painter's drawing (drawing thread), which reads the draw rectangle as
    one 16-byte atomic value.
*/
class KVXSketchControl : public KVXControl
{
public:
    /** Four floats written and read as one 16-byte value. */
    struct Rect
    {
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    };

    class ControlPainter;

    /** Binds the control to a parameter; mouse events go to sketchHost (not owned). An index
        above 21 throws std::out_of_range "array::at". */
    KVXSketchControl (KVXAudioParameter* parameter, unsigned index, Component* sketchHost);
    ~KVXSketchControl() override;

    /** The painter the display writes into. */
    ControlPainter& getSketchPainter() const noexcept { return *controlPainter; }

    /** The tooltip names the value as well as the parameter. */
    bool tooltipShowsValue = false;

    /** A hidden painter takes no hits. */
    bool hiddenBlocksHits = true;

    void mouseMove (const MouseEvent&) override;
    void mouseEnter (const MouseEvent&) override;
    void mouseExit (const MouseEvent&) override;
    void mouseDown (const MouseEvent&) override;
    void mouseDrag (const MouseEvent&) override;
    void mouseUp (const MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void focusGained (FocusChangeType cause) override;
    void prepareFrame() override;

private:
    void hideShownTooltip();

    std::shared_ptr<ControlPainter> controlPainter;
    Component* const sketchHost;

    JUCE_DECLARE_NON_COPYABLE (KVXSketchControl)
};

/** Draws the control's value text inside the draw rectangle, rotated about its centre and clipped
    to it as a rounded rectangle, after an optional hook of the display. The display writes the
    fields on the message thread before the painter is drawn; the rectangles are 16-byte atomics.
*/
class KVXSketchControl::ControlPainter : public KVXControl::Painter
{
public:
    /** Called with the canvas and the painter before the control's own drawing. */
    using DrawHook = std::function<void (corvane::sk::SkCanvas*, ControlPainter&)>;

    ControlPainter (KVXControl& control, const QNTParameterDescriptor& parameterDescriptor,
                    const QNTControlSettings& controlSettings, float normalised);

    void drawControl (corvane::sk::SkCanvas* canvas, const Data& data) override;

    std::atomic<Rect> drawRect{Rect{}};
    std::atomic<Rect> hitRect{Rect{}};
    bool hidden = false;
    float cornerRadius = 0.0f;
    /** Radians, about the draw rectangle's centre. */
    float rotation = 0.0f;
    DrawHook drawHook;
};
} // namespace juce
