/*
 * Loads font files and wraps one face of them as a typeface. HarfBuzz parses the bytes once into a
 * FontFile that all instances of the face share. Each instance, one variation position of that
 * face, adds a HarfBuzz font scaled to font units for character lookups and a FreeType face for
 * outlines and style. makeClone shares the FontFile and builds a new instance with clamped axis
 * coordinates. Outlines are decoded in font units with y pointing down and cached per instance
 * under the Outlines lock.
 */
#include "framework/ui/canvas/fonts/SkTypeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <unordered_map>

namespace corvane::sk
{
namespace
{
// HarfBuzz units per font unit of the read-only unit font: fine enough that advances with
// variation deltas keep their fractions.
constexpr int kUnitScale = 1024;

// Every typeface, clones included, takes a new id here; ids start at 1.
std::atomic<SkTypefaceID> nextTypefaceId{1};
} // namespace

sk_sp<SkData> SkData::MakeFromFileName (const char path[])
{
    if (path == nullptr)
        return nullptr;
    std::FILE* f = std::fopen (path, "rb");
    if (f == nullptr)
        return nullptr;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    // Reads 64 KiB at a time until fread returns 0, which happens both at end of file and on
    // error.
    for (size_t n; (n = std::fread (chunk, 1, sizeof chunk, f)) > 0;)
        bytes.insert (bytes.end(), chunk, chunk + n);
    // ferror tells a read error apart from end of file, so a partly read file is not returned.
    const bool failed = std::ferror (f) != 0;
    std::fclose (f);
    if (failed)
        return nullptr;
    return sk_sp<SkData> (new SkData (std::move (bytes)));
}

/** The bytes of one face of a font file and what every instance of it shares. */
struct SkTypeface::FontFile
{
    struct Axis
    {
        SkFourByteTag tag;
        float min, def, max;
    };

    // Owns the bytes that the HarfBuzz face and the FreeType faces point into without copying, so
    // it must outlive both.
    sk_sp<SkData> data;
    int index = 0;
    hb_face_t* face = nullptr;
    std::vector<Axis> axes;

    ~FontFile() { hb_face_destroy (face); }
};

/** FreeType's face of one instance, used under a lock, and the outlines read from it. */
struct SkTypeface::Outlines
{
    // FreeType faces are used one call at a time, so every access to face and paths happens under
    // this lock.
    std::mutex lock;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::unordered_map<SkGlyphID, SkPath> paths;

