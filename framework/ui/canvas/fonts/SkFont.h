#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): fonts (a typeface at a size).

#include "framework/ui/canvas/fonts/SkFontMetrics.h"
#include "framework/ui/canvas/geometry/SkRect.h"
#include "framework/ui/canvas/fonts/SkTypeface.h"

namespace corvane::sk
{
class SkPaint;

/** How text given to a call is encoded. */
enum class SkTextEncoding
{
    kUTF8,
    kUTF16,
    kUTF32,
    kGlyphID,
};

/** How far outlines are fitted to the pixel grid; this adapter never hints, whatever is asked. */
enum class SkFontHinting
{
    kNone,
    kSlight,
    kNormal,
    kFull,
};

/** A typeface at a size, with a horizontal scale and skew: what shaping, measuring and drawing
    need. Outlines are never hinted and glyphs sit at their exact (subpixel) positions, so
    measurements scale linearly with the size. A value type sharing its typeface; any thread. A
    font without a typeface uses the system's default typeface (SkFontMgr::RefDefault). */
class SkFont
{
public:
    /** How glyph edges are drawn: kAlias without anti-aliasing, both others anti-aliased in grey
        (a surface here has no sub-pixel layout to use). */
    enum class Edging
    {
        kAlias,
        kAntiAlias,
        kSubpixelAntiAlias,
    };

    /** The default typeface at size 12. */
    SkFont() = default;
    explicit SkFont (sk_sp<SkTypeface> face, SkScalar textSize = 12) : typeface (std::move (face))
    {
        setSize (textSize);
    }
    SkFont (sk_sp<SkTypeface> typeface, SkScalar size, SkScalar scaleX, SkScalar skewX);

    SkTypeface* getTypeface() const { return typeface.get(); }
    sk_sp<SkTypeface> refTypeface() const { return typeface; }
    void setTypeface (sk_sp<SkTypeface> t) { typeface = std::move (t); }
    /** The typeface used for glyphs: this font's, or the default one when it has none (null only
        when the system has no font at all). */
    sk_sp<SkTypeface> refTypefaceOrDefault() const;

    SkScalar getSize() const { return size; }
    /** Size in logical units (the em height); negative or non-finite sizes are ignored. */
    void setSize (SkScalar s);
    SkScalar getScaleX() const { return scaleX; }
    void setScaleX (SkScalar s) { scaleX = s; }
    SkScalar getSkewX() const { return skewX; }
    void setSkewX (SkScalar s) { skewX = s; }

    Edging getEdging() const { return edging; }
    void setEdging (Edging e) { edging = e; }
    SkFontHinting getHinting() const { return hinting; }
    void setHinting (SkFontHinting h) { hinting = h; }
    bool isSubpixel() const { return subpixel; }
    void setSubpixel (bool s) { subpixel = s; }

    /** Glyph ids of the characters of `text` by the character map alone (no shaping); returns the
        number of glyphs, writing at most `maxGlyphCount`. Malformed UTF-8 or UTF-16 counts as
        U+FFFD. */
    int textToGlyphs (const void* text, size_t byteLength, SkTextEncoding encoding, SkGlyphID glyphs[],
                      int maxGlyphCount) const;
    SkGlyphID unicharToGlyph (SkUnichar unichar) const;
    /** The sum of the glyphs' advances (no shaping, no kerning) in logical units; `bounds`, when
        given, receives the union of the glyphs' outline bounds along that line from (0, 0). */
    SkScalar measureText (const void* text, size_t byteLength, SkTextEncoding encoding, SkRect* bounds = nullptr,
                          const SkPaint* paint = nullptr) const;
    /** Advances of `count` glyphs. */
    void getWidths (const SkGlyphID glyphs[], int count, SkScalar widths[]) const;
    /** Fills `metrics` (zero without a typeface) and returns the recommended line spacing:
        descent − ascent + leading. */
    SkScalar getMetrics (SkFontMetrics* metrics) const;
    SkScalar getSpacing() const { return getMetrics (nullptr); }
    /** The glyph's outline at this font's size, origin on the baseline; false for a glyph
        without an outline. */
    bool getPath (SkGlyphID glyph, SkPath* path) const;
    /** Calls `proc` for each glyph with its outline (null for a glyph without one) and the matrix
        that takes the outline to this font's size and skew at origin (0, 0). */
    void getPaths (const SkGlyphID glyphs[], int count,
                   void (*proc) (const SkPath* pathOrNull, const SkMatrix& matrix, void* context), void* context) const;

    /** The matrix from font units (y down) to logical units at this size. */
    SkMatrix unitsToSize() const;

private:
    sk_sp<SkTypeface> typeface;
    SkScalar size = 12;
    SkScalar scaleX = 1;
    SkScalar skewX = 0;
    Edging edging = Edging::kAntiAlias;
    SkFontHinting hinting = SkFontHinting::kNormal;
    bool subpixel = false;
};

namespace detail
{
/** Decodes the next code point of `text` in `encoding` at `*offset` (bytes) and moves past it;
    malformed sequences give U+FFFD and consume at least one unit. */
SkUnichar nextUnichar (const void* text, size_t byteLength, SkTextEncoding encoding, size_t* offset);
} // namespace detail
} // namespace corvane::sk
