/*
 * Renders single glyph outlines into cairo A8 masks and caches them for the whole process.
 * glyphMask keys each request by typeface id, glyph, font size, scale, skew, extra scale,
 * quarter-pixel offset and aliasing. It looks the key up under a mutex; on a miss it renders
 * outside the lock and then inserts the result. Masks are shared pointers, so clearing a full
 * cache does not free a mask a caller still holds.
 */
#include "framework/ui/canvas/fonts/GlyphMasks.h"

#include <cairo.h>

#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace corvane::sk::detail
{
namespace
{
// Enough for the editor's texts at two scales; beyond it the whole cache starts again.
constexpr size_t kMaxMasks = 4096;

using Key = std::tuple<SkTypefaceID, SkGlyphID, float, float, float, float, float, int, int, bool>;

struct Cache
{
    std::mutex lock;
    std::map<Key, std::shared_ptr<const GlyphMask>> masks;
};

Cache& cache()
{
    // A function-local static is initialised once, on first use, even when several threads call at
    // the same time.
    static Cache c;
    return c;
}

std::shared_ptr<const GlyphMask> render (const SkTypeface& typeface, const SkFont& font, SkGlyphID glyph, SkScalar sx,
                                         SkScalar sy, int quarterX, int quarterY)
{
    auto mask = std::make_shared<GlyphMask>();
    const SkPath units = typeface.glyphPath (glyph);
    // An empty outline gives a mask that is returned before any surface is created.
    if (units.isEmpty())
        return mask;
    SkMatrix m = font.unitsToSize();
    m.postScale (sx, sy);
    // Offsets are in quarter pixels: quarterX = 3 shifts the glyph 0.75 px to the right.
    m.postTranslate (quarterX / 4.0f, quarterY / 4.0f);
    SkPath path;
    units.transform (m, &path);
    const SkRect b = path.getBounds();
    if (!b.isFinite())
        return mask;
    // One pixel more on each side for the anti-aliased edge.
    mask->left = static_cast<int> (std::floor (b.fLeft)) - 1;
    mask->top = static_cast<int> (std::floor (b.fTop)) - 1;
    // Bounds from 2.3 to 7.6 give left = 1 and width = 9 - 1 = 8.
    mask->width = static_cast<int> (std::ceil (b.fRight)) + 1 - mask->left;
    mask->height = static_cast<int> (std::ceil (b.fBottom)) + 1 - mask->top;
    // A degenerate mask, or one wider or taller than 4096 pixels, keeps its computed size but gets
    // no surface.
    if (mask->width <= 0 || mask->height <= 0 || mask->width > 4096 || mask->height > 4096)
        return mask;

    mask->surface = cairo_image_surface_create (CAIRO_FORMAT_A8, mask->width, mask->height);
    cairo_t* c = cairo_create (mask->surface);
    // Translating by minus the mask origin maps path coordinates onto the surface's pixel grid.
    cairo_translate (c, -mask->left, -mask->top);
    cairo_set_antialias (c,
                         font.getEdging() == SkFont::Edging::kAlias ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_fill_rule (c, CAIRO_FILL_RULE_WINDING);
    SkPath::RawIter iter (path);
    SkPoint p[4];
    for (auto verb = iter.next (p); verb != SkPath::kDone_Verb; verb = iter.next (p))
    {
        // p[0] holds the segment's start point, so a line's end and a cubic's control points start
        // at p[1].
        if (verb == SkPath::kMove_Verb)
            cairo_move_to (c, p[0].fX, p[0].fY);
        else if (verb == SkPath::kLine_Verb)
            cairo_line_to (c, p[1].fX, p[1].fY);
        else if (verb == SkPath::kQuad_Verb)
        {
            // A quadratic becomes the cubic with the same curve by placing each cubic control
            // point two thirds of the way from an end point towards the quadratic's control point.
            const double k = 2.0 / 3.0;
            cairo_curve_to (c, p[0].fX + k * (p[1].fX - p[0].fX), p[0].fY + k * (p[1].fY - p[0].fY),
                            p[2].fX + k * (p[1].fX - p[2].fX), p[2].fY + k * (p[1].fY - p[2].fY), p[2].fX, p[2].fY);
        }
        else if (verb == SkPath::kCubic_Verb)
            cairo_curve_to (c, p[1].fX, p[1].fY, p[2].fX, p[2].fY, p[3].fX, p[3].fY);
        else if (verb == SkPath::kClose_Verb)
            cairo_close_path (c);
    }
    cairo_fill (c);
    cairo_destroy (c);
    // Flushing completes cairo's drawing so that the surface data can be read directly.
    cairo_surface_flush (mask->surface);
    return mask;
}
} // namespace

GlyphMask::~GlyphMask()
{
    if (surface != nullptr)
        cairo_surface_destroy (surface);
}

std::shared_ptr<const GlyphMask> glyphMask (const SkTypeface& typeface, const SkFont& font, SkGlyphID glyph,
                                            SkScalar sx, SkScalar sy, int quarterX, int quarterY)
{
    const Key key{typeface.uniqueID(),
                  glyph,
                  font.getSize(),
                  font.getScaleX(),
                  font.getSkewX(),
                  sx,
                  sy,
                  quarterX,
                  quarterY,
                  font.getEdging() == SkFont::Edging::kAlias};
    Cache& c = cache();
    {
        std::lock_guard<std::mutex> guard (c.lock);
        if (auto found = c.masks.find (key); found != c.masks.end())
            return found->second;
    }
    auto made = render (typeface, font, glyph, sx, sy, quarterX, quarterY);
    std::lock_guard<std::mutex> guard (c.lock);
    if (c.masks.size() >= kMaxMasks)
        c.masks.clear();
    // If another thread inserted the same key after the lookup, emplace keeps that entry and this
    // call returns its own mask.
    c.masks.emplace (key, made);
    return made;
}
} // namespace corvane::sk::detail