    ~Outlines()
    {
        if (face != nullptr)
            FT_Done_Face (face);
        if (library != nullptr)
            FT_Done_FreeType (library);
    }
};

sk_sp<SkTypeface> SkTypeface::MakeFromFile (const char path[], int index)
{
    return MakeFromData (SkData::MakeFromFileName (path), index);
}

sk_sp<SkTypeface> SkTypeface::MakeFromData (sk_sp<SkData> data, int index)
{
    if (data == nullptr || data->isEmpty() || index < 0)
        return nullptr;
    // The blob reads the SkData's bytes in place with no destroy callback; FontFile::data keeps
    // them alive.
    hb_blob_t* blob = hb_blob_create (static_cast<const char*> (data->data()), static_cast<unsigned> (data->size()),
                                      HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    // A plain font file counts as one face and a collection as several; an index past the last is
    // rejected.
    const unsigned faces = hb_face_count (blob);
    if (static_cast<unsigned> (index) >= faces)
    {
        hb_blob_destroy (blob);
        return nullptr;
    }
    auto file = std::make_shared<FontFile>();
    file->data = std::move (data);
    file->index = index;
    file->face = hb_face_create (blob, static_cast<unsigned> (index));
    // The face keeps its own reference to the blob, so this one can be released.
    hb_blob_destroy (blob);
    hb_face_make_immutable (file->face);
    // Bytes HarfBuzz cannot parse give a face with no glyphs, which is treated as not a font.
    if (hb_face_get_glyph_count (file->face) == 0)
        return nullptr;

    const unsigned axisCount = hb_ot_var_get_axis_count (file->face);
    std::vector<hb_ot_var_axis_info_t> infos (axisCount);
    unsigned n = axisCount;
    // n comes back as the number of axes actually written; only those are used, and each axis
    // starts at its default.
    hb_ot_var_get_axis_infos (file->face, 0, &n, infos.data());
    std::vector<float> defaults;
    for (unsigned i = 0; i < n; ++i)
    {
        file->axes.push_back ({infos[i].tag, infos[i].min_value, infos[i].default_value, infos[i].max_value});
        defaults.push_back (infos[i].default_value);
    }

    sk_sp<SkTypeface> typeface (new SkTypeface (std::move (file), std::move (defaults)));
    if (typeface->outlines->face == nullptr)
        return nullptr; // HarfBuzz accepts some bytes FreeType cannot read; neither may then be used
    return typeface;
}

SkTypeface::SkTypeface (std::shared_ptr<FontFile> f, std::vector<float> coords)
    : file (std::move (f)), coordinates (std::move (coords)), outlines (std::make_unique<Outlines>()),
      id (nextTypefaceId.fetch_add (1))
{
    // unitsPerEm is the font's design grid, for example 1000 or 2048.
    unitsPerEm = static_cast<int> (hb_face_get_upem (file->face));
    unitFont = hb_font_create (file->face);
    // For example, with unitsPerEm 1000 the scale is 1,024,000, so a 500-unit advance reads as
    // 512,000.
    hb_font_set_scale (unitFont, unitsPerEm * kUnitScale, unitsPerEm * kUnitScale);
    applyVariations (unitFont);
    hb_font_make_immutable (unitFont);

    Outlines& o = *outlines;
    // On a failure the face stays null, familyName stays unset, and the factory functions discard
    // the typeface.
    if (FT_Init_FreeType (&o.library) != 0)
        return;
    if (FT_New_Memory_Face (o.library, static_cast<const FT_Byte*> (file->data->data()),
                            static_cast<FT_Long> (file->data->size()), file->index, &o.face) != 0)
    {
        o.face = nullptr;
        return;
    }
    if (!coordinates.empty())
    {
        std::vector<FT_Fixed> fixed;
        // FreeType takes 16.16 fixed-point coordinates: a weight of 400 becomes 26,214,400.
        for (float c : coordinates)
            fixed.push_back (static_cast<FT_Fixed> (std::lround (double (c) * 65536.0)));
        FT_Set_Var_Design_Coordinates (o.face, static_cast<FT_UInt> (fixed.size()), fixed.data());
    }
    // One pixel per font unit: unhinted outlines come out in font units (26.6).
    FT_Set_Char_Size (o.face, 0, static_cast<FT_F26Dot6> (unitsPerEm) * 64, 72, 72);

    if (o.face->family_name != nullptr)
        familyName = o.face->family_name;
    // The bold flag gives a first guess; a valid OS/2 weight class (1 to 1000) or width class (1
    // to 9) replaces it.
    int weight =
        (o.face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? SkFontStyle::kBold_Weight : SkFontStyle::kNormal_Weight;
    int width = SkFontStyle::kNormal_Width;
    if (const auto* os2 = static_cast<const TT_OS2*> (FT_Get_Sfnt_Table (o.face, FT_SFNT_OS2)))
    {
        if (os2->usWeightClass >= 1 && os2->usWeightClass <= 1000)
            weight = os2->usWeightClass;
        if (os2->usWidthClass >= 1 && os2->usWidthClass <= 9)
            width = os2->usWidthClass;
    }
    style = SkFontStyle (weight, width,
                         (o.face->style_flags & FT_STYLE_FLAG_ITALIC) != 0 ? SkFontStyle::kItalic_Slant
                                                                           : SkFontStyle::kUpright_Slant);
}

// The FreeType resources go with the Outlines destructor, and the HarfBuzz face with the last
// FontFile.
SkTypeface::~SkTypeface() { hb_font_destroy (unitFont); }

sk_sp<SkTypeface> SkTypeface::makeClone (const SkFontArguments& args) const
{
    // A font without axes cannot vary, so the clone is this typeface with one more reference.
    if (file->axes.empty())
        return sk_ref_sp (const_cast<SkTypeface*> (this));
    std::vector<float> coords = coordinates;
    const auto position = args.getVariationDesignPosition();
    // Requested tags that match no axis are ignored, and values are clamped to the axis range:
    // asking 1000 on a weight axis of 100 to 900 gives 900.
    for (int i = 0; i < position.coordinateCount; ++i)
        for (size_t a = 0; a < file->axes.size(); ++a)
            if (file->axes[a].tag == position.coordinates[i].axis)
                coords[a] = std::clamp (position.coordinates[i].value, file->axes[a].min, file->axes[a].max);
    sk_sp<SkTypeface> clone (new SkTypeface (file, std::move (coords)));
    if (clone->outlines->face == nullptr)
        return nullptr;
    return clone;
}

int SkTypeface::getVariationDesignPosition (SkFontArguments::VariationPosition::Coordinate out[], int count) const
{
    if (file->axes.empty())
        return -1;
    // The result is always the axis count, even when count is smaller and only the first count
    // entries are filled.
    const int n = static_cast<int> (file->axes.size());
    for (int i = 0; i < std::min (n, count); ++i)
        out[i] = {file->axes[static_cast<size_t> (i)].tag, coordinates[static_cast<size_t> (i)]};
    return n;
}

int SkTypeface::countGlyphs() const { return static_cast<int> (hb_face_get_glyph_count (file->face)); }

SkGlyphID SkTypeface::unicharToGlyph (SkUnichar unichar) const
{
    hb_codepoint_t glyph = 0;
    // Negative code points and characters the cmap does not map both give glyph 0.
    if (unichar < 0 || !hb_font_get_nominal_glyph (unitFont, static_cast<hb_codepoint_t> (unichar), &glyph))
        return 0;
    return static_cast<SkGlyphID> (glyph);
}

hb_face_t* SkTypeface::hbFace() const { return file->face; }

void SkTypeface::applyVariations (hb_font_t* font) const
{
    if (!coordinates.empty())
        hb_font_set_var_coords_design (font, coordinates.data(), static_cast<unsigned> (coordinates.size()));
}

namespace
{
struct OutlineSink
{
    SkPath* path;
    bool open = false;
    // FreeType's 26.6 coordinates are divided by 64, which gives font units at the
    // one-pixel-per-unit size, and y is negated because FreeType's y points up.
    static SkScalar x (const FT_Vector* v) { return static_cast<SkScalar> (v->x / 64.0); }
    static SkScalar y (const FT_Vector* v) { return static_cast<SkScalar> (-v->y / 64.0); }

    // Each new contour closes the one before it, since FreeType sends no close.
    static int moveTo (const FT_Vector* to, void* user)
    {
        auto* sink = static_cast<OutlineSink*> (user);
        if (sink->open)
            sink->path->close();
        sink->path->moveTo (x (to), y (to));
        sink->open = true;
        return 0;
    }
    static int lineTo (const FT_Vector* to, void* user)
    {
        static_cast<OutlineSink*> (user)->path->lineTo (x (to), y (to));
        return 0;
    }
    // FreeType's conic is a quadratic Bézier, so it maps directly to quadTo.
    static int conicTo (const FT_Vector* c, const FT_Vector* to, void* user)
    {
        static_cast<OutlineSink*> (user)->path->quadTo (x (c), y (c), x (to), y (to));
        return 0;
    }
    static int cubicTo (const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
    {
        static_cast<OutlineSink*> (user)->path->cubicTo (x (c1), y (c1), x (c2), y (c2), x (to), y (to));
        return 0;
    }
};
} // namespace

SkPath SkTypeface::glyphPath (SkGlyphID glyph) const
{
    Outlines& o = *outlines;
    std::lock_guard<std::mutex> guard (o.lock);
    // A cache hit returns a copy of the stored path.
    if (auto found = o.paths.find (glyph); found != o.paths.end())
        return found->second;
    SkPath path;
    // Bitmap-only glyphs, load failures and a missing FreeType face all leave the path empty.
    if (o.face != nullptr && FT_Load_Glyph (o.face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
        o.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
    {
        FT_Outline_Funcs funcs{};
        funcs.move_to = &OutlineSink::moveTo;
        funcs.line_to = &OutlineSink::lineTo;
        funcs.conic_to = &OutlineSink::conicTo;
        funcs.cubic_to = &OutlineSink::cubicTo;
        OutlineSink sink{&path};
        FT_Outline_Decompose (&o.face->glyph->outline, &funcs, &sink);
        // FreeType leaves contours open; the filled shape is the same, a stroke needs the joins.
        if (sink.open)
            path.close();
    }
    // Empty paths are cached too, so a glyph without an outline is not loaded again.
    o.paths.emplace (glyph, path);
    return path;
}
} // namespace corvane::sk
