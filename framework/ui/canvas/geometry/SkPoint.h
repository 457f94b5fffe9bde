/*
 * A two-float point that doubles as a vector, with componentwise arithmetic and length and
 * rescaling helpers.
 */
#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): points and vectors.

#include "framework/ui/canvas/surface/SkTypes.h"

namespace corvane::sk
{
/** A point or vector in logical units. */
struct SkPoint
{
    SkScalar fX = 0.0f;
    SkScalar fY = 0.0f;

    static constexpr SkPoint Make (SkScalar x, SkScalar y) { return {x, y}; }

    constexpr SkScalar x() const { return fX; }
    constexpr SkScalar y() const { return fY; }
    void set (SkScalar x, SkScalar y) { fX = x, fY = y; }

    // std::hypot avoids the overflow that squaring large components would cause.
    SkScalar length() const { return std::hypot (fX, fY); }
    bool isFinite() const { return std::isfinite (fX) && std::isfinite (fY); }

    /** Scales the vector to `length`; false (and unchanged) when it has no direction. */
    bool setLength (SkScalar newLength)
    {
        // Computed in double to keep precision for tiny or huge components. Example: (3, 4) with
        // newLength 10 gives len 5, k 2 and (6, 8).
        const double len = std::hypot (static_cast<double> (fX), static_cast<double> (fY));
        // Zero, NaN and infinite lengths all fail here.
        if (!(len > 0.0) || !std::isfinite (len))
            return false;
        const double k = newLength / len;
        fX = static_cast<SkScalar> (fX * k);
        fY = static_cast<SkScalar> (fY * k);
        return true;
    }

    static SkScalar Distance (SkPoint a, SkPoint b) { return (a - b).length(); }

    friend constexpr SkPoint operator+ (SkPoint a, SkPoint b) { return {a.fX + b.fX, a.fY + b.fY}; }
    friend constexpr SkPoint operator- (SkPoint a, SkPoint b) { return {a.fX - b.fX, a.fY - b.fY}; }
    friend constexpr SkPoint operator* (SkPoint a, SkScalar s) { return {a.fX * s, a.fY * s}; }
    constexpr SkPoint operator-() const { return {-fX, -fY}; }
    SkPoint& operator+= (SkPoint v) { return *this = *this + v; }
    SkPoint& operator-= (SkPoint v) { return *this = *this - v; }
    // Exact float comparison: -0 equals 0, and a NaN component never compares equal.
    friend constexpr bool operator== (SkPoint a, SkPoint b) { return a.fX == b.fX && a.fY == b.fY; }
};

using SkVector = SkPoint;
} // namespace corvane::sk
