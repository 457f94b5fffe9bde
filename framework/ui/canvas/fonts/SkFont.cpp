/*
 * Converts text to glyph ids, measures advances, metrics and bounds, and produces outlines for a
 * typeface at a size. Every method resolves the typeface again through refTypefaceOrDefault, so a
 * font without one uses the default typeface, and when there is no font at all the results are
 * zero, empty or false. Glyph ids come from nextUnichar and the typeface's character map. Advances
 * and vertical metrics are read from the typeface's HarfBuzz unit font, whose positions are
 * kUnitScale times font units. Outlines are scaled by unitsToSize. measureText and getMetrics are
 * built from textToGlyphs, getWidths and getPath.
 */
#include "framework/ui/canvas/fonts/SkFont.h"

#include "framework/ui/canvas/fonts/SkFontMgr.h"

#include <hb-ot.h>
#include <hb.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstring>

namespace corvane::sk
{
namespace
{
// Units of the typeface's read-only HarfBuzz font per font unit (see SkTypeface).
constexpr double kUnitScale = 1024.0;

// The buffer starts at byteLength entries because no encoding yields more glyphs than bytes: each
// code point takes at least one UTF-8 byte, even when malformed. It is then trimmed to the count
// that textToGlyphs reports.
std::vector<SkGlyphID> glyphsOf (const SkFont& font, const void* text, size_t byteLength, SkTextEncoding encoding)
{
    std::vector<SkGlyphID> glyphs (byteLength);
    const int n = font.textToGlyphs (text, byteLength, encoding, glyphs.data(), static_cast<int> (glyphs.size()));
    glyphs.resize (static_cast<size_t> (n));
    return glyphs;
}
} // namespace

SkUnichar detail::nextUnichar (const void* text, size_t byteLength, SkTextEncoding encoding, size_t* offset)
{
    const auto* bytes = static_cast<const uint8_t*> (text);
    switch (encoding)
    {
        case SkTextEncoding::kUTF8:
        {
            // U8_NEXT moves i past one sequence and sets c negative for an ill-formed one. That
            // negative value is reported as U+FFFD, and at least one byte is still consumed.
            auto i = static_cast<int32_t> (*offset);
            UChar32 c = 0;
            U8_NEXT (bytes, i, static_cast<int32_t> (byteLength), c);
            *offset = static_cast<size_t> (i);
            return c < 0 ? 0xFFFD : c;
        }
        case SkTextEncoding::kUTF16:
        {
            // The offset is in bytes and is turned into a code-unit index here. Units are copied
            // with memcpy because the text need not be 2-byte aligned; they are read in native
            // byte order.
            const auto length = static_cast<int32_t> (byteLength / 2);
            auto i = static_cast<int32_t> (*offset / 2);
            char16_t unit[2] = {};
            std::memcpy (&unit[0], bytes + i * 2, 2);
            // A lead surrogate pairs only with a trail unit that lies inside the text. For
            // example, D83D DE00 gives U+1F600 and moves the offset by 4 bytes. A lone surrogate
            // moves it by 2 bytes and gives U+FFFD.
            if (U16_IS_LEAD (unit[0]) && i + 1 < length)
            {
                std::memcpy (&unit[1], bytes + (i + 1) * 2, 2);
                if (U16_IS_TRAIL (unit[1]))
                {
                    *offset = static_cast<size_t> (i + 2) * 2;
                    return U16_GET_SUPPLEMENTARY (unit[0], unit[1]);
                }
            }
            *offset = static_cast<size_t> (i + 1) * 2;
            return U16_IS_SURROGATE (unit[0]) ? 0xFFFD : unit[0];
        }
        case SkTextEncoding::kUTF32:
        {
            int32_t c = 0;
            // Values outside 0 to 0x10FFFF, including every negative value, become U+FFFD.
            std::memcpy (&c, bytes + *offset, 4);
            *offset += 4;
            return c >= 0 && c <= 0x10FFFF ? c : 0xFFFD;
        }
        case SkTextEncoding::kGlyphID:
        {
            // In glyph-id encoding the raw 16-bit id is returned as the code point, and
            // textToGlyphs stores it unchanged.
            uint16_t g = 0;
            std::memcpy (&g, bytes + *offset, 2);
            *offset += 2;
            return g;
        }
    }
    // Reached only for an encoding value outside the enumeration.
    return 0xFFFD;
}

SkFont::SkFont (sk_sp<SkTypeface> t, SkScalar s, SkScalar sx, SkScalar kx)
    : typeface (std::move (t)), scaleX (sx), skewX (kx)
{
    // Going through setSize means an invalid size leaves the member default of 12.
    setSize (s);
}

void SkFont::setSize (SkScalar s)
{
    // NaN, infinities and negative sizes leave the previous size unchanged. Zero is accepted.
    if (std::isfinite (s) && s >= 0)
        size = s;
}

sk_sp<SkTypeface> SkFont::refTypefaceOrDefault() const
{
    if (typeface != nullptr)
        return typeface;
    // The default manager's default typeface; this can still be null when no font is installed.
    return SkFontMgr::RefDefault()->legacyMakeTypeface (nullptr, SkFontStyle());
}

int SkFont::textToGlyphs (const void* text, size_t byteLength, SkTextEncoding encoding, SkGlyphID glyphs[],
                          int maxGlyphCount) const
{
    if (text == nullptr)
        return 0;
    // Bytes per code unit, with glyph ids taking 2. A trailing partial unit is dropped: 7 bytes of
    // UTF-16 become 6 bytes, which is 3 units.
    const size_t unit = encoding == SkTextEncoding::kUTF32 ? 4 : encoding == SkTextEncoding::kUTF8 ? 1 : 2;
    byteLength -= byteLength % unit;
    const sk_sp<SkTypeface> face = refTypefaceOrDefault();
    int count = 0;
    // count keeps growing past maxGlyphCount, so a caller can pass null glyphs, or a short array,
    // to learn how many glyphs the text needs.
    for (size_t offset = 0; offset < byteLength; ++count)
    {
        const SkUnichar c = detail::nextUnichar (text, byteLength, encoding, &offset);
        if (count < maxGlyphCount && glyphs != nullptr)
            glyphs[count] = encoding == SkTextEncoding::kGlyphID ? static_cast<SkGlyphID> (c)
                            : face != nullptr                    ? face->unicharToGlyph (c)
                                                                 : SkGlyphID (0);
    }
    return count;
}

SkGlyphID SkFont::unicharToGlyph (SkUnichar unichar) const
{
    const sk_sp<SkTypeface> face = refTypefaceOrDefault();
    return face != nullptr ? face->unicharToGlyph (unichar) : SkGlyphID (0);
}

SkMatrix SkFont::unitsToSize() const
{
    const sk_sp<SkTypeface> face = refTypefaceOrDefault();
    // k converts font units to logical units. For example, size 12 with 2048 units per em gives
    // about 0.00586. Without a typeface the whole matrix scales to zero.
    const SkScalar k = face != nullptr ? size / static_cast<SkScalar> (face->getUnitsPerEm()) : 0.0f;
    // Horizontal scale k·scaleX, horizontal skew skewX·k, vertical scale k, and no translation. y
    // is not flipped, because the outlines are already y-down.
    const SkScalar affine[6] = {k * scaleX, 0, skewX * k, k, 0, 0};
    return SkMatrix().setAffine (affine);
}

void SkFont::getWidths (const SkGlyphID glyphs[], int count, SkScalar widths[]) const
{
    const sk_sp<SkTypeface> face = refTypefaceOrDefault();
    // HarfBuzz advances are in font units times kUnitScale. For example, size 16, 1000 units per
    // em and a 500-unit advance: HarfBuzz gives 512000, and 512000·16/(1000·1024) = 8 logical
    // units.
    const double k = face != nullptr ? double (size) * scaleX / (face->getUnitsPerEm() * kUnitScale) : 0.0;
    for (int i = 0; i < count; ++i)
        widths[i] = face != nullptr
                        ? static_cast<SkScalar> (hb_font_get_glyph_h_advance (face->hbUnitFont(), glyphs[i]) * k)
                        : 0.0f;
}

SkScalar SkFont::measureText (const void* text, size_t byteLength, SkTextEncoding encoding, SkRect* bounds,
                              const SkPaint*) const
{
    // Glyphs come from the character map alone, one per code point, so ligatures and kerning play
    // no part in the width.
    const std::vector<SkGlyphID> glyphs = glyphsOf (*this, text, byteLength, encoding);
    std::vector<SkScalar> widths (glyphs.size());
    getWidths (glyphs.data(), static_cast<int> (glyphs.size()), widths.data());
    SkScalar x = 0;
    SkRect united = SkRect::MakeEmpty();
    bool any = false;
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        SkPath path;
        // Outlines are fetched only when bounds are wanted. Glyphs without an outline, such as
        // spaces, add their advance but no bounds.
        if (bounds != nullptr && getPath (glyphs[i], &path))
        {
            SkRect b = path.getBounds();
            // Each outline is moved right by the pen position reached so far, so its bounds sit
            // where that glyph lies on the line.
            b.offset (x, 0);
            // The first outline's bounds replace the empty start instead of being joined with it.
            // This keeps (0, 0) out of the union; with no outline at all, the bounds stay empty.
            united = any ? SkRect::MakeLTRB (std::min (united.fLeft, b.fLeft), std::min (united.fTop, b.fTop),
                                             std::max (united.fRight, b.fRight), std::max (united.fBottom, b.fBottom))
                         : b;
            any = true;
        }
        x += widths[i];
    }
    if (bounds != nullptr)
        *bounds = united;
    return x;
}

