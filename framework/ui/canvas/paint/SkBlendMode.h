#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): blend modes.

namespace corvane::sk
{
/** How a drawn colour combines with the pixels under it (premultiplied), with Skia's numbering.
    Anti-aliased edges blend the result with the old pixel by coverage in every mode. */
enum class SkBlendMode
{
    kClear = 0,   ///< the pixels become transparent
    kSrc = 1,     ///< the pixels become the drawn colour
    kSrcOver = 3, ///< the drawn colour over the pixels
};
} // namespace corvane::sk
