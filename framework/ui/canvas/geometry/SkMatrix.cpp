/*
 * Implements the affine part of SkMatrix: the scale, skew and translate entries are the only
 * entries read or written here. Setters call reset and then fill in their entries. Concat, invert
 * and mapXY compute in double and round to SkScalar once, while mapVector stays in float. mapRect
 * and mapRadius are built on mapXY and mapVector.
 */
#include "framework/ui/canvas/geometry/SkMatrix.h"

#include <algorithm>
#include <iterator>

namespace corvane::sk
{
// The result applies b first and then a: its translation is a's 2×2 part applied to b's offset,
// plus a's offset. Example: a = scale 2 and b = translate (3, 0) map (1, 0) to (8, 0).
SkMatrix SkMatrix::Concat (const SkMatrix& a, const SkMatrix& b)
{
    // Double products keep chains of scale and translate exact enough that a layer's sub-pixel
    // offset survives being concatenated with a large scale.
    const auto& x = a.values;
    const auto& y = b.values;
    const auto mul = [] (SkScalar p, SkScalar q, SkScalar r, SkScalar s)
    { return static_cast<SkScalar> (double (p) * q + double (r) * s); };
    SkMatrix m;
    m.values[kMScaleX] = mul (x[kMScaleX], y[kMScaleX], x[kMSkewX], y[kMSkewY]);
    m.values[kMSkewX] = mul (x[kMScaleX], y[kMSkewX], x[kMSkewX], y[kMScaleY]);
    m.values[kMTransX] =
        static_cast<SkScalar> (double (x[kMScaleX]) * y[kMTransX] + double (x[kMSkewX]) * y[kMTransY] + x[kMTransX]);
    m.values[kMSkewY] = mul (x[kMSkewY], y[kMScaleX], x[kMScaleY], y[kMSkewY]);
    m.values[kMScaleY] = mul (x[kMSkewY], y[kMSkewX], x[kMScaleY], y[kMScaleY]);
    m.values[kMTransY] =
        static_cast<SkScalar> (double (x[kMSkewY]) * y[kMTransX] + double (x[kMScaleY]) * y[kMTransY] + x[kMTransY]);
    return m;
}

SkMatrix& SkMatrix::setTranslate (SkScalar dx, SkScalar dy)
{
    reset();
    values[kMTransX] = dx;
    values[kMTransY] = dy;
    return *this;
}

SkMatrix& SkMatrix::setScale (SkScalar sx, SkScalar sy)
{
    reset();
    values[kMScaleX] = sx;
    values[kMScaleY] = sy;
    return *this;
}

// Copies between the six-slot affine array, indexed by the kA constants, and the kM slots. Entries
// outside the affine form keep their values from reset.
SkMatrix& SkMatrix::setAffine (const SkScalar affine[6])
{
    reset();
    values[kMScaleX] = affine[kAScaleX];
    values[kMSkewY] = affine[kASkewY];
    values[kMSkewX] = affine[kASkewX];
    values[kMScaleY] = affine[kAScaleY];
    values[kMTransX] = affine[kATransX];
    values[kMTransY] = affine[kATransY];
    return *this;
}

bool SkMatrix::asAffine (SkScalar affine[6]) const
{
    affine[kAScaleX] = values[kMScaleX];
    affine[kASkewY] = values[kMSkewY];
    affine[kASkewX] = values[kMSkewX];
    affine[kAScaleY] = values[kMScaleY];
    affine[kATransX] = values[kMTransX];
    affine[kATransY] = values[kMTransY];
    // Returns true unconditionally.
    return true;
}

bool SkMatrix::isFinite() const
{
    return std::all_of (std::begin (values), std::end (values), [] (SkScalar v) { return std::isfinite (v); });
}

bool SkMatrix::invert (SkMatrix* inverse) const
{
    const double a = values[kMScaleX], b = values[kMSkewX], c = values[kMTransX];
    const double d = values[kMSkewY], e = values[kMScaleY], f = values[kMTransY];
    // Invertibility depends only on this 2×2 determinant; translation does not affect it.
    const double det = a * e - b * d;
    // Also rejects a determinant so small that 1 / det overflows; for example, 1e-320 gives
    // infinity.
    if (!isFinite() || det == 0.0 || !std::isfinite (1.0 / det))
        return false;
    // A null inverse makes this call only test whether the matrix can be inverted.
    if (inverse != nullptr)
    {
        const double k = 1.0 / det;
        SkMatrix m;
        m.values[kMScaleX] = static_cast<SkScalar> (e * k);
        m.values[kMSkewX] = static_cast<SkScalar> (-b * k);
        // The new offset is minus the inverse 2×2 part applied to the old offset. Example:
        // translate (3, 4) inverts to (-3, -4).
        m.values[kMTransX] = static_cast<SkScalar> ((b * f - c * e) * k);
        m.values[kMSkewY] = static_cast<SkScalar> (-d * k);
        m.values[kMScaleY] = static_cast<SkScalar> (a * k);
        m.values[kMTransY] = static_cast<SkScalar> ((c * d - a * f) * k);
        *inverse = m;
    }
    return true;
}

SkPoint SkMatrix::mapXY (SkScalar x, SkScalar y) const
{
    return {static_cast<SkScalar> (double (values[kMScaleX]) * x + double (values[kMSkewX]) * y + values[kMTransX]),
            static_cast<SkScalar> (double (values[kMSkewY]) * x + double (values[kMScaleY]) * y + values[kMTransY])};
}

void SkMatrix::mapPoints (SkPoint dst[], const SkPoint src[], int count) const
{
    for (int i = 0; i < count; ++i)
        dst[i] = mapPoint (src[i]);
}

SkVector SkMatrix::mapVector (SkScalar dx, SkScalar dy) const
{
    // Vectors ignore translation.
    return {values[kMScaleX] * dx + values[kMSkewX] * dy, values[kMSkewY] * dx + values[kMScaleY] * dy};
}

SkRect SkMatrix::mapRect (const SkRect& src) const
{
    // All four corners are mapped because, under a rotation or skew, any corner can be the
    // extreme. The result is their axis-aligned bounds.
    const SkPoint corners[4] = {mapXY (src.fLeft, src.fTop), mapXY (src.fRight, src.fTop),
                                mapXY (src.fRight, src.fBottom), mapXY (src.fLeft, src.fBottom)};
    SkRect r{corners[0].fX, corners[0].fY, corners[0].fX, corners[0].fY};
    for (const auto& p : corners)
    {
        r.fLeft = std::min (r.fLeft, p.fX);
        r.fTop = std::min (r.fTop, p.fY);
        r.fRight = std::max (r.fRight, p.fX);
        r.fBottom = std::max (r.fBottom, p.fY);
    }
    return r;
}

SkScalar SkMatrix::mapRadius (SkScalar radius) const
{
    // Returns the geometric mean of the two axis scales. Example: scales 2 and 8 map radius 1 to
    // sqrt(16) = 4.
    const SkScalar d0 = mapVector (radius, 0).length();
    const SkScalar d1 = mapVector (0, radius).length();
    return std::sqrt (d0 * d1);
}

bool operator== (const SkMatrix& a, const SkMatrix& b)
{
    // Compares floats exactly: -0 equals 0, but a NaN entry makes a matrix unequal even to itself.
    return std::equal (std::begin (a.values), std::end (a.values), std::begin (b.values));
}
} // namespace corvane::sk
