/*
 * Resolves family names to typefaces for paragraph text, asking the application's asset manager
 * first and then the system's default manager. findTypefaces walks a family list through
 * matchTypeface, then tries the default family, then any system typeface. Its results are cached
 * per family list and style under one mutex. The defaultFallback overloads ask the default manager
 * for a typeface that holds one character, or a whole stretch, and return null while fallback is
 * disabled.
 */
#include "framework/ui/textlayout/FontCollection.h"

#include <algorithm>
#include <cctype>

namespace corvane::sk::textlayout
{
namespace
{
// Packs a style into one cache key: weight 400, width 5 and upright slant 0 give 40000 + 50 + 0 =
// 40050.
int styleKey (SkFontStyle s) { return s.weight() * 100 + s.width() * 10 + int (s.slant()); }

bool sameName (const std::string& a, const std::string& b)
{
    // Case-insensitive equality; the cast to unsigned char keeps std::tolower defined for bytes
    // above 127.
    return a.size() == b.size() && std::equal (a.begin(), a.end(), b.begin(),
                                               [] (char x, char y) {
                                                   return std::tolower (static_cast<unsigned char> (x)) ==
                                                          std::tolower (static_cast<unsigned char> (y));
                                               });
}
} // namespace

sk_sp<SkTypeface> FontCollection::matchTypeface (const std::string& family, SkFontStyle style, bool anySubstitute) const
{
    if (assetManager != nullptr)
        if (sk_sp<SkTypeface> found = assetManager->matchFamilyStyle (family.c_str(), style))
            return found;
    // The system's manager answers every name with its best match; a family it does not really
    // have must not hide the next family of the list, so only the default family takes a
    // substitute.
    if (defaultManager != nullptr)
        if (sk_sp<SkTypeface> found = defaultManager->matchFamilyStyle (family.c_str(), style))
            if (anySubstitute || sameName (found->getFamilyName(), family))
                return found;
    return nullptr;
}

std::vector<sk_sp<SkTypeface>> FontCollection::findTypefaces (const std::vector<std::string>& familyNames,
                                                              SkFontStyle style)
{
    // The line feeds keep lists apart as keys: {"ab"} gives "ab\n" while {"a", "b"} gives
    // "a\nb\n".
    std::string key;
    for (const auto& family : familyNames)
        key += family + '\n';
    // The lock is held through matching as well, so the managers are queried one thread at a time,
    // and empty results are cached too.
    std::lock_guard<std::mutex> guard (lock);
    const auto cacheKey = std::make_pair (key, styleKey (style));
    if (auto found = typefaceCache.find (cacheKey); found != typefaceCache.end())
        return found->second;

    std::vector<sk_sp<SkTypeface>> typefaces;
    for (const auto& family : familyNames)
        if (sk_sp<SkTypeface> match = matchTypeface (family, style, false))
            typefaces.push_back (std::move (match));
    if (typefaces.empty())
        if (sk_sp<SkTypeface> match = matchTypeface (defaultFamily, style, true))
            typefaces.push_back (std::move (match));
    // Last resort: the default manager's own typeface for the style, with no family named.
    if (typefaces.empty() && defaultManager != nullptr)
        if (sk_sp<SkTypeface> any = defaultManager->legacyMakeTypeface (nullptr, style))
            typefaces.push_back (std::move (any));
    typefaceCache.emplace (cacheKey, typefaces);
    return typefaces;
}

sk_sp<SkTypeface> FontCollection::defaultFallback (SkUnichar unichar, SkFontStyle style, const std::string& locale)
{
    if (!fallbackEnabled || defaultManager == nullptr)
        return nullptr;
    const char* language = locale.c_str();
    // The language list holds the locale only when it is non-empty; an empty locale passes a count
    // of zero.
    return defaultManager->matchFamilyStyleCharacter (nullptr, style, &language, locale.empty() ? 0 : 1, unichar);
}

sk_sp<SkTypeface> FontCollection::defaultFallback (SkUnichar unichar, const std::vector<SkUnichar>& stretch,
                                                   SkFontStyle style, const std::string& locale)
{
    if (!fallbackEnabled || defaultManager == nullptr)
        return nullptr;
    const char* language = locale.c_str();
    return defaultManager->matchFamilyStyleStretch (nullptr, style, &language, locale.empty() ? 0 : 1, unichar,
                                                    stretch);
}
} // namespace corvane::sk::textlayout
