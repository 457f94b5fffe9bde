#pragma once

#include "framework/ui/canvas/fonts/SkFont.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace juce
{
/** A text style as painters pass it around: a font id of the editor's 14 typefaces, the Skia font
    made for it, size, colours, alignment and outline.

    Font ids: 0, 1, 2 and 7 to 11 are instances of the installed text variable font (".textv.1")
    at fixed weight, width and slant; 3, 4 and 5 share the embedded numbers-and-symbols font (5
    shapes with narrow digits, 4 with tabular ones); 6 is the embedded plugin symbols font, 12 the
    embedded custom font and 13 the installed second variable font (".text2v.1"), unvaried. Any
    other id takes the id 0 typeface but keeps its own value.

    Typefaces are made once per source on first use and kept for the life of the process; a
    `KVXFont` is a cheap value that shares them. Any thread; one value is not changed on one thread
    while another reads it (painters receive copies).
*/
class KVXFont
{
public:
    using Coordinate = corvane::sk::SkFontArguments::VariationPosition::Coordinate;

    /** Number of font ids. */
    static constexpr int numFontIds = 14;

    /** The family name of each font id, in id order ("KVXTextRegular" .. "KVXTextVariable"), under
        which the paragraph font collection registers the typefaces. */
    static const std::array<const char*, numFontIds>& familyNames();

    /** The font of `fontId` at `size` points. Axes with a tag the id's typeface has replace its
        design coordinates; axes with an empty (0) or unknown tag are ignored, and without any
        other axis the cached typeface is used as it is. Alignment: 0 left, 1 centre, 2 right. An
        outline width of 0 draws no outline (0xFF111111 is the customary outline colour then). */
    KVXFont (int fontId, uint32 textColour, int alignment, uint32 outlineColour, int outlineWidth, float size,
             const std::vector<Coordinate>& axes = {});

    /** The cached typeface of a font id, made on first use; null when its source could not be
        loaded (a missing installed font), which Skia then draws with its default typeface. */
    static corvane::sk::sk_sp<corvane::sk::SkTypeface> getTypeface (int fontId);

    int fontId;               /**< The id given, also when it is outside 0 to 13. */
    corvane::sk::SkFont font; /**< Subpixel anti-aliased, unhinted, subpixel positioned. */
    float size;               /**< Points. */
    uint32 textColour;        /**< ARGB. */
    int alignment;            /**< 0 left, 1 centre, 2 right. */
    uint32 outlineColour;     /**< ARGB. */
    int outlineWidth;         /**< 0: no outline. */
};

/** The installed text variable font at (weight, width, slant) design coordinates; null when the
    file is not installed or cannot be read. Any thread; each call opens the file. */
corvane::sk::sk_sp<corvane::sk::SkTypeface> makeVariableTypeface (float weight, float width, float slant);

/** A typeface of a copy of font bytes (face 0); null when they are no font. Any thread. */
corvane::sk::sk_sp<corvane::sk::SkTypeface> makeTypefaceFromData (const void* data, size_t size);
} // namespace juce