SkScalar SkFont::getMetrics (SkFontMetrics* metrics) const
{
    SkFontMetrics m;
    const sk_sp<SkTypeface> face = refTypefaceOrDefault();
    if (face != nullptr)
    {
        hb_font_t* font = face->hbUnitFont();
        // Same scale as in getWidths but without scaleX, since these metrics are vertical.
        const double k = double (size) / (face->getUnitsPerEm() * kUnitScale);
        const auto get = [font, k] (hb_ot_metrics_tag_t tag, double fallback)
        {
            hb_position_t v = 0;
            // HarfBuzz positions are y-up. The negations below turn the font's positive ascender
            // into a negative fAscent and its negative descender into a positive fDescent.
            return hb_ot_metrics_get_position (font, tag, &v) ? v * k : fallback;
        };
        const auto glyphHeight = [&] (SkUnichar c)
        {
            hb_glyph_extents_t e{};
            const SkGlyphID g = face->unicharToGlyph (c);
            // y_bearing is the top of the glyph above the baseline, so it is the height of 'H' or
            // 'x'. It is 0 when the glyph is missing or has no extents.
            return g != 0 && hb_font_get_glyph_extents (font, g, &e) ? e.y_bearing * k : 0.0;
        };
        m.fAscent = static_cast<SkScalar> (-get (HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, 0));
        m.fDescent = static_cast<SkScalar> (-get (HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, 0));
        // A negative line gap in the font is clamped to zero, so the spacing is never less than
        // descent minus ascent.
        m.fLeading = static_cast<SkScalar> (std::max (0.0, get (HB_OT_METRICS_TAG_HORIZONTAL_LINE_GAP, 0)));
        // Fonts without the OS/2 heights (or with zeros there) are measured from their letters.
        double cap = get (HB_OT_METRICS_TAG_CAP_HEIGHT, 0);
        if (cap <= 0)
            cap = glyphHeight ('H');
        double xHeight = get (HB_OT_METRICS_TAG_X_HEIGHT, 0);
        if (xHeight <= 0)
            xHeight = glyphHeight ('x');
        m.fCapHeight = static_cast<SkScalar> (cap);
        m.fXHeight = static_cast<SkScalar> (xHeight);

        // The font bounding box comes straight from the OpenType 'head' table. Its xMin, yMin,
        // xMax and yMax are big-endian int16 values at bytes 36, 38, 40 and 42. A table shorter
        // than 44 bytes leaves those four metrics at zero.
        hb_blob_t* head = hb_face_reference_table (face->hbFace(), HB_TAG ('h', 'e', 'a', 'd'));
        unsigned length = 0;
        const auto* bytes = reinterpret_cast<const uint8_t*> (hb_blob_get_data (head, &length));
        if (length >= 44)
        {
            const auto at = [bytes] (int o) { return static_cast<int16_t> ((bytes[o] << 8) | bytes[o + 1]); };
            // head values are plain font units, so there is no kUnitScale here. Only the
            // horizontal extremes take scaleX.
            const double units = double (size) / face->getUnitsPerEm();
            m.fXMin = static_cast<SkScalar> (at (36) * units * scaleX);
            // yMax, above the baseline, becomes a negative fTop; yMin becomes fBottom with its
            // sign flipped.
            m.fTop = static_cast<SkScalar> (-at (42) * units);
            m.fXMax = static_cast<SkScalar> (at (40) * units * scaleX);
            m.fBottom = static_cast<SkScalar> (-at (38) * units);
        }
        hb_blob_destroy (head);
        // The average character width is taken as the advance of a single 'x'.
        m.fAvgCharWidth = static_cast<SkScalar> (measureText ("x", 1, SkTextEncoding::kUTF8));
    }
    if (metrics != nullptr)
        *metrics = m;
    // Without a typeface every field stays zero, so the spacing is 0.
    return m.fDescent - m.fAscent + m.fLeading;
}

bool SkFont::getPath (SkGlyphID glyph, SkPath* path) const
{
    const sk_sp<SkTypeface> face = refTypefaceOrDefault();
    if (face == nullptr)
        return false;
    // The outline is in font units; it is scaled only after the empty check, so a glyph without
    // contours returns false and leaves path untouched.
    SkPath units = face->glyphPath (glyph);
    if (units.isEmpty())
        return false;
    units.transform (unitsToSize(), path);
    return true;
}

void SkFont::getPaths (const SkGlyphID glyphs[], int count,
                       void (*proc) (const SkPath* pathOrNull, const SkMatrix& matrix, void* context),
                       void* context) const
{
    const sk_sp<SkTypeface> face = refTypefaceOrDefault();
    // One matrix serves every glyph. Without a typeface each call to proc gets a null outline and
    // a zero-scale matrix.
    const SkMatrix matrix = unitsToSize();
    for (int i = 0; i < count; ++i)
    {
        const SkPath units = face != nullptr ? face->glyphPath (glyphs[i]) : SkPath();
        proc (units.isEmpty() ? nullptr : &units, matrix, context);
    }
}
} // namespace corvane::sk
