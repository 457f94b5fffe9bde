/*
 * Finds and opens system fonts through fontconfig for the process-wide font manager. A request of
 * family, style and optionally one character is turned into a fontconfig pattern. fontconfig sorts
 * the installed fonts against it, and the first suitable file and face index is opened as an
 * SkTypeface, cached per file and index. Both query methods hold one mutex for the whole lookup.
 * legacyMakeTypeface falls back to a default sans-serif typeface, looked up once, when nothing
 * matches.
 */
#include "framework/ui/canvas/fonts/SkFontMgr.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace corvane::sk
{
namespace
{
int fontconfigWidth (int width)
{
    // Indexed by width class minus one: entry 0 is class 1 (ultra-condensed) and entry 8 is class
    // 9 (ultra-expanded).
    static constexpr int widths[] = {FC_WIDTH_ULTRACONDENSED, FC_WIDTH_EXTRACONDENSED, FC_WIDTH_CONDENSED,
                                     FC_WIDTH_SEMICONDENSED,  FC_WIDTH_NORMAL,         FC_WIDTH_SEMIEXPANDED,
                                     FC_WIDTH_EXPANDED,       FC_WIDTH_EXTRAEXPANDED,  FC_WIDTH_ULTRAEXPANDED};
    // Out-of-range classes are clamped, so 0 maps to ultra-condensed and 12 to ultra-expanded.
    return widths[std::clamp (width, 1, 9) - 1];
}

/** The system's fonts through fontconfig. fontconfig's configuration is not safe to use from
    several threads at once, so every query holds the manager's lock; typefaces already made for a
    file are reused, so a fallback asked for every shaping call opens its file only once. */
class FontconfigFontMgr final : public SkFontMgr
{
public:
    // The configuration and font list are loaded once for this manager and freed with it.
    FontconfigFontMgr() : config (FcInitLoadConfigAndFonts()) {}
    ~FontconfigFontMgr() override { FcConfigDestroy (config); }

    sk_sp<SkTypeface> matchFamilyStyle (const char familyName[], const SkFontStyle& style) const override
    {
        std::lock_guard<std::mutex> guard (lock);
        FcPattern* pattern = makePattern (familyName, style);
        sk_sp<SkTypeface> found = bestMatch (pattern, -1);
        FcPatternDestroy (pattern);
        return found;
    }

    sk_sp<SkTypeface> matchFamilyStyleCharacter (const char familyName[], const SkFontStyle& style, const char* bcp47[],
                                                 int bcp47Count, SkUnichar character) const override
    {
        std::lock_guard<std::mutex> guard (lock);
        FcPattern* pattern = makePattern (familyName, style);
        FcCharSet* charset = FcCharSetCreate();
        // The character in the pattern makes fontconfig rank fonts that cover it higher. bestMatch
        // still checks each candidate, since ranking alone does not exclude fonts without it.
        FcCharSetAddChar (charset, static_cast<FcChar32> (character));
        FcPatternAddCharSet (pattern, FC_CHARSET, charset);
        // The pattern keeps its own copy of the charset, so this one can be released at once.
        FcCharSetDestroy (charset);
        // The most specific language is the last one given, as in Skia.
        if (bcp47Count > 0 && bcp47 != nullptr && bcp47[bcp47Count - 1] != nullptr)
            FcPatternAddString (pattern, FC_LANG, reinterpret_cast<const FcChar8*> (bcp47[bcp47Count - 1]));
        sk_sp<SkTypeface> found = bestMatch (pattern, character);
        FcPatternDestroy (pattern);
        return found;
    }

private:
    static FcPattern* makePattern (const char familyName[], const SkFontStyle& style)
    {
        FcPattern* pattern = FcPatternCreate();
        // A null or empty family adds no family element, leaving the choice to fontconfig's
        // default substitutions; sans-serif is usual there.
        if (familyName != nullptr && familyName[0] != '\0')
            FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> (familyName));
        // OpenType weights are converted to fontconfig's scale, for example 400 to
        // FC_WEIGHT_REGULAR.
        FcPatternAddInteger (pattern, FC_WEIGHT, FcWeightFromOpenType (style.weight()));
        FcPatternAddInteger (pattern, FC_WIDTH, fontconfigWidth (style.width()));
        FcPatternAddInteger (pattern, FC_SLANT,
                             style.slant() == SkFontStyle::kUpright_Slant  ? FC_SLANT_ROMAN
                             : style.slant() == SkFontStyle::kItalic_Slant ? FC_SLANT_ITALIC
                                                                           : FC_SLANT_OBLIQUE);
        // Restricting to scalable fonts keeps bitmap-only fonts out of the results, since outlines
        // are needed.
        FcPatternAddBool (pattern, FC_SCALABLE, FcTrue);
        return pattern;
    }

    // The best font for the pattern; with a character, the best one whose typeface maps it.
    sk_sp<SkTypeface> bestMatch (FcPattern* pattern, SkUnichar character) const
    {
        // Configuration and default substitution must run before sorting, or aliases such as
        // "sans-serif" and the default values would not take part in the match.
        FcConfigSubstitute (config, pattern, FcMatchPattern);
        FcDefaultSubstitute (pattern);
        FcResult result = FcResultNoMatch;
        // With trim off, every installed font is returned in order of preference, so the loop can
        // go past fonts that lack the character.
        FcFontSet* sorted = FcFontSort (config, pattern, FcFalse, nullptr, &result);
        sk_sp<SkTypeface> found;
        for (int i = 0; sorted != nullptr && i < sorted->nfont && found == nullptr; ++i)
        {
            FcPattern* font = sorted->fonts[i];
            // matchFamilyStyle passes -1, which skips all coverage checks and takes the first font
            // that opens.
            if (character >= 0)
            {
                FcCharSet* chars = nullptr;
                if (FcPatternGetCharSet (font, FC_CHARSET, 0, &chars) != FcResultMatch ||
                    !FcCharSetHasChar (chars, static_cast<FcChar32> (character)))
                    continue;
            }
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString (font, FC_FILE, 0, &file) != FcResultMatch)
                continue;
            // A missing FC_INDEX leaves index at 0, the first face of the file.
            FcPatternGetInteger (font, FC_INDEX, 0, &index);
            // Only the low 16 bits, the face within a collection file, are kept. fontconfig stores
            // named-instance numbers above them.
            sk_sp<SkTypeface> typeface = typefaceFor (reinterpret_cast<const char*> (file), index & 0xffff);
            // The typeface's own character map must also give a glyph other than 0. A font whose
            // file cannot be opened is passed over for the next one.
            if (typeface != nullptr && (character < 0 || typeface->unicharToGlyph (character) != 0))
                found = typeface;
        }
        if (sorted != nullptr)
            FcFontSetDestroy (sorted);
        return found;
    }

    sk_sp<SkTypeface> typefaceFor (const std::string& file, int index) const
    {
        // Typefaces are keyed by file path and face index. Callers already hold the lock, which
        // also guards this mutable map.
        auto key = std::make_pair (file, index);
        if (auto known = typefaces.find (key); known != typefaces.end())
            return known->second;
        sk_sp<SkTypeface> made = SkTypeface::MakeFromFile (file.c_str(), index);
        // Null results are stored too, so a file that failed to open is not tried again on later
        // queries.
        typefaces.emplace (std::move (key), made);
        return made;
    }

    FcConfig* config;
    mutable std::mutex lock;
    mutable std::map<std::pair<std::string, int>, sk_sp<SkTypeface>> typefaces;
};
} // namespace

