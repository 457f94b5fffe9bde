#pragma once

// Cairo-backed subset of Skia's drawing API, written for this product: the classes carry Skia's
// names and meaning so that painters read like Skia code, but they live in corvane::sk and only
// the calls the editor needs exist. Anything absent here is absent on purpose.

#include <cmath>
#include <cstdint>

namespace corvane::sk
{
/** Coordinates, lengths and weights in logical units. */
using SkScalar = float;

/** An 8-bit alpha, 0 transparent to 255 opaque. */
using SkAlpha = uint8_t;

/** Rounds half up to the nearest integer, as Skia does (floor of x + 0.5). */
inline int SkScalarRoundToInt (SkScalar x) { return static_cast<int> (std::floor (x + 0.5f)); }

inline bool SkScalarIsFinite (SkScalar x) { return std::isfinite (x); }
} // namespace corvane::sk
