#pragma once

// Skia-like paragraph module over the text adapter: where paragraphs find their typefaces.

#include "framework/ui/canvas/fonts/SkFontMgr.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace corvane::sk::textlayout
{
/** The font managers a paragraph asks, in order: the asset manager (typefaces the application
    registers), then the default manager (the system's). Results are cached per family list and
    style. Set the managers before the collection is shared; the queries may then come from any
    thread. */
class FontCollection final : public SkRefCnt
{
public:
    void setAssetFontManager (sk_sp<SkFontMgr> manager) { assetManager = std::move (manager); }
    /** The system's manager, asked for families the asset manager does not have and for
        per-character fallback. */
    void setDefaultFontManager (sk_sp<SkFontMgr> manager) { defaultManager = std::move (manager); }
    void setDefaultFontManager (sk_sp<SkFontMgr> manager, const std::string& defaultFamilyName)
    {
        defaultManager = std::move (manager);
        defaultFamily = defaultFamilyName;
    }
    sk_sp<SkFontMgr> getFallbackManager() const { return defaultManager; }

    void enableFontFallback() { fallbackEnabled = true; }
    void disableFontFallback() { fallbackEnabled = false; }
    bool fontFallbackEnabled() const { return fallbackEnabled; }

    /** For each family, the asset manager's typeface, else the system's typeface of exactly that
        family; when no family gives one, the default family's typeface (the system's best match
        for it). */
    std::vector<sk_sp<SkTypeface>> findTypefaces (const std::vector<std::string>& familyNames, SkFontStyle style);
    /** A typeface of the default manager that maps `unichar`; null when fallback is disabled or
        no font has it. */
    sk_sp<SkTypeface> defaultFallback (SkUnichar unichar, SkFontStyle style, const std::string& locale);
    /** The same for `unichar` as one of a stretch that needs a fallback font together
        (SkFontMgr::matchFamilyStyleStretch). */
    sk_sp<SkTypeface> defaultFallback (SkUnichar unichar, const std::vector<SkUnichar>& stretch, SkFontStyle style,
                                       const std::string& locale);

private:
    sk_sp<SkTypeface> matchTypeface (const std::string& family, SkFontStyle style, bool anySubstitute) const;

    sk_sp<SkFontMgr> assetManager;
    sk_sp<SkFontMgr> defaultManager;
    std::string defaultFamily = "sans-serif";
    bool fallbackEnabled = true;

    std::mutex lock;
    std::map<std::pair<std::string, int>, std::vector<sk_sp<SkTypeface>>> typefaceCache;
};
} // namespace corvane::sk::textlayout
