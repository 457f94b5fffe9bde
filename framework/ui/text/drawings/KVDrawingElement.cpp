/*
 * Draws one drawing element in three parts: the body fill, an optional blurred drop shadow and an
 * optional outline. With a shadow, the body and then the blurred copy of the path are drawn inside
 * the shadow's clip box. The outline is drawn afterwards with the canvas unclipped.
 */
#include "framework/ui/text/drawings/KVDrawingElement.h"

#include "framework/ui/canvas/paint/SkBlurMask.h"

namespace juce
{
namespace
{
namespace sk = corvane::sk;

/** The shape's own fill: the flat colour with every effect, or else the gradient alone. */
void drawBody (const KVDrawingElement& element, sk::SkCanvas* canvas)
{
    sk::SkPaint paint;
    paint.setAntiAlias (true);

    // A flat fill also carries any gradient, dash and blur. A gradient-only element gets no path
    // effect or blur. With neither a flat fill nor a gradient, nothing is drawn.
    if (element.fillColour != 0)
    {
        paint.setColor (element.fillColour);
        paint.setShader (element.shader);
        paint.setPathEffect (element.pathEffect);
        paint.setMaskFilter (element.maskFilter);
    }
    else if (element.shader != nullptr)
    {
        paint.setShader (element.shader);
    }
    else
    {
        return;
    }

    canvas->drawPath (element.path, paint);
}
} // namespace

void KVDrawingElement::draw (sk::SkCanvas* canvas) const
{
    if (shadow.isValid())
    {
        const auto cast = shadow.get();
        // The clip and the shadow offset are undone by the restore below, so the outline is
        // neither clipped nor moved.
        const auto saved = canvas->save();
        canvas->clipRect (sk::SkRect::MakeXYWH (static_cast<float> (shadowClip[0]), static_cast<float> (shadowClip[1]),
                                                static_cast<float> (shadowClip[2]), static_cast<float> (shadowClip[3])),
                          sk::SkClipOp::kIntersect, true);
        drawBody (*this, canvas);

        sk::SkPaint paint;
        paint.setAntiAlias (true);
        paint.setColor (cast.colour);
        // The radius is halved before it is turned into a sigma: radius 4 blurs like a radius of
        // 2. Passing true makes the blur follow the canvas transform.
        paint.setMaskFilter (sk::SkMaskFilter::MakeBlur (
            sk::kNormal_SkBlurStyle, sk::SkBlurMask::ConvertRadiusToSigma (static_cast<float> (cast.radius) * 0.5f),
            true));

        // The shift comes after the body is drawn, so only the shadow is offset.
        if (cast.offsetX != 0 || cast.offsetY != 0)
            canvas->translate (static_cast<float> (cast.offsetX), static_cast<float> (cast.offsetY));

        canvas->drawPath (path, paint);
        canvas->restoreToCount (saved);
    }
    else
    {
        drawBody (*this, canvas);
    }

    if (stroke.isValid())
    {
        const auto outline = stroke.get();
        sk::SkPaint paint;
        paint.setAntiAlias (true);
        paint.setStroke (true);
        paint.setColor (outline.colour);
        paint.setStrokeWidth (outline.width);
        // The outline shares the body's path effect, so a dash or shake applies to both.
        paint.setPathEffect (pathEffect);
        canvas->drawPath (path, paint);
    }
}
} // namespace juce
