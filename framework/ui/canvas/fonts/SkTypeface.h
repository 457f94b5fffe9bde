#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): typefaces, on FreeType and HarfBuzz.

#include "framework/ui/canvas/surface/SkData.h"
#include "framework/ui/canvas/fonts/SkFontArguments.h"
#include "framework/ui/canvas/fonts/SkFontStyle.h"
#include "framework/ui/canvas/geometry/SkPath.h"

#include <memory>
#include <string>

struct hb_face_t;
struct hb_font_t;

namespace corvane::sk
{
using SkGlyphID = uint16_t;
using SkUnichar = int32_t;
using SkTypefaceID = uint32_t;

/** One face of a font file at one position on its variation axes. Immutable once made and shared
    by reference count; every member may be called from any thread (FreeType's face is used under
    the typeface's own lock, HarfBuzz's objects are read-only). */
class SkTypeface final : public SkRefCnt
{
public:
    /** The face `index` of a font file; null when the file cannot be read or holds no such face. */
    static sk_sp<SkTypeface> MakeFromFile (const char path[], int index = 0);
    /** The face `index` of font bytes (TrueType, OpenType CFF); null when they are no font. */
    static sk_sp<SkTypeface> MakeFromData (sk_sp<SkData> data, int index = 0);

    ~SkTypeface() override;

    /** The same face at other design coordinates. Starts from this typeface's coordinates, so axes
        that `args` does not name keep their value (a file's default, e.g. Roboto Flex's 'opsz' 14,
        which is never derived from a text size); values are clamped to each axis's range and tags
        the face does not have are ignored. The collection index of `args` is not used: a clone
        stays on this typeface's face. A face without axes returns itself. */
    sk_sp<SkTypeface> makeClone (const SkFontArguments& args) const;

    /** Writes up to `count` axis positions (all axes of the face, in the font's axis order) and
        returns the number of axes; -1 for a face without variations. */
    int getVariationDesignPosition (SkFontArguments::VariationPosition::Coordinate coordinates[], int count) const;

    /** An id unique among the typefaces of this process. */
    SkTypefaceID uniqueID() const { return id; }
    /** Weight, width and slant from the face's OS/2 table (the default instance's). */
    SkFontStyle fontStyle() const { return style; }
    /** The family name from the face's naming table. */
    std::string getFamilyName() const { return familyName; }
    int getUnitsPerEm() const { return unitsPerEm; }
    int countGlyphs() const;
    /** The glyph the face's character map gives `unichar`, 0 when it has none. */
    SkGlyphID unicharToGlyph (SkUnichar unichar) const;

    static bool Equal (const SkTypeface* a, const SkTypeface* b) { return a == b || (a && b && a->id == b->id); }

    // --- For the text code of this adapter (not Skia's API) ------------------------------------

    struct FontFile;

    /** The HarfBuzz face of the file, shared by every clone. */
    hb_face_t* hbFace() const;
    /** A read-only HarfBuzz font at this typeface's coordinates with 1024 units per font unit;
        safe to use from several threads at once. */
    hb_font_t* hbUnitFont() const { return unitFont; }
    /** Applies this typeface's design coordinates to `font` (a fresh font over hbFace()). */
    void applyVariations (hb_font_t* font) const;
    /** The outline of `glyph` in font units, y down (empty for a blank glyph or an unknown id).
        Outlines are kept for the typeface's life. */
    SkPath glyphPath (SkGlyphID glyph) const;

private:
    SkTypeface (std::shared_ptr<FontFile> file, std::vector<float> coordinates);

    struct Outlines;

    std::shared_ptr<FontFile> file;
    std::vector<float> coordinates; // one per axis of the face, design units
    std::unique_ptr<Outlines> outlines;
    hb_font_t* unitFont = nullptr;
    SkTypefaceID id = 0;
    SkFontStyle style;
    std::string familyName;
    int unitsPerEm = 1000;
};
} // namespace corvane::sk
