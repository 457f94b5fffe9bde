/*
 * Flattens each contour of a path into a polyline carrying the running distance to every vertex.
 * Position, tangent and sub-path queries then search those distances on one contour at a time. The
 * constructor samples curves at evenly spaced parameters, as many as detail::curvePieces asks for
 * at the tolerance, and keeps only contours of positive, finite length. Every query reads
 * contours[current]; nextContour moves current forward and never back.
 */
#include "framework/ui/canvas/geometry/SkPathMeasure.h"

#include "framework/ui/canvas/geometry/CurveMath.h"

#include <algorithm>

namespace corvane::sk
{
SkPathMeasure::SkPathMeasure (const SkPath& path, bool forceClosed, SkScalar resScale)
{
    // Example: resScale 2 gives 0.001; a zero, negative or non-finite resScale counts as 1, giving
    // 0.002; values below 1e-3 are raised to 1e-3, so the tolerance never exceeds 2.
    const double tolerance =
        0.002 / std::max (resScale > 0 && std::isfinite (resScale) ? double (resScale) : 1.0, 1e-3);
    Contour contour;
    SkPoint start;
    const auto add = [&contour] (SkPoint p)
    {
        const SkPoint last = contour.points.back();
        const double step = std::hypot (double (p.fX) - last.fX, double (p.fY) - last.fY);
        // Dropping zero steps keeps every piece's length positive, which getPosTan divides by.
        if (!(step > 0.0))
            return; // zero-length (or broken) pieces carry no direction and no length
        contour.distances.push_back (contour.distances.back() + step);
        contour.points.push_back (p);
    };
    const auto finish = [&]
    {
        if (contour.points.empty())
            return;
        if (forceClosed && !contour.closed)
        {
            add (start);
            contour.closed = true;
        }
        // A contour of just a move point has length 0 and is dropped here, as is one whose length
        // overflowed.
        if (contour.distances.back() > 0.0 && std::isfinite (contour.distances.back()))
            contours.push_back (std::move (contour));
        contour = {};
    };
    const auto addCurve = [&] (int pieces, auto&& at)
    {
        // Sampling starts at t = 1 / pieces because t = 0 is the point already added; the last
        // sample is the curve's end point.
        for (int i = 1; i <= pieces; ++i)
            add (at (double (i) / pieces));
    };

    SkPath::RawIter iter (path);
    SkPoint pts[4];
    for (auto verb = iter.next (pts); verb != SkPath::kDone_Verb; verb = iter.next (pts))
    {
        switch (verb)
        {
            case SkPath::kMove_Verb:
                finish();
                start = pts[0];
                contour.points = {pts[0]};
                contour.distances = {0.0};
                break;
            case SkPath::kLine_Verb:
                add (pts[1]);
                break;
            case SkPath::kQuad_Verb:
                addCurve (detail::curvePieces (pts, 3, tolerance),
                          [&] (double t) { return detail::evalQuad (pts, t); });
                break;
            case SkPath::kConic_Verb:
            {
                const double w = iter.conicWeight();
                addCurve (detail::curvePieces (pts, 3, tolerance),
                          [&] (double t) { return detail::evalConic (pts, w, t); });
                break;
            }
            case SkPath::kCubic_Verb:
                addCurve (detail::curvePieces (pts, 4, tolerance),
                          [&] (double t) { return detail::evalCubic (pts, t); });
                break;
            case SkPath::kClose_Verb:
                // After finish() the contour is empty, so a later segment needs a move first,
                // which SkPath stores before any segment that follows close().
                add (start);
                contour.closed = true;
                finish();
                break;
            case SkPath::kDone_Verb:
                break;
        }
    }
    finish();
}

SkScalar SkPathMeasure::getLength() const
{
    return current < contours.size() ? static_cast<SkScalar> (contours[current].distances.back()) : 0.0f;
}

bool SkPathMeasure::isClosed() const { return current < contours.size() && contours[current].closed; }

bool SkPathMeasure::nextContour()
{
    if (current < contours.size())
        ++current;
    return current < contours.size();
}

size_t SkPathMeasure::pieceAt (double distance) const
{
    // The first piece whose end lies at or beyond the distance.
    const auto& d = contours[current].distances;
    // Example with distances {0, 3, 7}: 0 or 3 gives piece 0, 5 gives piece 1, and anything past 7
    // is clamped to the last piece, 1. Starting at element 1 keeps distance 0 from giving piece
    // -1.
    const auto it = std::lower_bound (d.begin() + 1, d.end(), distance);
    return static_cast<size_t> (std::min (it, d.end() - 1) - d.begin()) - 1;
}

bool SkPathMeasure::getPosTan (SkScalar distance, SkPoint* position, SkVector* tangent) const
{
    if (current >= contours.size() || std::isnan (distance))
        return false;
    const auto& c = contours[current];
    const double d = std::clamp (double (distance), 0.0, c.distances.back());
    const size_t i = pieceAt (d);
    const SkPoint a = c.points[i], b = c.points[i + 1];
    // t stays within 0..1 because d was clamped and every piece has positive length.
    const double t = (d - c.distances[i]) / (c.distances[i + 1] - c.distances[i]);
    if (position != nullptr)
        *position = {static_cast<SkScalar> (a.fX + t * (double (b.fX) - a.fX)),
                     static_cast<SkScalar> (a.fY + t * (double (b.fY) - a.fY))};
    if (tangent != nullptr)
    {
        *tangent = b - a;
        // The tangent is the direction of the whole polyline piece, so along a curve it changes in
        // steps.
        tangent->setLength (1);
    }
    return true;
}

bool SkPathMeasure::getSegment (SkScalar startDistance, SkScalar stopDistance, SkPath* dst, bool startWithMoveTo) const
{
    if (current >= contours.size())
        return false;
    const auto& c = contours[current];
    const double length = c.distances.back();
    const double from = std::max (double (startDistance), 0.0);
    const double to = std::min (double (stopDistance), length);
    // The negated test also rejects NaN distances and a start past the contour's end.
    if (!(from <= to))
        return false;

    SkPoint p;
    getPosTan (static_cast<SkScalar> (from), &p, nullptr);
    // dst is dereferenced here and below, so it must not be null.
    if (startWithMoveTo || dst->isEmpty())
        dst->moveTo (p);
    else
        dst->lineTo (p);
    // Only vertices strictly between the two distances are added; a vertex exactly at from was
    // already emitted as the start point. When from equals to, nothing is added here and the final
    // lineTo makes the zero-length line.
    for (size_t i = pieceAt (from) + 1; i < c.points.size() && c.distances[i] < to; ++i)
        if (c.distances[i] > from)
            dst->lineTo (c.points[i]);
    getPosTan (static_cast<SkScalar> (to), &p, nullptr);
    dst->lineTo (p);
    return true;
}
} // namespace corvane::sk
