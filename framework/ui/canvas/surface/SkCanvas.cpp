/*
 * Implements SkCanvas on a Cairo context. The matrix lives in the canvas's own state stack and is
 * handed to Cairo only when something is drawn, through applyMatrix, while the clip lives in
 * Cairo's own saved state. Plain saves pair cairo_save with cairo_restore; layers push a Cairo
 * group that restoreLayer pops, optionally gives a blurred drop shadow, and composites through the
 * paint's alpha and blend mode. Rectangles, circles, lines, paths and outlined text all become an
 * SkPath that drawShape strokes or fills, or hands to drawBlurred for a mask filter. Each drawing
 * call works out the device pixels it can touch and runs through drawInto, which skips calls that
 * would land outside the surface.
 */
#include "framework/ui/canvas/surface/SkCanvas.h"

#include "framework/ui/canvas/paint/AlphaBlur.h"
#include "framework/ui/canvas/geometry/CurveMath.h"
#include "framework/ui/canvas/fonts/GlyphMasks.h"
#include "framework/ui/canvas/surface/SkSurface.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace corvane::sk
{
namespace
{
// SkMatrix and cairo_matrix_t store the affine terms in different orders. Cairo takes xx, yx, xy,
// yy, x0, y0, which are scaleX, skewY, skewX, scaleY and the two translations.
cairo_matrix_t toCairo (const SkMatrix& m)
{
    cairo_matrix_t c;
    cairo_matrix_init (&c, m.getScaleX(), m.getSkewY(), m.getSkewX(), m.getScaleY(), m.getTranslateX(),
                       m.getTranslateY());
    return c;
}

cairo_operator_t toCairo (SkBlendMode mode)
{
    // Only kClear and kSrc have their own Cairo operator. kSrcOver, and any mode not listed, falls
    // through to OVER.
    switch (mode)
    {
        case SkBlendMode::kClear:
            return CAIRO_OPERATOR_CLEAR;
        case SkBlendMode::kSrc:
            return CAIRO_OPERATOR_SOURCE;
        case SkBlendMode::kSrcOver:
            break;
    }
    return CAIRO_OPERATOR_OVER;
}

void appendPath (cairo_t* c, const SkPath& path)
{
    // RawIter fills p[0] with the previous point for every verb except a move. A verb's own points
    // therefore start at p[1], which is why a line reads p[1] rather than p[0].
    SkPath::RawIter iter (path);
    SkPoint p[4];
    for (auto verb = iter.next (p); verb != SkPath::kDone_Verb; verb = iter.next (p))
    {
        switch (verb)
        {
            case SkPath::kMove_Verb:
                cairo_move_to (c, p[0].fX, p[0].fY);
                break;
            case SkPath::kLine_Verb:
                cairo_line_to (c, p[1].fX, p[1].fY);
                break;
            case SkPath::kQuad_Verb:
            {
                // A quadratic is the cubic whose inner points lie two thirds of the way to its control point.
                const double k = 2.0 / 3.0;
                // For a quadratic from (0,0) with control point (3,3) to (6,0), the cubic's inner
                // points are (2,2) and (4,2).
                cairo_curve_to (c, p[0].fX + k * (p[1].fX - p[0].fX), p[0].fY + k * (p[1].fY - p[0].fY),
                                p[2].fX + k * (p[1].fX - p[2].fX), p[2].fY + k * (p[1].fY - p[2].fY), p[2].fX, p[2].fY);
                break;
            }
            case SkPath::kConic_Verb:
                // Cairo has no conic primitive, so the weighted curve is approximated by the
                // cubics that conicToCubics passes to the callback. Each cubic continues from the
                // current point.
                detail::conicToCubics (p, iter.conicWeight(),
                                       [c] (SkPoint c1, SkPoint c2, SkPoint end)
                                       { cairo_curve_to (c, c1.fX, c1.fY, c2.fX, c2.fY, end.fX, end.fY); });
                break;
            case SkPath::kCubic_Verb:
                cairo_curve_to (c, p[1].fX, p[1].fY, p[2].fX, p[2].fY, p[3].fX, p[3].fY);
                break;
            case SkPath::kClose_Verb:
                cairo_close_path (c);
                break;
            case SkPath::kDone_Verb:
                break;
        }
    }
}

// Swaps bytes 0 and 2 of every pixel in the area: B, G, R, A <-> R, G, B, A.
void swapRedBlueBytes (uint8_t* base, size_t rowBytes, int x, int y, int w, int h)
{
    // Whole 32-bit pixels through memcpy, a form the compiler turns into vector shuffles.
    for (int row = y; row < y + h; ++row)
    {
        // The row offset is computed in size_t so that a large row times rowBytes does not
        // overflow int.
        uint8_t* p = base + static_cast<size_t> (row) * rowBytes + static_cast<size_t> (x) * 4;
        for (int i = 0; i < w; ++i, p += 4)
        {
            uint32_t v;
            std::memcpy (&v, p, 4);
            v = (v & 0xff00ff00u) | ((v >> 16) & 0xffu) | ((v & 0xffu) << 16);
            std::memcpy (p, &v, 4);
        }
    }
}

uint8_t to8 (double v) { return static_cast<uint8_t> (std::clamp (std::lround (v), 0L, 255L)); }

// Multiplies every channel of premultiplied ARGB32 pixels by alpha / 255.
void scalePixels (uint8_t* data, int w, int h, int stride, unsigned alpha)
{
    for (int y = 0; y < h; ++y)
    {
        uint8_t* p = data + static_cast<ptrdiff_t> (y) * stride;
        for (int i = 0; i < w * 4; ++i)
            p[i] = to8 (p[i] * (alpha / 255.0));
    }
}

// Appends every contour of `source`, mapped through `m`, to `path`.
void appendTransformed (SkPath& path, const SkPath& source, const SkMatrix& m)
{
    SkPath::RawIter iter (source);
    SkPoint p[4];
    for (auto verb = iter.next (p); verb != SkPath::kDone_Verb; verb = iter.next (p))
    {
        // All four slots are mapped even when the verb uses fewer; the unused slots are never read
        // below. Points are mapped in place, and RawIter refills p on the next call.
        m.mapPoints (p, p, 4);
        switch (verb)
        {
            case SkPath::kMove_Verb:
                path.moveTo (p[0]);
                break;
            case SkPath::kLine_Verb:
                path.lineTo (p[1]);
                break;
            case SkPath::kQuad_Verb:
                path.quadTo (p[1], p[2]);
                break;
            case SkPath::kConic_Verb:
                path.conicTo (p[1], p[2], iter.conicWeight());
                break;
            case SkPath::kCubic_Verb:
                path.cubicTo (p[1], p[2], p[3]);
                break;
            case SkPath::kClose_Verb:
                path.close();
                break;
            case SkPath::kDone_Verb:
                break;
        }
    }
}

// Keeps device coordinates within ±1048576, so that sums such as x + w, or a rectangle grown by a
// blur margin, stay far from int overflow. For example, 1e9 becomes 1048576.
int clampToInt (double v) { return static_cast<int> (std::clamp (v, -1048576.0, 1048576.0)); }
} // namespace

SkCanvas::IRect SkCanvas::IRect::intersect (const IRect& o) const
{
    const int left = std::max (x, o.x), top = std::max (y, o.y);
    const int right = std::min (x + w, o.x + o.w), bottom = std::min (y + h, o.y + o.h);
    // Rectangles that do not overlap, or only touch, give the default IRect, which is empty.
    // {0,0,10,10} ∩ {5,5,10,10} gives {5,5,5,5}.
    return right > left && bottom > top ? IRect{left, top, right - left, bottom - top} : IRect{};
}

// The Cairo context draws into `surface`. The state stack starts with one default State, which
// restore never pops.
SkCanvas::SkCanvas (cairo_surface_t* surface, int w, int h, bool swap)
    : cr (cairo_create (surface)), target (surface), width (w), height (h), swapRedBlue (swap)
{
}

SkCanvas::~SkCanvas()
{
    // Composites every still-open layer onto the surface before the context that holds their
    // groups is destroyed.
    restoreToCount (1);
    cairo_destroy (cr);
}

int SkCanvas::save()
{
    // The count is taken before pushing, so restoreToCount(before) undoes exactly this save.
    const int before = getSaveCount();
    cairo_save (cr);
    // The new state copies the current matrix. The Cairo clip is saved separately by cairo_save,
    // and isLayer false makes restore answer it with cairo_restore.
    State s = states.back();
    s.isLayer = false;
    states.push_back (s);
    return before;
}

int SkCanvas::saveLayer (const SkRect* bounds, const SkPaint* paint)
{
    const int before = getSaveCount();
    State s = states.back();
    s.isLayer = true;
    // Each layer starts from a default Layer (alpha 255, SrcOver, no shadow), whatever the
    // enclosing layer held.
    s.layer = {};
    if (paint != nullptr)
    {
        s.layer.alpha = paint->getAlpha();
        s.layer.mode = paint->asBlendMode().value_or (SkBlendMode::kSrcOver);
        if (const SkImageFilter* f = paint->getImageFilter())
        {
            // Offset and blur live in local units: map them to device pixels as they are now.
            s.layer.shadow = true;
            // mapVector ignores translation, so only scale and rotation reach the offset. Under a
            // 2× scale, an offset of (4, 0) becomes (8, 0) device pixels.
            s.layer.shadowOffset = s.matrix.mapVector (f->dx, f->dy);
            // Each sigma is scaled by the length of the mapped unit axis. Under a 2× scale, sigma
            // 3 becomes 6 device pixels.
            s.layer.shadowSigmaX = f->sigmaX * double (s.matrix.mapVector (1, 0).length());
            s.layer.shadowSigmaY = f->sigmaY * double (s.matrix.mapVector (0, 1).length());
            s.layer.shadowColour = f->colour;
        }
    }
    // cairo_push_group also saves Cairo's state; cairo_pop_group in restoreLayer restores it. Any
    // clip set inside the layer therefore ends with it.
    cairo_push_group (cr);
    // Counts nested layers so that drawInto knows whether it is drawing into a group surface
    // rather than the canvas.
    ++openLayers;
    states.push_back (s);
    if (bounds != nullptr)
        clipRect (*bounds, SkClipOp::kIntersect, false);
    return before;
}

int SkCanvas::saveLayerAlpha (const SkRect* bounds, unsigned alpha)
{
    // The paint carries only the alpha, so saveLayer takes this alpha together with whatever blend
    // mode and image filter a new SkPaint has.
    SkPaint paint;
    paint.setAlpha (alpha);
    return saveLayer (bounds, &paint);
}

void SkCanvas::restore()
{
    // The initial state is never popped, so extra restores do nothing.
    if (states.size() <= 1)
        return;
    // The state is copied before pop_back destroys it, because restoreLayer still needs its Layer.
    const State s = states.back();
    states.pop_back();
    if (!s.isLayer)
    {
        cairo_restore (cr);
        return;
    }
    // Decremented before compositing, so that when the outermost layer is restored, drawInto culls
    // against the canvas again.
    --openLayers;
    restoreLayer (s.layer);
}

void SkCanvas::restoreToCount (int count)
{
    // A count of 0 or below restores to the initial state. The loop always ends because restore
    // pops whenever more than one state remains.
    while (getSaveCount() > std::max (count, 1))
        restore();
}

void SkCanvas::restoreLayer (const Layer& layer)
{
    // The popped group pattern is placed for the matrix that cairo_pop_group restores, so it
    // becomes the source before anything touches the matrix.
    cairo_pattern_t* group = cairo_pop_group (cr);
    cairo_surface_t* pixels = nullptr;
    cairo_pattern_get_surface (group, &pixels);
    IRect area;
    unsigned alpha = layer.alpha;
    if (pixels != nullptr && cairo_surface_get_type (pixels) == CAIRO_SURFACE_TYPE_IMAGE)
    {
        double ox = 0, oy = 0;
        cairo_surface_get_device_offset (pixels, &ox, &oy);
        const int w = cairo_image_surface_get_width (pixels), h = cairo_image_surface_get_height (pixels);
        // The group surface's device offset is the negative of its device-space origin. An offset
        // of (-20, -30) places the layer's pixels at x 20, y 30 on the canvas.
        area = {clampToInt (-ox), clampToInt (-oy), w, h};
        if (layer.shadow && w > 0 && h > 0)
            addShadow (pixels, layer);
        if (alpha < 255 && layer.mode != SkBlendMode::kSrcOver)
        {
            // Skia scales the layer by the paint's alpha before blending; Cairo's paint_with_alpha
            // would instead blend by it, which differs for the replacing modes.
            cairo_surface_flush (pixels);
            scalePixels (cairo_image_surface_get_data (pixels), w, h, cairo_image_surface_get_stride (pixels), alpha);
            cairo_surface_mark_dirty (pixels);
            // The alpha is now inside the pixels. Setting it to 255 makes the paint below draw at
            // full strength, so the alpha is not applied twice.
            alpha = 255;
        }
    }
    // This save and restore keep the source and operator of the layer from leaking into the
    // enclosing state.
    cairo_save (cr);
    cairo_set_source (cr, group);
    cairo_set_operator (cr, toCairo (layer.mode));
    // Drawn only within the layer's pixel area and the current clip.
    drawInto (area.intersect (deviceClipBounds()),
              [&]
              {
                  if (alpha == 255)
                      cairo_paint (cr);
                  else
                      cairo_paint_with_alpha (cr, alpha / 255.0);
              });
    cairo_restore (cr);
    cairo_pattern_destroy (group);
}

void SkCanvas::addShadow (cairo_surface_t* layerPixels, const Layer& layer)
{
    // The pixels are read and written directly, so pending Cairo drawing is flushed first and
    // mark_dirty is called at the end.
    cairo_surface_flush (layerPixels);
    uint8_t* data = cairo_image_surface_get_data (layerPixels);
    const int w = cairo_image_surface_get_width (layerPixels), h = cairo_image_surface_get_height (layerPixels);
    const int stride = cairo_image_surface_get_stride (layerPixels);

    // The layer's alpha, moved by the offset (bilinear for fractional offsets), then blurred.
    cairo_surface_t* shadow = cairo_image_surface_create (CAIRO_FORMAT_A8, w, h);
    // The view wraps the layer's own bytes, so painting from it reads the layer without copying
    // it.
    cairo_surface_t* view = cairo_image_surface_create_for_data (data, CAIRO_FORMAT_ARGB32, w, h, stride);
    cairo_t* c = cairo_create (shadow);
    cairo_set_source_surface (c, view, layer.shadowOffset.fX, layer.shadowOffset.fY);
    cairo_pattern_set_filter (cairo_get_source (c), CAIRO_FILTER_BILINEAR);
    cairo_set_operator (c, CAIRO_OPERATOR_SOURCE);
    // With SOURCE onto an A8 surface, only the layer's alpha is kept, shifted by the offset.
    // Pixels that the shifted layer does not cover become 0.
    cairo_paint (c);
    cairo_destroy (c);
    cairo_surface_destroy (view);
    cairo_surface_flush (shadow);
    uint8_t* shadowData = cairo_image_surface_get_data (shadow);
    const auto shadowStride = static_cast<size_t> (cairo_image_surface_get_stride (shadow));
    detail::blurAlpha (shadowData, w, h, shadowStride, layer.shadowSigmaX, layer.shadowSigmaY);

    // The layer over its tinted shadow, premultiplied, in the canvas's byte order.
    const SkColor tint = layer.shadowColour;
    const double tintAlpha = SkColorGetA (tint) / 255.0;
    const double red = SkColorGetR (tint), blue = SkColorGetB (tint);
    // In memory, Cairo's ARGB32 holds blue, green, red, alpha on this path, so index 0 gets blue.
    // When the canvas swaps red and blue, index 0 gets red instead.
    const double tintChannels[3] = {swapRedBlue ? red : blue, double (SkColorGetG (tint)), swapRedBlue ? blue : red};
    for (int y = 0; y < h; ++y)
    {
        uint8_t* p = data + static_cast<ptrdiff_t> (y) * stride;
        const uint8_t* s = shadowData + static_cast<size_t> (y) * shadowStride;
        for (int x = 0; x < w; ++x, p += 4)
        {
            // coverage is the shadow's opacity at this pixel, and under is how much of it the
            // layer leaves visible. This is the premultiplied "layer over shadow" formula.
            const double coverage = s[x] / 255.0 * tintAlpha;
            const double under = 1.0 - p[3] / 255.0;
            for (int k = 0; k < 3; ++k)
                p[k] = to8 (p[k] + tintChannels[k] * coverage * under);
            // A transparent layer pixel under full blur coverage, with a tint alpha of 128, gains
            // alpha to8(255 × 0.502 × 1), which is 128.
            p[3] = to8 (p[3] + 255.0 * coverage * under);
        }
    }
    cairo_surface_destroy (shadow);
    cairo_surface_mark_dirty (layerPixels);
}

// Only the stored matrix changes; Cairo receives it at the next draw. Pre-translation means (dx,
// dy) is applied to drawing coordinates before the existing matrix.
void SkCanvas::translate (SkScalar dx, SkScalar dy) { states.back().matrix.preTranslate (dx, dy); }

void SkCanvas::scale (SkScalar sx, SkScalar sy) { states.back().matrix.preScale (sx, sy); }

void SkCanvas::concat (const SkMatrix& matrix) { states.back().matrix.preConcat (matrix); }

void SkCanvas::resetMatrix() { states.back().matrix.reset(); }

// invert(nullptr) serves only as an invertibility test; no inverse is stored.
bool SkCanvas::applyMatrix (const SkMatrix& m)
{
    // A singular or broken matrix would put the Cairo context into a permanent error state, so it
    // never reaches Cairo: whatever is drawn under it covers no pixels anyway.
    if (!m.invert (nullptr))
        return false;
    const cairo_matrix_t c = toCairo (m);
    cairo_set_matrix (cr, &c);
    return true;
}

// The identity matrix ensures that the zero-size rectangle is exactly empty in device space.
// Intersecting with it leaves a clip through which nothing draws until this state is restored.
void SkCanvas::clipToEmpty()
{
    cairo_identity_matrix (cr);
    cairo_new_path (cr);
    cairo_rectangle (cr, 0, 0, 0, 0);
    cairo_clip (cr);
}

void SkCanvas::clipToPath (const SkPath& path, bool antiAlias)
{
    // Non-finite geometry or a singular matrix would cover no pixels, so the clip becomes empty
    // rather than being left unchanged.
    if (!path.isFinite() || !applyMatrix())
    {
        clipToEmpty();
        return;
    }
    cairo_new_path (cr);
    appendPath (cr, path);
    cairo_set_antialias (cr, antiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    // Clips always use the winding rule, whatever the fill type of the path.
    cairo_set_fill_rule (cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip (cr);
}

void SkCanvas::clipRect (const SkRect& rect, SkClipOp, bool doAntiAlias)
{
    SkPath path;
    // makeSorted swaps reversed edges, so a rectangle given right to left clips the same area. The
    // operation argument is unused because intersection is the only one.
    path.addRect (rect.makeSorted());
    clipToPath (path, doAntiAlias);
}

void SkCanvas::clipRRect (const SkRRect& rrect, SkClipOp, bool doAntiAlias)
{
    SkPath path;
    path.addRRect (rrect);
    clipToPath (path, doAntiAlias);
}

SkCanvas::IRect SkCanvas::deviceClipBounds()
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_save (cr);
    // The identity matrix makes the clip extents come out in device pixels. save and restore put
    // the user matrix back.
    cairo_identity_matrix (cr);
    cairo_clip_extents (cr, &x1, &y1, &x2, &y2);
    cairo_restore (cr);
    const int left = clampToInt (std::floor (x1)), top = clampToInt (std::floor (y1));
    // Rounds outward to whole pixels. Extents (10.5, 3.2)-(20.1, 8) give {10, 3, 11, 5}, which is
    // then limited to the canvas.
    const IRect clip{left, top, clampToInt (std::ceil (x2)) - left, clampToInt (std::ceil (y2)) - top};
    return clip.intersect ({0, 0, width, height});
}

SkCanvas::IRect SkCanvas::deviceBoundsOfUserRect (double x1, double y1, double x2, double y2)
{
    // All four corners are mapped, because under rotation any corner can be the extreme one.
    double xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
    for (int i = 0; i < 4; ++i)
        cairo_user_to_device (cr, &xs[i], &ys[i]);
    // One pixel more on every side for anti-aliasing that strays past the exact extents.
    const int left = clampToInt (std::floor (*std::min_element (xs, xs + 4))) - 1;
    const int top = clampToInt (std::floor (*std::min_element (ys, ys + 4))) - 1;
    const int right = clampToInt (std::ceil (*std::max_element (xs, xs + 4))) + 1;
    const int bottom = clampToInt (std::ceil (*std::max_element (ys, ys + 4))) + 1;
    return {left, top, right - left, bottom - top};
}

template <typename Draw> void SkCanvas::drawInto (IRect area, Draw&& draw)
{
    // Outside layers the area is exact enough to skip calls that land on no pixel; a layer's
    // group surface has its own extents, so there everything is drawn.
    if (openLayers == 0 && area.intersect ({0, 0, width, height}).isEmpty())
        return;
    draw();
}

void SkCanvas::setSourceColour (cairo_t* c, SkColor colour, double alphaScale) const
{
    // The channels are divided by 255 for Cairo's 0–1 range. With swapRedBlue, red is passed as
    // blue and blue as red, so the bytes land in the canvas's R, G, B, A order.
    const double red = SkColorGetR (colour) / 255.0, blue = SkColorGetB (colour) / 255.0;
    cairo_set_source_rgba (c, swapRedBlue ? blue : red, SkColorGetG (colour) / 255.0, swapRedBlue ? red : blue,
                           SkColorGetA (colour) / 255.0 * alphaScale);
}

void SkCanvas::drawColor (SkColor colour, SkBlendMode mode)
{
    cairo_save (cr);
    // Identity, so that the paint covers the device clip whatever the matrix is.
    cairo_identity_matrix (cr);
    setSourceColour (cr, colour);
    cairo_set_operator (cr, toCairo (mode));
    drawInto (deviceClipBounds(), [this] { cairo_paint (cr); });
    cairo_restore (cr);
}

void SkCanvas::drawRect (const SkRect& rect, const SkPaint& paint)
{
    SkPath path;
    path.addRect (rect.makeSorted());
    drawShape (path, paint, false);
}

void SkCanvas::drawRRect (const SkRRect& rrect, const SkPaint& paint)
{
    SkPath path;
    path.addRRect (rrect);
    drawShape (path, paint, false);
}

void SkCanvas::drawCircle (SkScalar cx, SkScalar cy, SkScalar radius, const SkPaint& paint)
{
    SkPath path;
    path.addCircle (cx, cy, std::max (radius, 0.0f));
    drawShape (path, paint, false);
}

void SkCanvas::drawLine (SkScalar x0, SkScalar y0, SkScalar x1, SkScalar y1, const SkPaint& paint)
{
    SkPath path;
    path.moveTo (x0, y0).lineTo (x1, y1);
    drawShape (path, paint, true);
}

void SkCanvas::drawPath (const SkPath& path, const SkPaint& paint) { drawShape (path, paint, false); }

void SkCanvas::drawShape (const SkPath& source, const SkPaint& paint, bool forceStroke)
{
    const SkMatrix& matrix = states.back().matrix;
    // Same rule as the clip: non-finite geometry or a singular matrix draws nothing.
    if (!source.isFinite() || !matrix.invert (nullptr))
        return;
    const bool stroke = forceStroke || paint.getStyle() == SkPaint::kStroke_Style;

    const SkPath* path = &source;
    SkPath effected;
    if (const SkPathEffect* effect = paint.getPathEffect())
    {
        // The path effect receives the largest scale of the matrix, so that it can work at device
        // precision. Under a 2× by 3× scale, the value is 3.
        const SkScalar resScale = std::max (matrix.mapVector (1, 0).length(), matrix.mapVector (0, 1).length());
        // The fill flag tells the effect whether the result will be filled. If the effect
        // declines, the original path is drawn.
        if (effect->filterPath (effected, source, !stroke, resScale))
            path = &effected;
    }

    cairo_save (cr);
    // Cannot fail, because invertibility was checked above.
    applyMatrix();
    // The source is fixed to local coordinates now, before a hairline switches to device space.
    setSource (paint);
    cairo_set_operator (cr, toCairo (paint.asBlendMode().value_or (SkBlendMode::kSrcOver)));
    cairo_set_antialias (cr, paint.isAntiAlias() ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule (cr, path->getFillType() == SkPathFillType::kEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                             : CAIRO_FILL_RULE_WINDING);
    cairo_new_path (cr);
    appendPath (cr, *path);
    if (stroke)
    {
        // A stroke width of 0 means a hairline, drawn one device pixel wide at any scale.
        const bool hairline = paint.getStrokeWidth() == 0;
        if (hairline)
            cairo_identity_matrix (cr); // the path stays where it is; the pen becomes one device pixel
        cairo_set_line_width (cr, hairline ? 1.0 : double (paint.getStrokeWidth()));
        cairo_set_line_cap (cr,
                            paint.getStrokeCap() == SkPaint::kRound_Cap ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join (cr, paint.getStrokeJoin() == SkPaint::kRound_Join ? CAIRO_LINE_JOIN_ROUND
                                                                               : CAIRO_LINE_JOIN_MITER);
        // Caps and joins other than round fall back to butt and miter.
        cairo_set_miter_limit (cr, paint.getStrokeMiter());
    }

    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (stroke)
        cairo_stroke_extents (cr, &x1, &y1, &x2, &y2);
    else
        cairo_fill_extents (cr, &x1, &y1, &x2, &y2);
    // The extents are in the user space that is current now (identity for a hairline), and they
    // are mapped to device pixels through that same matrix.
    const IRect shapeArea = deviceBoundsOfUserRect (x1, y1, x2, y2);

    if (const SkMaskFilter* blur = paint.getMaskFilter())
        drawBlurred (shapeArea, blur->respectCTM ? double (matrix.mapRadius (blur->sigma)) : double (blur->sigma),
                     stroke);
    else
        drawInto (shapeArea.intersect (deviceClipBounds()),
                  [this, stroke] { stroke ? cairo_stroke (cr) : cairo_fill (cr); });
    // Clears the path so that no Cairo path is left in the context after the draw.
    cairo_new_path (cr);
    cairo_restore (cr);
}

void SkCanvas::setSource (const SkPaint& paint)
{
    if (const SkShader* shader = paint.getShader())
    {
        // The shader receives the paint's alpha and the byte order, and the paint's colour is
        // ignored. cairo_set_source keeps its own reference, so this reference can be released
        // straight away.
        cairo_pattern_t* pattern = shader->makePattern (paint.getAlphaf(), swapRedBlue);
        cairo_set_source (cr, pattern);
        cairo_pattern_destroy (pattern);
    }
    else
    {
        setSourceColour (cr, paint.getColor());
    }
}

void SkCanvas::drawBlurred (IRect shapeArea, double sigma, bool stroke)
{
    // The shape's coverage is drawn unclipped into an alpha mask with room for the blur to spread,
    // blurred, and the source is painted through it; only mask pixels that can reach the clip count.
    sigma = std::min (sigma, detail::kMaxBlurSigma);
    // The margin is how far, in pixels, the blur can spread coverage from the shape.
    const int margin = detail::blurMargin (sigma);
    const IRect clip = deviceClipBounds();
    // Mask pixels further than the margin outside the clip cannot blur into it. With clip
    // {0,0,100,100} and a margin of 9, reach is {-9,-9,118,118}.
    const IRect reach{clip.x - margin, clip.y - margin, clip.w + 2 * margin, clip.h + 2 * margin};
    const IRect maskArea =
        IRect{shapeArea.x - margin, shapeArea.y - margin, shapeArea.w + 2 * margin, shapeArea.h + 2 * margin}
            .intersect (reach);
    if (maskArea.isEmpty() || clip.isEmpty())
        return;

    cairo_surface_t* mask = cairo_image_surface_create (CAIRO_FORMAT_A8, maskArea.w, maskArea.h);
    cairo_t* m = cairo_create (mask);
    // Device pixel (maskArea.x, maskArea.y) becomes mask pixel (0, 0). The user matrix is then
    // stacked on top, so the copied path lands as it would on the canvas.
    cairo_translate (m, -maskArea.x, -maskArea.y);
    cairo_matrix_t userMatrix;
    cairo_get_matrix (cr, &userMatrix);
    cairo_transform (m, &userMatrix);
    // cairo_copy_path returns the path in cr's user space, which m now shares.
    cairo_path_t* shape = cairo_copy_path (cr);
    cairo_append_path (m, shape);
    cairo_path_destroy (shape);
    cairo_set_antialias (m, cairo_get_antialias (cr));
    cairo_set_fill_rule (m, cairo_get_fill_rule (cr));
    cairo_set_line_width (m, cairo_get_line_width (cr));
    cairo_set_line_cap (m, cairo_get_line_cap (cr));
    cairo_set_line_join (m, cairo_get_line_join (cr));
    cairo_set_miter_limit (m, cairo_get_miter_limit (cr));
    cairo_set_source_rgba (m, 0, 0, 0, 1);
    // The mask is drawn without the canvas clip, so that coverage just outside the clip still
    // blurs into it.
    stroke ? cairo_stroke (m) : cairo_fill (m);
    cairo_destroy (m);
    cairo_surface_flush (mask);
    // blurAlpha writes into the mask's bytes directly, so the flush comes first and mark_dirty
    // after.
    detail::blurAlpha (cairo_image_surface_get_data (mask), maskArea.w, maskArea.h,
                       static_cast<size_t> (cairo_image_surface_get_stride (mask)), sigma, sigma);
    cairo_surface_mark_dirty (mask);

    cairo_new_path (cr);
    // The source set by drawShape stays fixed where it was placed; only the mask is positioned in
    // device pixels.
    cairo_identity_matrix (cr);
    drawInto (maskArea.intersect (clip), [&] { cairo_mask_surface (cr, mask, maskArea.x, maskArea.y); });
    cairo_surface_destroy (mask);
}

void SkCanvas::drawSurface (const SkSurface& source, SkScalar x, SkScalar y, const SkSamplingOptions& sampling,
                            const SkPaint* paint)
{
    const unsigned alpha = paint != nullptr ? paint->getAlpha() : 255;
    const SkBlendMode mode =
        paint != nullptr ? paint->asBlendMode().value_or (SkBlendMode::kSrcOver) : SkBlendMode::kSrcOver;
    const bool antiAlias = paint != nullptr && paint->isAntiAlias();
    // Non-finite coordinates draw nothing, like non-finite geometry elsewhere.
    if (!std::isfinite (x) || !std::isfinite (y))
        return;

    cairo_save (cr);
    if (!applyMatrix())
    {
        cairo_restore (cr);
        return;
    }
    // A source in the other byte order, and one read while it is drawn into (undefined in Cairo),
    // get a copy, which also carries the paint's alpha when Cairo's blend-by-alpha would differ.
    const int w = source.width(), h = source.height();
    // swap is true when the source's byte order differs from the canvas's, for example an RGBA
    // source drawn onto a canvas that does not swap.
    const bool swap = (source.info.colorType() == kRGBA_8888_SkColorType) != swapRedBlue;
    const bool bakeAlpha = alpha < 255 && mode != SkBlendMode::kSrcOver;
    cairo_surface_t* pixels = source.cairoSurface;
    if (swap || bakeAlpha || source.canvas.get() == this)
    {
        pixels = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, w, h);
        uint8_t* copy = cairo_image_surface_get_data (pixels);
        const auto stride = static_cast<size_t> (cairo_image_surface_get_stride (pixels));
        // Row by row, because the source's rowBytes may differ from the stride of the copy. Only w
        // × 4 bytes of each row are pixels.
        for (size_t row = 0; row < static_cast<size_t> (h); ++row)
            std::memcpy (copy + row * stride, static_cast<const uint8_t*> (source.pixels) + row * source.rowBytes,
                         static_cast<size_t> (w) * 4);
        if (swap)
            swapRedBlueBytes (copy, stride, 0, 0, w, h);
        if (bakeAlpha)
            scalePixels (copy, w, h, static_cast<int> (stride), alpha);
        cairo_surface_mark_dirty (pixels);
    }
    else
        cairo_surface_reference (pixels);

    cairo_pattern_t* pattern = cairo_pattern_create_for_surface (pixels);
    cairo_matrix_t placement;
    // A pattern matrix maps user space to pattern space. Translating by (-x, -y) puts pattern
    // pixel (0, 0) at user point (x, y).
    cairo_matrix_init_translate (&placement, -double (x), -double (y));
    cairo_pattern_set_matrix (pattern, &placement);
    cairo_pattern_set_filter (pattern,
                              sampling.filter == SkFilterMode::kLinear ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    // Edge pixels extend under the anti-aliased rectangle edge, as Skia clamps inside the image.
    cairo_pattern_set_extend (pattern, CAIRO_EXTEND_PAD);
    cairo_set_source (cr, pattern);
    cairo_set_operator (cr, toCairo (mode));
    cairo_set_antialias (cr, antiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_new_path (cr);
    cairo_rectangle (cr, x, y, w, h);
    // The right and bottom edges are summed in double, so the device bounds cover exactly the
    // rectangle that is filled.
    const IRect area = deviceBoundsOfUserRect (x, y, double (x) + w, double (y) + h).intersect (deviceClipBounds());
    drawInto (area,
              [&]
              {
                  if (alpha == 255 || bakeAlpha)
                      cairo_fill (cr);
                  else
                  {
                      // The alpha is not baked into the pixels here, so the rectangle becomes a
                      // clip and the source is painted through it at that alpha.
                      cairo_clip (cr);
                      cairo_paint_with_alpha (cr, alpha / 255.0);
                  }
              });
    cairo_new_path (cr);
    cairo_restore (cr);
    cairo_pattern_destroy (pattern);
    cairo_surface_destroy (pixels);
}

void SkCanvas::drawTextBlob (const SkTextBlob* blob, SkScalar x, SkScalar y, const SkPaint& paint)
{
    if (blob == nullptr || !std::isfinite (x) || !std::isfinite (y))
        return;
    const SkMatrix& matrix = states.back().matrix;
    // Plain fills under a matrix without rotation or skew composite cached glyph masks; everything
    // else (strokes, effects, rotated text) fills the outlines.
    const bool maskable = paint.getStyle() == SkPaint::kFill_Style && paint.getPathEffect() == nullptr &&
                          paint.getMaskFilter() == nullptr && matrix.getSkewX() == 0 && matrix.getSkewY() == 0 &&
                          matrix.getScaleX() > 0 && matrix.getScaleY() > 0 && matrix.isFinite();
    for (const auto& run : blob->runs())
    {
        if (maskable)
        {
            drawGlyphMasks (run, x, y, paint);
            continue;
        }
        // Runs whose typeface cannot be resolved are skipped.
        const sk_sp<SkTypeface> face = run.font.refTypefaceOrDefault();
        if (face == nullptr)
            continue;
        // The outline of each glyph is scaled from font units to the font size, then moved to its
        // origin in the run, offset by (x, y).
        const SkMatrix toSize = run.font.unitsToSize();
        SkPath outlines;
        for (size_t i = 0; i < run.glyphs.size(); ++i)
        {
            const SkPath glyph = face->glyphPath (run.glyphs[i]);
            if (glyph.isEmpty())
                continue;
            SkMatrix placed = toSize;
            placed.postTranslate (x + run.positions[i].fX, y + run.positions[i].fY);
            appendTransformed (outlines, glyph, placed);
        }
        SkPaint textPaint = paint;
        // Text anti-aliasing follows the font's edging, not the paint's own flag.
        textPaint.setAntiAlias (run.font.getEdging() != SkFont::Edging::kAlias);
        // All glyphs of a run are drawn as one path, so the stroke, effect and blur of the paint
        // apply to the run as a whole.
        drawShape (outlines, textPaint, false);
    }
}

void SkCanvas::drawGlyphMasks (const SkTextBlob::Run& run, SkScalar x, SkScalar y, const SkPaint& paint)
{
    const sk_sp<SkTypeface> face = run.font.refTypefaceOrDefault();
    if (face == nullptr)
        return;
    const SkMatrix& matrix = states.back().matrix;
    struct Placed
    {
        std::shared_ptr<const detail::GlyphMask> mask;
        int x, y;
    };
    std::vector<Placed> placed;
    placed.reserve (run.glyphs.size());
    IRect area;
    for (size_t i = 0; i < run.glyphs.size(); ++i)
    {
        // Glyph origins snap to a quarter of a device pixel, as Skia's subpixel glyphs do.
        const SkPoint device = matrix.mapXY (x + run.positions[i].fX, y + run.positions[i].fY);
        if (!device.isFinite())
            continue;
        // Quantizes to a quarter pixel and splits into a whole pixel and a step from 0 to 3. At
        // device x 10.3, qx is 41, so wholeX is 10 with step 1. At -0.3, qx is -1, so wholeX is -1
        // with step 3.
        const long qx = std::lround (double (device.fX) * 4.0), qy = std::lround (double (device.fY) * 4.0);
        const auto wholeX = static_cast<int> (std::floor (qx / 4.0)), wholeY = static_cast<int> (std::floor (qy / 4.0));
        // Masks are made at the matrix's scale and are therefore already in device pixels; the
        // scale is positive here because only maskable runs reach this function.
        auto mask = detail::glyphMask (*face, run.font, run.glyphs[i], matrix.getScaleX(), matrix.getScaleY(),
                                       static_cast<int> (qx - wholeX * 4L), static_cast<int> (qy - wholeY * 4L));
        // A null surface marks a glyph that has no pixels, such as a space, so it adds nothing to
        // the area.
        if (mask->surface == nullptr)
            continue;
        const IRect box{wholeX + mask->left, wholeY + mask->top, mask->width, mask->height};
        // The area grows to the union of every glyph box. It is later used to cull the whole run
        // at once.
        if (area.isEmpty())
            area = box;
        else
        {
            const int right = std::max (area.x + area.w, box.x + box.w),
                      bottom = std::max (area.y + area.h, box.y + box.h);
            area.x = std::min (area.x, box.x);
            area.y = std::min (area.y, box.y);
            area.w = right - area.x;
            area.h = bottom - area.y;
        }
        placed.push_back ({std::move (mask), box.x, box.y});
    }
    if (placed.empty())
        return;
    cairo_save (cr);
    // The source is set under the user matrix, so shaders stay in local coordinates. The identity
    // set afterwards places the masks at device pixels.
    applyMatrix();
    setSource (paint);
    cairo_set_operator (cr, toCairo (paint.asBlendMode().value_or (SkBlendMode::kSrcOver)));
    cairo_identity_matrix (cr);
    drawInto (area.intersect (deviceClipBounds()),
              [&]
              {
                  for (const auto& p : placed)
                      cairo_mask_surface (cr, p.mask->surface, p.x, p.y);
              });
    cairo_restore (cr);
}

void SkCanvas::drawSimpleText (const void* text, size_t byteLength, SkTextEncoding encoding, SkScalar x, SkScalar y,
                               const SkFont& font, const SkPaint& paint)
{
    if (text == nullptr || byteLength == 0)
        return;
    // byteLength is an upper bound on the glyph count, since each character takes at least one
    // byte. The vector is then cut to the number actually converted.
    std::vector<SkGlyphID> glyphs (byteLength);
    glyphs.resize (static_cast<size_t> (
        font.textToGlyphs (text, byteLength, encoding, glyphs.data(), static_cast<int> (glyphs.size()))));
    std::vector<SkScalar> widths (glyphs.size());
    font.getWidths (glyphs.data(), static_cast<int> (glyphs.size()), widths.data());
    SkTextBlobBuilder builder;
    const auto& run = builder.allocRunPos (font, static_cast<int> (glyphs.size()));
    SkScalar pen = 0;
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        run.glyphs[i] = glyphs[i];
        // Each glyph sits on the baseline, advanced by the widths of the glyphs before it. Widths
        // 5, 7 and 6 give x positions 0, 5 and 12.
        run.points()[i] = {pen, 0};
        pen += widths[i];
    }
    drawTextBlob (builder.make(), x, y, paint);
}

void SkCanvas::drawString (const char text[], SkScalar x, SkScalar y, const SkFont& font, const SkPaint& paint)
{
    // A null string draws nothing, and an empty string stops in drawSimpleText because its length
    // is 0.
    if (text != nullptr)
        drawSimpleText (text, std::strlen (text), SkTextEncoding::kUTF8, x, y, font, paint);
}
} // namespace corvane::sk
