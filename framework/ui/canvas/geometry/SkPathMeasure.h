#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): measuring along a path.

#include "framework/ui/canvas/geometry/SkPath.h"

#include <vector>

namespace corvane::sk
{
/** Lengths, positions and pieces along the contours of a path, one contour at a time, starting at
    the first contour of non-zero length (contours of zero length are skipped, as in Skia). Curves
    are measured on a polyline within 0.002 / resScale of them. Any thread; one instance per
    thread. */
class SkPathMeasure
{
public:
    SkPathMeasure() = default;
    /** Copies what it needs from `path`. With `forceClosed`, open contours are measured as if
        closed. `resScale` > 1 measures curves more finely (for paths drawn enlarged). */
    SkPathMeasure (const SkPath& path, bool forceClosed, SkScalar resScale = 1);

    /** The length of the current contour; 0 when there is none. */
    SkScalar getLength() const;
    /** True when the current contour is closed (by a close verb or forceClosed). */
    bool isClosed() const;
    /** Moves to the next contour of non-zero length; false when there is none. */
    bool nextContour();

    /** The point and unit tangent at `distance` along the current contour, the distance pinned
        to 0..length; false when there is no contour. Either output may be null. */
    bool getPosTan (SkScalar distance, SkPoint* position, SkVector* tangent) const;
    /** Appends the piece between two distances (pinned to 0..length) of the current contour to
        `dst`, starting with a moveTo when `startWithMoveTo`, else continuing its last contour.
        A zero-length piece adds a zero-length line, so round caps still draw a dot. False when
        start > stop or there is no contour. */
    bool getSegment (SkScalar startDistance, SkScalar stopDistance, SkPath* dst, bool startWithMoveTo) const;

private:
    struct Contour
    {
        std::vector<SkPoint> points;
        std::vector<double> distances; // from the contour start to each point
        bool closed = false;
    };

    size_t pieceAt (double distance) const;

    std::vector<Contour> contours;
    size_t current = 0;
};
} // namespace corvane::sk
