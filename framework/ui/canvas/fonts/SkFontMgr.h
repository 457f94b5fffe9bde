#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): font managers.

#include "framework/ui/canvas/fonts/SkTypeface.h"

#include <vector>

namespace corvane::sk
{
/** Finds typefaces by family and style, and makes them from files and bytes. The system's manager
    (RefDefault) asks fontconfig; other managers (a paragraph's typeface provider) hold their own.
    Every member may be called from any thread. */
class SkFontMgr : public SkRefCnt
{
public:
    /** The system's font manager over fontconfig, made once per process. */
    static sk_sp<SkFontMgr> RefDefault();

    /** The typeface of `familyName` closest to `style`; null when the manager has no such family.
        The system's manager takes fontconfig's best match, so a family it does not have ("Times"
        without Times installed) resolves to the configured substitute (a serif such as DejaVu
        Serif or Liberation Serif), and a null family to the default sans-serif. */
    virtual sk_sp<SkTypeface> matchFamilyStyle (const char familyName[], const SkFontStyle& style) const = 0;

    /** A typeface that maps `character`, preferring `familyName` and `style` and the first of the
        BCP 47 languages that fits; null when no font of the manager has the character. */
    virtual sk_sp<SkTypeface> matchFamilyStyleCharacter (const char familyName[], const SkFontStyle& style,
                                                         const char* bcp47[], int bcp47Count,
                                                         SkUnichar character) const = 0;

    /** A typeface for `character` as one of `stretch`: the characters of a stretch of text that
        need a fallback font together (fallbackStretch, SkShaper.h). A manager that holds fonts
        of a few characters answers with one of them only where it draws the whole stretch, so
        that no word is split between two fonts. By default the match of `character` alone. */
    virtual sk_sp<SkTypeface> matchFamilyStyleStretch (const char familyName[], const SkFontStyle& style,
                                                       const char* bcp47[], int bcp47Count, SkUnichar character,
                                                       const std::vector<SkUnichar>& stretch) const;

    /** Like matchFamilyStyle, and the system's default typeface when nothing matches. */
    sk_sp<SkTypeface> legacyMakeTypeface (const char familyName[], SkFontStyle style) const;

    sk_sp<SkTypeface> makeFromData (sk_sp<SkData> data, int index = 0) const
    {
        return SkTypeface::MakeFromData (std::move (data), index);
    }
    sk_sp<SkTypeface> makeFromFile (const char path[], int index = 0) const
    {
        return SkTypeface::MakeFromFile (path, index);
    }
};
} // namespace corvane::sk
