#pragma once

// Skia-like paragraph module over the text adapter: a font manager of registered typefaces.

#include "framework/ui/canvas/fonts/SkFontMgr.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace corvane::sk::textlayout
{
/** A font manager holding only the typefaces registered with it, each under a family name; it
    finds a family by its exact name and never falls back per character. Any thread. */
class TypefaceFontProvider final : public SkFontMgr
{
public:
    /** Registers `typeface` under its own family name; returns the number of typefaces of that
        family. Null typefaces are ignored (0). */
    size_t registerTypeface (sk_sp<SkTypeface> typeface);
    /** Registers `typeface` under `alias`. */
    size_t registerTypeface (sk_sp<SkTypeface> typeface, const std::string& alias);

    /** The registered typeface of the family whose style is closest (slant first, then weight,
        then width); null for an unknown family. */
    sk_sp<SkTypeface> matchFamilyStyle (const char familyName[], const SkFontStyle& style) const override;
    /** Always null, as in Skia: per-character fallback is the system manager's job. */
    sk_sp<SkTypeface> matchFamilyStyleCharacter (const char familyName[], const SkFontStyle& style, const char* bcp47[],
                                                 int bcp47Count, SkUnichar character) const override;

private:
    mutable std::mutex lock;
    std::map<std::string, std::vector<sk_sp<SkTypeface>>> families;
};
} // namespace corvane::sk::textlayout
