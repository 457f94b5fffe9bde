/*
 * Keeps typefaces registered under family names in a mutex-guarded map, and matches a family by
 * exact name to the typeface whose style is nearest. Registering without an alias uses the
 * typeface's own family name and passes it to the alias overload, which appends to that family's
 * list.
 */
#include "framework/ui/textlayout/TypefaceFontProvider.h"

#include <cstdlib>

namespace corvane::sk::textlayout
{
size_t TypefaceFontProvider::registerTypeface (sk_sp<SkTypeface> typeface)
{
    if (typeface == nullptr)
        return 0;
    // The name is read into a local first because the typeface is moved into the call on the next
    // line.
    const std::string family = typeface->getFamilyName();
    return registerTypeface (std::move (typeface), family);
}

size_t TypefaceFontProvider::registerTypeface (sk_sp<SkTypeface> typeface, const std::string& alias)
{
    if (typeface == nullptr)
        return 0;
    std::lock_guard<std::mutex> guard (lock);
    auto& list = families[alias];
    list.push_back (std::move (typeface));
    // Nothing is deduplicated, so registering the same typeface twice lists it twice and counts
    // both.
    return list.size();
}

sk_sp<SkTypeface> TypefaceFontProvider::matchFamilyStyle (const char familyName[], const SkFontStyle& style) const
{
    if (familyName == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> guard (lock);
    const auto found = families.find (familyName);
    if (found == families.end() || found->second.empty())
        return nullptr;
    const auto distance = [&style] (const SkFontStyle& s)
    {
        // A slant mismatch (100000) outweighs any weight or width gap. For example, weight 400
        // against 700 adds 3000 and width 5 against 3 adds 2. On a tie the earlier registered
        // typeface stays, because the test is strict.
        return (s.slant() != style.slant() ? 100000 : 0) + std::abs (s.weight() - style.weight()) * 10 +
               std::abs (s.width() - style.width());
    };
    sk_sp<SkTypeface> best;
    for (const auto& typeface : found->second)
        if (best == nullptr || distance (typeface->fontStyle()) < distance (best->fontStyle()))
            best = typeface;
    return best;
}

sk_sp<SkTypeface> TypefaceFontProvider::matchFamilyStyleCharacter (const char[], const SkFontStyle&, const char*[], int,
                                                                   SkUnichar) const
{
    return nullptr;
}
} // namespace corvane::sk::textlayout
