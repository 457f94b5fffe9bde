#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): the canvas.

#include "framework/ui/canvas/surface/SkImageInfo.h"
#include "framework/ui/canvas/geometry/SkMatrix.h"
#include "framework/ui/canvas/paint/SkPaint.h"
#include "framework/ui/canvas/geometry/SkPath.h"
#include "framework/ui/canvas/geometry/SkRRect.h"
#include "framework/ui/canvas/paint/SkSamplingOptions.h"
#include "framework/ui/canvas/fonts/SkTextBlob.h"

#include <vector>

struct _cairo;
struct _cairo_surface;

namespace corvane::sk
{
class SkSurface;

/** How a clip combines with the current clip; only intersection exists here. */
enum class SkClipOp
{
    kIntersect = 1,
};

/** Draws into the pixels of one SkSurface, which owns it, through Cairo. Keeps a stack of
    states (matrix and clip), some of them layers that are composited when restored. The matrix
    persists between paints of the same surface. Every member runs on the thread that draws into
    the surface (the drawing thread). Drawing with a matrix that cannot be inverted or with
    non-finite geometry draws nothing, as in Skia. */
class SkCanvas
{
public:
    SkCanvas (const SkCanvas&) = delete;
    SkCanvas& operator= (const SkCanvas&) = delete;
    /** Restores every open layer onto the surface. */
    ~SkCanvas();

    // --- State stack -----------------------------------------------------------------------

    /** Saves matrix and clip; returns the save count before saving (for restoreToCount). */
    int save();
    /** Like save(), and draws into a new transparent layer until the matching restore, which then
        composites it through `paint`'s alpha, blend mode and image filter (a drop shadow); colour,
        shader and effects of the paint are not used. `bounds` (local units), when given, clips
        what is drawn into the layer. */
    int saveLayer (const SkRect* bounds, const SkPaint* paint);
    int saveLayer (const SkRect& bounds, const SkPaint* paint) { return saveLayer (&bounds, paint); }
    /** saveLayer with a paint of this alpha (0–255). */
    int saveLayerAlpha (const SkRect* bounds, unsigned alpha);
    /** Undoes the last save (compositing a layer); nothing when only the initial state is left. */
    void restore();
    /** 1 for a canvas with nothing saved, one more for each open save or layer. */
    int getSaveCount() const { return static_cast<int> (states.size()); }
    /** Restores until the save count is `count` (at least 1). */
    void restoreToCount (int count);

    // --- Matrix --------------------------------------------------------------------------

    void translate (SkScalar dx, SkScalar dy);
    void scale (SkScalar sx, SkScalar sy);
    /** Pre-multiplies the matrix: `matrix` applies to drawing coordinates first. */
    void concat (const SkMatrix& matrix);
    void resetMatrix();
    /** The matrix from local to device (pixel) coordinates. */
    SkMatrix getLocalToDeviceAs3x3() const { return states.back().matrix; }
    SkMatrix getTotalMatrix() const { return states.back().matrix; }
    /** The size and byte order of the pixels drawn into (premultiplied). */
    SkImageInfo imageInfo() const
    {
        return SkImageInfo::Make (width, height, swapRedBlue ? kRGBA_8888_SkColorType : kBGRA_8888_SkColorType,
                                  kPremul_SkAlphaType);
    }

    // --- Clip ----------------------------------------------------------------------------

    /** Intersects the clip with the rectangle under the current matrix; anti-aliased clips keep
        fractional edge coverage, others round edges to the pixel grid. */
    void clipRect (const SkRect& rect, SkClipOp op, bool doAntiAlias);
    void clipRect (const SkRect& rect, bool doAntiAlias = false) { clipRect (rect, SkClipOp::kIntersect, doAntiAlias); }
    void clipRRect (const SkRRect& rrect, SkClipOp op, bool doAntiAlias);
    void clipRRect (const SkRRect& rrect, bool doAntiAlias = false)
    {
        clipRRect (rrect, SkClipOp::kIntersect, doAntiAlias);
    }

    // --- Drawing -------------------------------------------------------------------------