sk_sp<SkFontMgr> SkFontMgr::RefDefault()
{
    // Made once, on the first call; every caller shares the same manager.
    static const sk_sp<SkFontMgr> manager (new FontconfigFontMgr());
    return manager;
}

sk_sp<SkTypeface> SkFontMgr::matchFamilyStyleStretch (const char familyName[], const SkFontStyle& style,
                                                      const char* bcp47[], int bcp47Count, SkUnichar character,
                                                      const std::vector<SkUnichar>&) const
{
    // The stretch is ignored: the system manager answers each character on its own.
    return matchFamilyStyleCharacter (familyName, style, bcp47, bcp47Count, character);
}

sk_sp<SkTypeface> SkFontMgr::legacyMakeTypeface (const char familyName[], SkFontStyle style) const
{
    // Fonts without a typeface ask for the default on every call: it is looked up once.
    static const sk_sp<SkTypeface> systemDefault = RefDefault()->matchFamilyStyle ("sans-serif", SkFontStyle());
    // Only a null family with exactly the default style takes this shortcut. An empty family
    // string still goes through matchFamilyStyle.
    if (familyName == nullptr && style == SkFontStyle())
        return systemDefault;
    // matchFamilyStyle returns null only when fontconfig yields no font that opens; the default
    // then stands in.
    if (sk_sp<SkTypeface> found = matchFamilyStyle (familyName, style))
        return found;
    return systemDefault;
}
} // namespace corvane::sk
