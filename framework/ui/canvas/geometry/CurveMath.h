#pragma once

// Evaluation and subdivision of the curve verbs, shared by path measuring, the path effects and
// the conversion of paths for Cairo (which knows lines and cubics only). Internal to the canvas.

#include "framework/ui/canvas/geometry/SkPoint.h"

#include <functional>
#include <vector>

namespace corvane::sk::detail
{
/** The point at t (0..1) of a quadratic with control points p[0..2]. */
SkPoint evalQuad (const SkPoint p[3], double t);
/** The point at t of a cubic with control points p[0..3]. */
SkPoint evalCubic (const SkPoint p[4], double t);
/** The point at t of a conic (rational quadratic) with control points p[0..2] and weight w. */
SkPoint evalConic (const SkPoint p[3], double w, double t);

/** How many straight pieces keep a curve with these control points within `tolerance` of its
    polyline; at least 1, at most a fixed cap so a huge or broken curve cannot stall a caller. */
int curvePieces (const SkPoint* p, int pointCount, double tolerance);

/** Cubics approximating the conic: it is split into 2 sub-conics (16 when the weight is far from
    1), each becoming the cubic with its ends and end tangents whose inner points lie
    4w / (3 (1 + w)) of the way to the control point: exact for w = 1 and, for circular arcs, the
    classic circle cubic (a quarter circle lands within 5e-6 of its radius). Calls
    `cubic(c1, c2, end)` for each piece in order. */
void conicToCubics (const SkPoint p[3], double w, const std::function<void (SkPoint, SkPoint, SkPoint)>& cubic);
} // namespace corvane::sk::detail
