#pragma once

#include "framework/ui/canvas/fonts/SkFontMgr.h"

#include <array>
#include <vector>

namespace juce
{
/** The font manager that texts and paragraphs fall back through: the system's manager
    (fontconfig) with the plug-in's own fallback fonts asked first for a character that no
    requested font has.

    The fallback fonts carry the language menu's Korean, Japanese, Chinese and Arabic names, which
    the text font cannot draw; asking them before fontconfig makes the names show on machines
    without any such font, and the same on every machine. They hold only those names' characters:
    for a stretch of text (a preset name, typed text) they draw only in part, the system's font
    draws the whole stretch, so that a word never mixes the two and Arabic letters keep their
    joined forms. Family and style matching is the system's alone.

    Any thread: the fallback typefaces are fixed at construction, the system's manager is safe
    from any thread.
*/
class KVXFallbackFontMgr final : public corvane::sk::SkFontMgr
{
public:
    /** The fallback fonts' places as the product tables would give them (below
        KVXInstalledFiles::macFolder), in the order they are asked. */
    static const std::array<const char*, 2>& fallbackFontFiles();

    /** The process's manager: the fallback fonts that KVXInstalledFiles finds (one missing or
        unreadable is left out) in front of `SkFontMgr::RefDefault`. Made on first use. */
    static corvane::sk::sk_sp<corvane::sk::SkFontMgr> shared();

    /** A manager asking `fallbacks` in order, then `system` (which must not be null). */
    KVXFallbackFontMgr (std::vector<corvane::sk::sk_sp<corvane::sk::SkTypeface>> fallbacks,
                        corvane::sk::sk_sp<corvane::sk::SkFontMgr> system);

    /** The system's match. */
    corvane::sk::sk_sp<corvane::sk::SkTypeface> matchFamilyStyle (const char familyName[],
                                                                  const corvane::sk::SkFontStyle& style) const override;

    /** The first fallback font that maps `character`, else the system's match. */
    corvane::sk::sk_sp<corvane::sk::SkTypeface>
    matchFamilyStyleCharacter (const char familyName[], const corvane::sk::SkFontStyle& style, const char* bcp47[],
                               int bcp47Count, corvane::sk::SkUnichar character) const override;

    /** The first fallback font that maps `character` and every character of `stretch`, else the
        system's match for `character`, else the first fallback font that maps it. */
    corvane::sk::sk_sp<corvane::sk::SkTypeface>
    matchFamilyStyleStretch (const char familyName[], const corvane::sk::SkFontStyle& style, const char* bcp47[],
                             int bcp47Count, corvane::sk::SkUnichar character,
                             const std::vector<corvane::sk::SkUnichar>& stretch) const override;

    /** The fallback typefaces, in the order they are asked. */
    const std::vector<corvane::sk::sk_sp<corvane::sk::SkTypeface>>& getFallbacks() const noexcept { return fallbacks; }

private:
    std::vector<corvane::sk::sk_sp<corvane::sk::SkTypeface>> fallbacks;
    corvane::sk::sk_sp<corvane::sk::SkFontMgr> system;
};
} // namespace juce
