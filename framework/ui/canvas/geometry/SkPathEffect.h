#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): path effects.

#include "framework/ui/canvas/geometry/SkPath.h"
#include "framework/ui/canvas/surface/SkRefCnt.h"

namespace corvane::sk
{
/** Turns the geometry of a drawing into a new path before it is filled or stroked. Immutable;
    shared between threads freely. Made by SkDashPathEffect and SkDiscretePathEffect. */
class SkPathEffect : public SkRefCnt
{
private:
    friend class SkCanvas;
    /** Writes the new path to `dst` and returns true, or returns false to draw `src` unchanged.
        `fill` tells whether the paint fills; `resScale` is the device scale of the drawing. */
    virtual bool filterPath (SkPath& dst, const SkPath& src, bool fill, SkScalar resScale) const = 0;
};
} // namespace corvane::sk
