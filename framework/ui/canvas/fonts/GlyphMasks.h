#pragma once

// Coverage masks of glyphs at device sizes and quarter-pixel offsets, shared by every canvas: text
// is drawn by compositing cached masks instead of filling outlines each time, as Skia's glyph
// cache does. Internal to the canvas.

#include "framework/ui/canvas/fonts/SkFont.h"

#include <memory>

struct _cairo_surface;

namespace corvane::sk::detail
{
/** One glyph's 8-bit coverage; `left`, `top` place its top-left pixel relative to the glyph
    origin's whole-pixel position. Null surface for a blank glyph. */
struct GlyphMask
{
    _cairo_surface* surface = nullptr;
    int left = 0, top = 0, width = 0, height = 0;
    ~GlyphMask();
};

/** The glyph's mask for `font` drawn at device scale (sx, sy) with the origin at the subpixel
    offset (quarterX / 4, quarterY / 4). Made on first use and kept (the cache drops everything
    when it grows large; a mask in use stays alive through its shared pointer). Any thread. */
std::shared_ptr<const GlyphMask> glyphMask (const SkTypeface& typeface, const SkFont& font, SkGlyphID glyph,
                                            SkScalar sx, SkScalar sy, int quarterX, int quarterY);
} // namespace corvane::sk::detail
