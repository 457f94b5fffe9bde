#pragma once

#include "dsp/handover/QNTChecked.h"
#include "framework/ui/canvas/surface/SkCanvas.h"
#include "framework/ui/canvas/geometry/SkRect.h"

#include <cstdint>

namespace juce
{
/** One path of a drawing from the drawing document, with the look of one theme: a flat fill or a
    gradient, an outline, a dash or "shake", a blur and a drop shadow, all made when the element is
    read (readDrawingList), so drawing only sets up paints.

    A value type; copies share the immutable Skia effects. Read on any thread, drawn by its owner's
    drawing code.
*/
struct KVDrawingElement
{
    /** An outline: width in document units and 32-bit ARGB colour. */
    struct Stroke
    {
        float width = 0.0f;
        uint32_t colour = 0;
    };

    /** A blurred copy of the path in one colour, drawn under the body inside the clip box. */
    struct Shadow
    {
        uint32_t colour = 0x90000000u;
        int radius = 4;
        int offsetX = 0;
        int offsetY = 0;
    };

    /** The element's box in document units (x, y, width, height); painters that fit a drawing into
        a component take the union of the boxes of positive size. */
    corvane::sk::SkRect bounds;

    /** The outline, when the style has one. */
    QNTChecked<Stroke> stroke;

    /** The drop shadow, when the style has one. */
    QNTChecked<Shadow> shadow;

    /** What the shadow is clipped to: x, y, width, height in document units. */
    int shadowClip[4] = {0, 0, 0, 0};

    /** The shape. */
    corvane::sk::SkPath path;

    /** Flat fill colour, 32-bit ARGB; 0 = no flat fill. */
    uint32_t fillColour = 0;

    /** The gradient fill; drawn on its own when there is no flat fill. */
    corvane::sk::sk_sp<corvane::sk::SkShader> shader;

    /** Dash or shake, for the outline and a flat fill. */
    corvane::sk::sk_sp<corvane::sk::SkPathEffect> pathEffect;

    /** Blur of a flat fill. */
    corvane::sk::sk_sp<corvane::sk::SkMaskFilter> maskFilter;

    /** Draws the shadow (clipped to its box) with the body, then the outline. The canvas's state is
        left as it was. Drawing thread. */
    void draw (corvane::sk::SkCanvas* canvas) const;
};
} // namespace juce
