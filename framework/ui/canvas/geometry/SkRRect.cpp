/*
 * Keeps a rounded rectangle as bounds, four corner radii and a type tag. Every setter first runs
 * initialiseRect, which stores the sorted bounds, clears the radii and marks non-finite or empty
 * bounds as empty. setRectRadii then cleans the radii, and scaleRadiiAndSetType shrinks them to
 * fit and picks the type. inset derives new bounds and radii and sends them back through
 * setRectRadii.
 */
#include "framework/ui/canvas/geometry/SkRRect.h"

#include <algorithm>
#include <iterator>

namespace corvane::sk
{
SkRRect SkRRect::MakeRect (const SkRect& r)
{
    SkRRect rr;
    rr.setRect (r);
    return rr;
}

SkRRect SkRRect::MakeRectXY (const SkRect& r, SkScalar xRadius, SkScalar yRadius)
{
    SkRRect rr;
    rr.setRectXY (r, xRadius, yRadius);
    return rr;
}

SkRRect SkRRect::MakeOval (const SkRect& oval)
{
    SkRRect rr;
    rr.setOval (oval);
    return rr;
}

bool SkRRect::initialiseRect (const SkRect& r)
{
    bounds = r.makeSorted();
    for (auto& radius : cornerRadii)
        radius = {};
    // Non-finite bounds are replaced by zero; empty but finite ones are kept with the empty type.
    if (!bounds.isFinite())
    {
        bounds = {};
        type = kEmpty_Type;
        return false;
    }
    if (bounds.isEmpty())
    {
        type = kEmpty_Type;
        return false;
    }
    type = kRect_Type;
    return true;
}

void SkRRect::setRect (const SkRect& r) { initialiseRect (r); }

void SkRRect::setOval (const SkRect& oval)
{
    if (!initialiseRect (oval))
        return;
    // Half the width and height at every corner is the largest radius that fits.
    const SkVector radius{bounds.width() * 0.5f, bounds.height() * 0.5f};
    for (auto& corner : cornerRadii)
        corner = radius;
    type = kOval_Type;
}

void SkRRect::setRectXY (const SkRect& r, SkScalar xRadius, SkScalar yRadius)
{
    const SkVector radii[4] = {{xRadius, yRadius}, {xRadius, yRadius}, {xRadius, yRadius}, {xRadius, yRadius}};
    setRectRadii (r, radii);
}

void SkRRect::setRectRadii (const SkRect& r, const SkVector radii[4])
{
    if (!initialiseRect (r))
        return;
    for (int i = 0; i < 4; ++i)
    {
        // The radii were already zeroed by initialiseRect, so a non-finite radius leaves the type
        // kRect_Type.
        if (!radii[i].isFinite())
            return; // stays a plain rectangle
    }
    for (int i = 0; i < 4; ++i)
        cornerRadii[i] = (radii[i].fX <= 0 || radii[i].fY <= 0) ? SkVector{} : radii[i];
    scaleRadiiAndSetType();
}

void SkRRect::scaleRadiiAndSetType()
{
    // Radii that do not fit a side are scaled down together so every corner keeps its shape.
    double scale = 1.0;
    const auto limit = [&scale] (double r1, double r2, double side)
    {
        // Example: width 10 with upper x radii 8 and 8 sums to 16, so scale becomes 10 / 16 =
        // 0.625, and every radius shrinks by it, not just those two.
        if (r1 + r2 > side)
            scale = std::min (scale, side / (r1 + r2));
    };
    const double w = bounds.width(), h = bounds.height();
    limit (cornerRadii[kUpperLeft_Corner].fX, cornerRadii[kUpperRight_Corner].fX, w);
    limit (cornerRadii[kUpperRight_Corner].fY, cornerRadii[kLowerRight_Corner].fY, h);
    limit (cornerRadii[kLowerRight_Corner].fX, cornerRadii[kLowerLeft_Corner].fX, w);
    limit (cornerRadii[kLowerLeft_Corner].fY, cornerRadii[kUpperLeft_Corner].fY, h);
    if (scale < 1.0)
    {
        for (auto& radius : cornerRadii)
        {
            radius.fX = static_cast<SkScalar> (radius.fX * scale);
            radius.fY = static_cast<SkScalar> (radius.fY * scale);
        }
    }

    const auto same = [this] (int i) { return cornerRadii[i] == cornerRadii[0]; };
    const bool allEqual = same (1) && same (2) && same (3);
    // The >= also covers radii that scaling brought to exactly half a side, or that float rounding
    // left just above it.
    if (allEqual && cornerRadii[0] == SkVector{})
        type = kRect_Type;
    else if (allEqual && cornerRadii[0].fX >= w * 0.5 && cornerRadii[0].fY >= h * 0.5)
        type = kOval_Type;
    else if (allEqual)
        type = kSimple_Type;
    else
        type = kComplex_Type;
}

void SkRRect::inset (SkScalar dx, SkScalar dy, SkRRect* dst) const
{
    SkRect r = bounds.makeInset (dx, dy);
    bool degenerate = false;
    // An axis inset past its centre collapses onto the centre; the other axis keeps its extent.
    if (!(r.fLeft < r.fRight))
    {
        degenerate = true;
        // Both edges move to their midpoint, so the collapsed bounds stay centred where the inset
        // met.
        r.fLeft = r.fRight = (r.fLeft + r.fRight) * 0.5f;
    }
    if (!(r.fTop < r.fBottom))
    {
        degenerate = true;
        r.fTop = r.fBottom = (r.fTop + r.fBottom) * 0.5f;
    }
    if (degenerate || !r.isFinite())
    {
        SkRRect empty;
        empty.bounds = r.isFinite() ? r : SkRect{};
        *dst = empty;
        return;
    }
    SkVector radii[4];
    for (int i = 0; i < 4; ++i)
    {
        radii[i] = cornerRadii[i];
        // Only non-zero radii shrink, so square corners stay square and a negative inset grows
        // rounded ones. Example: radius 5 inset by 2 becomes 3; inset by 6 it becomes -1, which
        // setRectRadii turns square.
        if (radii[i].fX != 0)
            radii[i].fX -= dx;
        if (radii[i].fY != 0)
            radii[i].fY -= dy;
    }
    dst->setRectRadii (r, radii);
}

bool operator== (const SkRRect& a, const SkRRect& b)
{
    // Only bounds and radii are compared, not the type tag.
    return a.bounds == b.bounds &&
           std::equal (std::begin (a.cornerRadii), std::end (a.cornerRadii), std::begin (b.cornerRadii));
}
} // namespace corvane::sk
