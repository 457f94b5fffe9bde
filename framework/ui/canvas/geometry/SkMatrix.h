#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): affine transforms.

#include "framework/ui/canvas/geometry/SkRect.h"

namespace corvane::sk
{
/** A 3 × 3 transform whose last row is always (0, 0, 1): Cairo draws affine transforms only, so
    perspective cannot be expressed. Maps x' = scaleX·x + skewX·y + transX,
    y' = skewY·x + scaleY·y + transY. A value type; any thread. */
class SkMatrix
{
public:
    /** Indices of get() and operator[], as in Skia's row-major 3 × 3 layout. */
    static constexpr int kMScaleX = 0, kMSkewX = 1, kMTransX = 2, kMSkewY = 3, kMScaleY = 4, kMTransY = 5, kMPersp0 = 6,
                         kMPersp1 = 7, kMPersp2 = 8;
    /** Order of setAffine() and asAffine() (column-major affine, as Skia and Cairo use). */
    static constexpr int kAScaleX = 0, kASkewY = 1, kASkewX = 2, kAScaleY = 3, kATransX = 4, kATransY = 5;

    constexpr SkMatrix() = default;

    static constexpr SkMatrix I() { return {}; }
    static SkMatrix Translate (SkScalar dx, SkScalar dy) { return SkMatrix().setTranslate (dx, dy); }
    static SkMatrix Scale (SkScalar sx, SkScalar sy) { return SkMatrix().setScale (sx, sy); }
    /** a × b: b applied first, then a. */
    static SkMatrix Concat (const SkMatrix& a, const SkMatrix& b);

    SkMatrix& reset() { return *this = SkMatrix(); }
    SkMatrix& setTranslate (SkScalar dx, SkScalar dy);
    SkMatrix& setScale (SkScalar sx, SkScalar sy);
    /** Sets the six affine values in kAScaleX .. kATransY order. */
    SkMatrix& setAffine (const SkScalar affine[6]);
    /** Writes the six affine values in kAScaleX .. kATransY order; always true (never perspective). */
    bool asAffine (SkScalar affine[6]) const;

    /** this = this × m (m applied first). */
    SkMatrix& preConcat (const SkMatrix& m) { return *this = Concat (*this, m); }
    /** this = m × this (m applied last). */
    SkMatrix& postConcat (const SkMatrix& m) { return *this = Concat (m, *this); }
    SkMatrix& preTranslate (SkScalar dx, SkScalar dy) { return preConcat (Translate (dx, dy)); }
    SkMatrix& preScale (SkScalar sx, SkScalar sy) { return preConcat (Scale (sx, sy)); }
    SkMatrix& postTranslate (SkScalar dx, SkScalar dy) { return postConcat (Translate (dx, dy)); }
    SkMatrix& postScale (SkScalar sx, SkScalar sy) { return postConcat (Scale (sx, sy)); }

    SkScalar get (int index) const { return values[index]; }
    SkScalar operator[] (int index) const { return values[index]; }
    SkScalar getScaleX() const { return values[kMScaleX]; }
    SkScalar getSkewX() const { return values[kMSkewX]; }
    SkScalar getTranslateX() const { return values[kMTransX]; }
    SkScalar getSkewY() const { return values[kMSkewY]; }
    SkScalar getScaleY() const { return values[kMScaleY]; }
    SkScalar getTranslateY() const { return values[kMTransY]; }

    bool isIdentity() const { return *this == SkMatrix(); }
    bool isFinite() const;
    bool hasPerspective() const { return false; }
    /** Writes the inverse to `inverse` when there is one (finite, non-zero determinant). */
    bool invert (SkMatrix* inverse) const;

    SkPoint mapXY (SkScalar x, SkScalar y) const;
    SkPoint mapPoint (SkPoint p) const { return mapXY (p.fX, p.fY); }
    /** Maps `count` points from src to dst; the arrays may be the same. */
    void mapPoints (SkPoint dst[], const SkPoint src[], int count) const;
    /** Maps a vector: the linear part only, no translation. */
    SkVector mapVector (SkScalar dx, SkScalar dy) const;
    /** Bounds of the mapped corners of `src`. */
    SkRect mapRect (const SkRect& src) const;
    /** Geometric mean of the lengths that (radius, 0) and (0, radius) map to. */
    SkScalar mapRadius (SkScalar radius) const;

    friend bool operator== (const SkMatrix& a, const SkMatrix& b);

private:
    SkScalar values[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};
} // namespace corvane::sk