    /** Fills the whole clip with `colour` (unpremultiplied), ignoring the matrix. */
    void drawColor (SkColor colour, SkBlendMode mode = SkBlendMode::kSrcOver);
    void drawRect (const SkRect& rect, const SkPaint& paint);
    void drawRRect (const SkRRect& rrect, const SkPaint& paint);
    /** A circle; a negative radius counts as 0. */
    void drawCircle (SkScalar cx, SkScalar cy, SkScalar radius, const SkPaint& paint);
    void drawCircle (SkPoint centre, SkScalar radius, const SkPaint& paint)
    {
        drawCircle (centre.fX, centre.fY, radius, paint);
    }
    /** A line, always stroked with the paint's width, cap and effects, whatever its style. */
    void drawLine (SkScalar x0, SkScalar y0, SkScalar x1, SkScalar y1, const SkPaint& paint);
    void drawLine (SkPoint p0, SkPoint p1, const SkPaint& paint) { drawLine (p0.fX, p0.fY, p1.fX, p1.fY, paint); }
    void drawPath (const SkPath& path, const SkPaint& paint);

    // --- Text ----------------------------------------------------------------------------

    /** Draws the blob's glyph outlines with their origins moved by (x, y): filled, or stroked
        with the paint's stroke settings, through the paint's colour, shader and effects. Edges are
        anti-aliased unless a run's font has SkFont::Edging::kAlias; the paint's own anti-alias
        flag does not apply to text, as in Skia. */
    void drawTextBlob (const SkTextBlob* blob, SkScalar x, SkScalar y, const SkPaint& paint);
    void drawTextBlob (const sk_sp<SkTextBlob>& blob, SkScalar x, SkScalar y, const SkPaint& paint)
    {
        drawTextBlob (blob.get(), x, y, paint);
    }
    /** Draws text without shaping: each character's glyph from the font's character map, placed
        by the glyphs' advances from (x, y) on the baseline. */
    void drawSimpleText (const void* text, size_t byteLength, SkTextEncoding encoding, SkScalar x, SkScalar y,
                         const SkFont& font, const SkPaint& paint);
    /** drawSimpleText of a UTF-8 string. */
    void drawString (const char text[], SkScalar x, SkScalar y, const SkFont& font, const SkPaint& paint);

private:
    friend class SkSurface;

    struct IRect
    {
        int x = 0, y = 0, w = 0, h = 0;
        bool isEmpty() const { return w <= 0 || h <= 0; }
        IRect intersect (const IRect& o) const;
    };

    struct Layer
    {
        unsigned alpha = 255;
        SkBlendMode mode = SkBlendMode::kSrcOver;
        bool shadow = false;
        SkVector shadowOffset; // device pixels
        double shadowSigmaX = 0, shadowSigmaY = 0;
        SkColor shadowColour = 0;
    };

    struct State
    {
        SkMatrix matrix;
        bool isLayer = false;
        Layer layer;
    };

    /** A canvas over a Cairo image surface of ARGB32 pixels; `swapRedBlue` when the caller's byte
        order is R, G, B, A, which Cairo takes for B, G, R, A. Every blend mode offered works on
        each channel alike, so Cairo draws such pixels unchanged when every colour it is handed
        (solid, gradient stop, shadow tint, image source) comes in that same swapped order. */
    SkCanvas (_cairo_surface* target, int width, int height, bool swapRedBlue);

    bool applyMatrix (const SkMatrix& m);
    bool applyMatrix() { return applyMatrix (states.back().matrix); }
    void clipToEmpty();
    void clipToPath (const SkPath& path, bool antiAlias);
    void drawShape (const SkPath& path, const SkPaint& paint, bool forceStroke);
    void drawSurface (const SkSurface& source, SkScalar x, SkScalar y, const SkSamplingOptions& sampling,
                      const SkPaint* paint);
    void restoreLayer (const Layer& layer);
    void addShadow (_cairo_surface* layerPixels, const Layer& layer);
    void drawBlurred (IRect shapeArea, double sigma, bool stroke);
    void setSource (const SkPaint& paint);
    void drawGlyphMasks (const SkTextBlob::Run& run, SkScalar x, SkScalar y, const SkPaint& paint);

    IRect deviceClipBounds();
    IRect deviceBoundsOfUserRect (double x1, double y1, double x2, double y2);
    /** Runs a drawing call that can only touch the device pixels of `area`. */
    template <typename Draw> void drawInto (IRect area, Draw&& draw);
    /** Makes `colour`, its alpha scaled, the source of `c`, in this canvas's byte order. */
    void setSourceColour (_cairo* c, SkColor colour, double alphaScale = 1.0) const;

    _cairo* cr = nullptr;
    _cairo_surface* target = nullptr;
    int width = 0;
    int height = 0;
    bool swapRedBlue = false;
    int openLayers = 0;
    std::vector<State> states{State{}};
};
} // namespace corvane::sk
