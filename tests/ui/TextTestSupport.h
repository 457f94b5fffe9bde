#pragma once

// Fonts and a collecting run handler for the text adapter's tests. Paths are relative to the
// source tree, where CTest runs the tests.

#include "framework/ui/canvas/fonts/SkShaper.h"

#include <hb.h>

#include <string>
#include <vector>

namespace corvane_ui_test
{
namespace sk = corvane::sk;

inline const char* const kRobotoFlex = "resources/fonts/RobotoFlex-latin-standard.ttf";
inline const char* const kInter = "resources/fonts/Inter.var.ttf";
inline const char* const kNotoHebrew = "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf";
inline const char* const kNotoArabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";

constexpr sk::SkFourByteTag tag (const char (&t)[5]) { return sk::SkSetFourByteTag (t[0], t[1], t[2], t[3]); }

/** The typeface of a font file at design coordinates (none: the file's default instance). */
inline sk::sk_sp<sk::SkTypeface>
typefaceAt (const char* path, std::vector<sk::SkFontArguments::VariationPosition::Coordinate> coordinates = {})
{
    auto typeface = sk::SkTypeface::MakeFromFile (path);
    if (typeface == nullptr || coordinates.empty())
        return typeface;
    sk::SkFontArguments args;
    args.setVariationDesignPosition ({coordinates.data(), static_cast<int> (coordinates.size())});
    return typeface->makeClone (args);
}

/** One run as the shaper handed it over, positions and clusters as written into its buffer. */
struct CollectedRun
{
    sk::SkFont font;
    uint8_t level = 0;
    sk::SkVector advance;
    size_t utf8Begin = 0, utf8End = 0;
    std::vector<sk::SkGlyphID> glyphs;
    std::vector<sk::SkPoint> positions;
    std::vector<uint32_t> clusters;
};

/** Records every call and the runs of the last line, in the order they came. */
class CollectingHandler final : public sk::SkShaper::RunHandler
{
public:
    std::vector<std::string> calls;
    std::vector<CollectedRun> runs;

    void beginLine() override
    {
        calls.push_back ("beginLine");
        runs.clear();
        pen = {};
    }
    void runInfo (const RunInfo&) override { calls.push_back ("runInfo"); }
    void commitRunInfo() override { calls.push_back ("commitRunInfo"); }
    Buffer runBuffer (const RunInfo& info) override
    {
        calls.push_back ("runBuffer");
        CollectedRun& run = runs.emplace_back();
        run.font = info.fFont;
        run.level = info.fBidiLevel;
        run.advance = info.fAdvance;
        run.utf8Begin = info.utf8Range.begin();
        run.utf8End = info.utf8Range.end();
        run.glyphs.resize (info.glyphCount);
        run.positions.resize (info.glyphCount);
        run.clusters.resize (info.glyphCount);
        return {run.glyphs.data(), run.positions.data(), nullptr, run.clusters.data(), pen};
    }
    void commitRunBuffer (const RunInfo& info) override
    {
        calls.push_back ("commitRunBuffer");
        pen += info.fAdvance;
    }
    void commitLine() override { calls.push_back ("commitLine"); }

    sk::SkPoint pen;
};

/** Shapes as the product's single-line texts do: BiDi level 254, default script 'Zyyy', the
    process's language, fallback through the system's font manager for "Times" bold. */
inline CollectingHandler shapeLine (const std::string& text, const sk::SkFont& font,
                                    const std::vector<sk::SkShaper::Feature>& features = {})
{
    CollectingHandler handler;
    const char* utf8 = text.c_str();
    const size_t bytes = text.size();
    auto bidi = sk::SkShaper::MakeBiDiRunIterator (utf8, bytes, 254);
    auto language = sk::SkShaper::MakeStdLanguageRunIterator (utf8, bytes);
    auto script = sk::SkShaper::MakeScriptRunIterator (utf8, bytes, tag ("Zyyy"));
    auto fonts = sk::SkShaper::MakeFontMgrRunIterator (utf8, bytes, font, sk::SkFontMgr::RefDefault(), "Times",
                                                       sk::SkFontStyle::Bold(), language.get());
    sk::SkShaper::Make()->shape (utf8, bytes, *fonts, *bidi, *script, *language, features.data(), features.size(), 5000,
                                 &handler);
    return handler;
}
/** One glyph of a reference shaping: its id and its position (pen plus offset) in pixels. */
struct ReferenceGlyph
{
    sk::SkGlyphID id;
    sk::SkPoint position;
};

/** HarfBuzz's own shaping of a whole text, set up without the adapter: the font's bytes,
    variations by tag, the given features, direction and script guessed from the text. */
inline std::vector<ReferenceGlyph>
harfBuzzShape (const std::string& fontBytes,
               const std::vector<sk::SkFontArguments::VariationPosition::Coordinate>& coordinates,
               const std::vector<hb_feature_t>& features, const std::string& text, float size)
{
    hb_blob_t* blob =
        hb_blob_create (fontBytes.data(), unsigned (fontBytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create (blob, 0);
    hb_font_t* font = hb_font_create (face);
    hb_font_set_scale (font, int (size * 65536.0), int (size * 65536.0));
    std::vector<hb_variation_t> variations;
    for (const auto& c : coordinates)
        variations.push_back ({c.axis, c.value});
    hb_font_set_variations (font, variations.data(), unsigned (variations.size()));
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8 (buffer, text.c_str(), int (text.size()), 0, -1);
    hb_buffer_guess_segment_properties (buffer);
    hb_shape (font, buffer, features.data(), unsigned (features.size()));
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos (buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions (buffer, &count);
    std::vector<ReferenceGlyph> glyphs;
    double x = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        glyphs.push_back ({sk::SkGlyphID (info[i].codepoint),
                           {float (x + pos[i].x_offset / 65536.0), float (-pos[i].y_offset / 65536.0)}});
        x += pos[i].x_advance / 65536.0;
    }
    hb_buffer_destroy (buffer);
    hb_font_destroy (font);
    hb_face_destroy (face);
    hb_blob_destroy (blob);
    return glyphs;
}
} // namespace corvane_ui_test
