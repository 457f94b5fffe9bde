#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): font metrics.

#include "framework/ui/canvas/surface/SkTypes.h"

namespace corvane::sk
{
/** Vertical metrics of a font at its size, in logical units with y down: ascent and top are
    negative (above the baseline), descent and bottom positive. */
struct SkFontMetrics
{
    SkScalar fTop = 0;     ///< greatest extent above the baseline of any glyph (the font's bounding box)
    SkScalar fAscent = 0;  ///< recommended distance above the baseline
    SkScalar fDescent = 0; ///< recommended distance below the baseline
    SkScalar fBottom = 0;  ///< greatest extent below the baseline of any glyph
    SkScalar fLeading = 0; ///< recommended gap between lines
    SkScalar fAvgCharWidth = 0;
    SkScalar fXMin = 0;
    SkScalar fXMax = 0;
    SkScalar fXHeight = 0;   ///< height of lower-case letters, positive
    SkScalar fCapHeight = 0; ///< height of capital letters, positive
};
} // namespace corvane::sk
