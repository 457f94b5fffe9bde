/*
 * Makes KVXFont values and the typeface cached for each font id. getTypeface maps an id to one of
 * three kinds of source: a fixed-axis instance of the installed text variable font, an embedded
 * font from KVResources, or the second installed font. Each source is held in a function-local
 * static, so it is loaded once. makeVariableTypeface opens the installed file through
 * typefaceFromFile and pins it with cloneAt. The constructor takes the id's typeface, re-clones it
 * at the caller's axes that knownAxes keeps, and sets the SkFont rendering options.
 */
#include "framework/ui/text/fonts/KVXFont.h"

#include "framework/ui/text/drawings/KVResources.h"
#include "framework/ui/text/fonts/KVXInstalledFiles.h"
#include "product/parameters/QNT0007Constants.h"

#include <algorithm>

namespace juce
{
namespace sk = corvane::sk;

namespace
{
// These are the OpenType variation axis tags for weight, width and slant.
constexpr sk::SkFourByteTag wghtTag = sk::SkSetFourByteTag ('w', 'g', 'h', 't');
constexpr sk::SkFourByteTag wdthTag = sk::SkSetFourByteTag ('w', 'd', 't', 'h');
constexpr sk::SkFourByteTag slntTag = sk::SkSetFourByteTag ('s', 'l', 'n', 't');

sk::sk_sp<sk::SkTypeface> typefaceFromFile (const std::string& tablePath)
{
    // The table path is resolved by KVXInstalledFiles. A path that is not found yields null, and
    // the file is opened as face 0.
    const auto file = KVXInstalledFiles::find (tablePath);

    if (file == File())
        return nullptr;

    return sk::SkTypeface::MakeFromFile (file.getFullPathName().toRawUTF8(), 0);
}

sk::sk_sp<sk::SkTypeface> cloneAt (const sk::sk_sp<sk::SkTypeface>& typeface,
                                   const std::vector<KVXFont::Coordinate>& coordinates)
{
    // Callers pass a non-null typeface: both the constructor and makeVariableTypeface check first.
    sk::SkFontArguments args;
    args.setCollectionIndex (0);
    args.setVariationDesignPosition ({coordinates.data(), static_cast<int> (coordinates.size())});
    return typeface->makeClone (args);
}

// The axes of `axes` that the typeface has. A clone made for no real axis would be a second
// typeface with a new id at the same coordinates, which defeats every per-typeface cache.
std::vector<KVXFont::Coordinate> knownAxes (const sk::SkTypeface& typeface,
                                            const std::vector<KVXFont::Coordinate>& axes)
{
    // The first call, with no buffer, only returns the axis count. A count of 0 or below, as for a
    // non-variable face, keeps no axes. For example, with face axes wght, wdth and slnt, a request
    // of {wght 700, an unknown tag, tag 0} keeps only wght.
    const int count = typeface.getVariationDesignPosition (nullptr, 0);

    if (count <= 0)
        return {};

    std::vector<KVXFont::Coordinate> faceAxes (static_cast<size_t> (count));
    typeface.getVariationDesignPosition (faceAxes.data(), count);

    std::vector<KVXFont::Coordinate> known;

    for (const auto& axis : axes)
        if (axis.axis != 0 &&
            std::any_of (faceAxes.begin(), faceAxes.end(), [&] (const auto& a) { return a.axis == axis.axis; }))
            known.push_back (axis);

    return known;
}

sk::sk_sp<sk::SkTypeface> numbersTypeface()
{
    // Ids 3, 4 and 5 all return this one typeface.
    static const auto typeface =
        makeTypefaceFromData (KVResources::QntNumbersCompressed_ttf, KVResources::QntNumbersCompressed_ttfSize);
    return typeface;
}

template <int weight, int width, int slant> sk::sk_sp<sk::SkTypeface> variableTypeface()
{
    // One static per instance: each id's instance is made once, on first use, thread-safely.
    static const auto typeface = makeVariableTypeface (weight, width, slant);
    return typeface;
}
} // namespace

const std::array<const char*, KVXFont::numFontIds>& KVXFont::familyNames()
{
    // The index is the font id, so names[6] is "KVXPluginSymbols" for id 6. The order must follow
    // getTypeface's switch.
    static const std::array<const char*, numFontIds> names{
        "KVXTextRegular",      "KVXTextItalic",    "KVXTextBold",       "KVXSymbols",         "KVXNumbers",
        "KVXNumbersNarrow",    "KVXPluginSymbols", "KVXTextBoldNarrow", "KVXTextBoldNumbers", "KVXTextNarrowest",
        "KVXTextTableNumbers", "KVXSwissNumbers",  "KVXCustomEmbed",    "KVXTextVariable",
    };
    return names;
}

KVXFont::KVXFont (int fontIdToUse, uint32 textColourToUse, int alignmentToUse, uint32 outlineColourToUse,
                  int outlineWidthToUse, float sizeToUse, const std::vector<Coordinate>& axes)
    : fontId (fontIdToUse), size (sizeToUse), textColour (textColourToUse), alignment (alignmentToUse),
      outlineColour (outlineColourToUse), outlineWidth (outlineWidthToUse)
{
    // A null typeface, from a missing installed file, skips the axis step and goes into SkFont as
    // null.
    auto typeface = getTypeface (fontId);

    if (typeface != nullptr && !axes.empty())
        if (const auto known = knownAxes (*typeface, axes); !known.empty())
            typeface = cloneAt (typeface, known);

    font = sk::SkFont (std::move (typeface), size);
    // Subpixel anti-aliasing, no hinting and subpixel positioning are set on every font.
    font.setEdging (sk::SkFont::Edging::kSubpixelAntiAlias);
    font.setHinting (sk::SkFontHinting::kNone);
    font.setSubpixel (true);
}

sk::sk_sp<sk::SkTypeface> KVXFont::getTypeface (int id)
{
    // The template arguments are weight, width and slant. For example, id 2 is 800, 100 and 0. Id
    // 0 and any unknown id share the default instance.
    switch (id)
    {
        case 1:
            return variableTypeface<500, 90, -10>();
        case 2:
            return variableTypeface<800, 100, 0>();
        case 3:
        case 4:
        case 5:
            return numbersTypeface();
        case 6:
        {
            static const auto typeface =
                makeTypefaceFromData (KVResources::PluginSymbols_otf, KVResources::PluginSymbols_otfSize);
            return typeface;
        }
        case 7:
            return variableTypeface<800, 60, 0>();
        case 8:
            return variableTypeface<800, 50, 0>();
        case 9:
            return variableTypeface<500, 50, -10>();
        case 10:
            return variableTypeface<550, 80, 0>();
        case 11:
            return variableTypeface<700, 50, 0>();
        case 12:
        {
            static const auto typeface =
                makeTypefaceFromData (KVResources::CustomEmbedFont_ttf, KVResources::CustomEmbedFont_ttfSize);
            return typeface;
        }
        case 13:
        {
            // The second installed font is used at its default design position, without any clone.
            static const auto typeface = typefaceFromFile (QNT0007Constants::secondTextFontFile());
            return typeface;
        }
        default:
            return variableTypeface<600, 90, 0>();
    }
}

sk::sk_sp<sk::SkTypeface> makeVariableTypeface (float weight, float width, float slant)
{
    const auto typeface = typefaceFromFile (QNT0007Constants::textFontFile());

    if (typeface == nullptr)
        return nullptr;

    // All three axes are set together on a new clone, on each call.
    return cloneAt (typeface, {{wghtTag, weight}, {wdthTag, width}, {slntTag, slant}});
}

sk::sk_sp<sk::SkTypeface> makeTypefaceFromData (const void* data, size_t size)
{
    // MakeWithCopy gives the typeface its own copy of the bytes, read as face 0.
    return sk::SkTypeface::MakeFromData (sk::SkData::MakeWithCopy (data, size), 0);
}
} // namespace juce
