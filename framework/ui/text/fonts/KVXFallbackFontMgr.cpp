/*
 * Supplies a font manager that asks the bundled fallback typefaces before the system's default
 * manager when a character needs a font. shared builds one instance per process, resolving
 * fallbackFontFiles through KVXInstalledFiles and skipping any file that is not found or not
 * readable. The character-matching overrides try the fallbacks in list order and then delegate to
 * the system manager, while family matching goes straight to the system manager. The fallback list
 * never changes after construction, so lookups need no locking.
 */
#include "framework/ui/text/fonts/KVXFallbackFontMgr.h"

#include "framework/ui/text/fonts/KVXInstalledFiles.h"

#include <algorithm>

namespace juce
{
namespace sk = corvane::sk;

const std::array<const char*, 2>& KVXFallbackFontMgr::fallbackFontFiles()
{
    // This order is the order in which the fallbacks are asked.
    static const std::array<const char*, 2> files{
        "/Library/Application Support/Quintrel/.assets/NativeNamesCJK.otf",
        "/Library/Application Support/Quintrel/.assets/NativeNamesArabic.ttf",
    };
    return files;
}

sk::sk_sp<sk::SkFontMgr> KVXFallbackFontMgr::shared()
{
    // The function-local static is initialised once and thread-safely. It is never rebuilt, so a
    // font installed later is only found in a new process.
    static const sk::sk_sp<sk::SkFontMgr> manager = []
    {
        std::vector<sk::sk_sp<sk::SkTypeface>> found;

        for (const auto* tablePath : fallbackFontFiles())
            if (const auto file = KVXInstalledFiles::find (tablePath); file != File())
                if (auto typeface = sk::SkTypeface::MakeFromFile (file.getFullPathName().toRawUTF8(), 0))
                    found.push_back (std::move (typeface));

        // The manager may hold zero, one or two fallbacks.
        return sk::sk_sp<sk::SkFontMgr> (new KVXFallbackFontMgr (std::move (found), sk::SkFontMgr::RefDefault()));
    }();
    return manager;
}

KVXFallbackFontMgr::KVXFallbackFontMgr (std::vector<sk::sk_sp<sk::SkTypeface>> fallbacksToUse,
                                        sk::sk_sp<sk::SkFontMgr> systemToUse)
    : fallbacks (std::move (fallbacksToUse)), system (std::move (systemToUse))
{
    // The check only runs in debug builds.
    jassert (system != nullptr);
}

sk::sk_sp<sk::SkTypeface> KVXFallbackFontMgr::matchFamilyStyle (const char familyName[],
                                                                const sk::SkFontStyle& style) const
{
    return system->matchFamilyStyle (familyName, style);
}

sk::sk_sp<sk::SkTypeface> KVXFallbackFontMgr::matchFamilyStyleCharacter (const char familyName[],
                                                                         const sk::SkFontStyle& style,
                                                                         const char* bcp47[], int bcp47Count,
                                                                         sk::SkUnichar character) const
{
    // unicharToGlyph returns glyph 0 for a character the font does not map.
    for (const auto& typeface : fallbacks)
        if (typeface->unicharToGlyph (character) != 0)
            return typeface;

    return system->matchFamilyStyleCharacter (familyName, style, bcp47, bcp47Count, character);
}

sk::sk_sp<sk::SkTypeface> KVXFallbackFontMgr::matchFamilyStyleStretch (const char familyName[],
                                                                       const sk::SkFontStyle& style,
                                                                       const char* bcp47[], int bcp47Count,
                                                                       sk::SkUnichar character,
                                                                       const std::vector<sk::SkUnichar>& stretch) const
{
    // The character alone is not enough here. For example, a fallback that lacks the Latin letters
    // of a mixed stretch is passed over, and the system manager is asked instead.
    const auto maps = [] (const sk::SkTypeface& typeface, sk::SkUnichar c) { return typeface.unicharToGlyph (c) != 0; };

    for (const auto& typeface : fallbacks)
        if (maps (*typeface, character) &&
            std::all_of (stretch.begin(), stretch.end(), [&] (sk::SkUnichar c) { return maps (*typeface, c); }))
            return typeface;

    if (auto found = system->matchFamilyStyleCharacter (familyName, style, bcp47, bcp47Count, character))
        return found;

    // No font of the system has it: the glyphs the fallback fonts have beat missing-glyph boxes.
    for (const auto& typeface : fallbacks)
        if (maps (*typeface, character))
            return typeface;

    return nullptr;
}
} // namespace juce
