#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): arguments for making a typeface instance.

#include "framework/ui/canvas/surface/SkTypes.h"

namespace corvane::sk
{
/** A four-character OpenType tag ('wght', 'tnum', 'Zyyy') packed big-endian. */
using SkFourByteTag = uint32_t;

constexpr SkFourByteTag SkSetFourByteTag (char a, char b, char c, char d)
{
    return (uint32_t (uint8_t (a)) << 24) | (uint32_t (uint8_t (b)) << 16) | (uint32_t (uint8_t (c)) << 8) |
           uint32_t (uint8_t (d));
}

/** Which face of a collection file to use and where on its variation axes. The coordinates are
    borrowed: they must outlive the call that takes these arguments. */
struct SkFontArguments
{
    struct VariationPosition
    {
        struct Coordinate
        {
            SkFourByteTag axis;
            float value; ///< design units of the axis (e.g. 700 for 'wght')
        };
        const Coordinate* coordinates = nullptr;
        int coordinateCount = 0;
    };

    SkFontArguments& setCollectionIndex (int index)
    {
        fCollectionIndex = index;
        return *this;
    }

    SkFontArguments& setVariationDesignPosition (VariationPosition position)
    {
        fVariationDesignPosition = position;
        return *this;
    }

    int getCollectionIndex() const { return fCollectionIndex; }
    VariationPosition getVariationDesignPosition() const { return fVariationDesignPosition; }

private:
    int fCollectionIndex = 0;
    VariationPosition fVariationDesignPosition;
};
} // namespace corvane::sk
