#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): float rectangles.

#include "framework/ui/canvas/geometry/SkPoint.h"

#include <algorithm>

namespace corvane::sk
{
/** A rectangle by its edges in logical units; empty when right <= left or bottom <= top. */
struct SkRect
{
    SkScalar fLeft = 0.0f;
    SkScalar fTop = 0.0f;
    SkScalar fRight = 0.0f;
    SkScalar fBottom = 0.0f;

    static constexpr SkRect MakeEmpty() { return {}; }
    static constexpr SkRect MakeWH (SkScalar w, SkScalar h) { return {0.0f, 0.0f, w, h}; }
    static constexpr SkRect MakeLTRB (SkScalar l, SkScalar t, SkScalar r, SkScalar b) { return {l, t, r, b}; }
    static constexpr SkRect MakeXYWH (SkScalar x, SkScalar y, SkScalar w, SkScalar h) { return {x, y, x + w, y + h}; }

    constexpr SkScalar left() const { return fLeft; }
    constexpr SkScalar top() const { return fTop; }
    constexpr SkScalar right() const { return fRight; }
    constexpr SkScalar bottom() const { return fBottom; }
    constexpr SkScalar x() const { return fLeft; }
    constexpr SkScalar y() const { return fTop; }
    constexpr SkScalar width() const { return fRight - fLeft; }
    constexpr SkScalar height() const { return fBottom - fTop; }
    constexpr SkScalar centerX() const { return (fLeft + fRight) * 0.5f; }
    constexpr SkScalar centerY() const { return (fTop + fBottom) * 0.5f; }

    /** True when the rectangle encloses no area (including NaN edges). */
    constexpr bool isEmpty() const { return !(fLeft < fRight && fTop < fBottom); }
    bool isFinite() const
    {
        return std::isfinite (fLeft) && std::isfinite (fTop) && std::isfinite (fRight) && std::isfinite (fBottom);
    }

    void setLTRB (SkScalar l, SkScalar t, SkScalar r, SkScalar b) { *this = {l, t, r, b}; }
    void setXYWH (SkScalar x, SkScalar y, SkScalar w, SkScalar h) { *this = MakeXYWH (x, y, w, h); }

    void offset (SkScalar dx, SkScalar dy) { *this = makeOffset (dx, dy); }
    void inset (SkScalar dx, SkScalar dy) { *this = makeInset (dx, dy); }
    void outset (SkScalar dx, SkScalar dy) { *this = makeInset (-dx, -dy); }
    constexpr SkRect makeOffset (SkScalar dx, SkScalar dy) const
    {
        return {fLeft + dx, fTop + dy, fRight + dx, fBottom + dy};
    }
    constexpr SkRect makeInset (SkScalar dx, SkScalar dy) const
    {
        return {fLeft + dx, fTop + dy, fRight - dx, fBottom - dy};
    }
    constexpr SkRect makeOutset (SkScalar dx, SkScalar dy) const { return makeInset (-dx, -dy); }

    /** The same rectangle with left <= right and top <= bottom. */
    SkRect makeSorted() const
    {
        return {std::min (fLeft, fRight), std::min (fTop, fBottom), std::max (fLeft, fRight), std::max (fTop, fBottom)};
    }

    /** Replaces this with its overlap with `r`; false (and unchanged) when they do not overlap. */
    bool intersect (const SkRect& r)
    {
        const SkRect overlap{std::max (fLeft, r.fLeft), std::max (fTop, r.fTop), std::min (fRight, r.fRight),
                             std::min (fBottom, r.fBottom)};
        if (overlap.isEmpty())
            return false;
        *this = overlap;
        return true;
    }

    /** Grows this to enclose `r`; an empty `r` changes nothing, an empty this becomes `r`. */
    void join (const SkRect& r)
    {
        if (r.isEmpty())
            return;
        if (isEmpty())
            *this = r;
        else
            *this = {std::min (fLeft, r.fLeft), std::min (fTop, r.fTop), std::max (fRight, r.fRight),
                     std::max (fBottom, r.fBottom)};
    }

    /** Half-open containment: left and top edges inside, right and bottom outside. */
    constexpr bool contains (SkScalar x, SkScalar y) const
    {
        return x >= fLeft && x < fRight && y >= fTop && y < fBottom;
    }

    friend constexpr bool operator== (const SkRect& a, const SkRect& b)
    {
        return a.fLeft == b.fLeft && a.fTop == b.fTop && a.fRight == b.fRight && a.fBottom == b.fBottom;
    }
};
} // namespace corvane::sk
