/*
 * Evaluates quadratics, cubics and conics at a parameter, estimates how many chords a curve needs,
 * and turns a conic into cubics. The functions do not share state. conicToCubics halves a conic
 * with Conic::chop a fixed number of times, chosen from the weight, and then turns each piece into
 * one cubic. The arithmetic is done in double, and only the finished coordinates are narrowed to
 * SkScalar.
 */
#include "framework/ui/canvas/geometry/CurveMath.h"

#include <algorithm>
#include <cmath>

namespace corvane::sk::detail
{
namespace
{
// Narrows the double results to SkScalar once, at the end of each computation.
SkPoint point (double x, double y) { return {static_cast<SkScalar> (x), static_cast<SkScalar> (y)}; }

// A conic held as a work item while conicToCubics halves it: three control points and a weight.
struct Conic
{
    SkPoint p[3];
    double w;

    // Halves at t = 0.5 in homogeneous coordinates; both halves get weight sqrt((1 + w) / 2).
    void chop (Conic& left, Conic& right) const
    {
        // a and c are weighted averages of an end point and the control point, and m is the
        // curve's point at t = 0.5. With w = 1, k is 0.5 and m is (p0 + 2 p1 + p2) / 4. The halves
        // then get weight 1, which is an ordinary quadratic split.
        const double k = 1.0 / (1.0 + w);
        const SkPoint a = point ((p[0].fX + w * p[1].fX) * k, (p[0].fY + w * p[1].fY) * k);
        const SkPoint c = point ((w * p[1].fX + p[2].fX) * k, (w * p[1].fY + p[2].fY) * k);
        const SkPoint m = point ((p[0].fX + 2.0 * w * p[1].fX + p[2].fX) * 0.5 * k,
                                 (p[0].fY + 2.0 * w * p[1].fY + p[2].fY) * 0.5 * k);
        const double half = std::sqrt (0.5 + 0.5 * w);
        left = {{p[0], a, m}, half};
        right = {{m, c, p[2]}, half};
    }
};

// The upper bound on the count that curvePieces returns.
constexpr int kMaxPieces = 1024;
} // namespace

SkPoint evalQuad (const SkPoint p[3], double t)
{
    const double u = 1.0 - t;
    // These Bernstein weights sum to 1 for any t, so t = 0 gives p[0] and t = 1 gives p[2].
    const double a = u * u, b = 2.0 * u * t, c = t * t;
    return point (a * p[0].fX + b * p[1].fX + c * p[2].fX, a * p[0].fY + b * p[1].fY + c * p[2].fY);
}

SkPoint evalCubic (const SkPoint p[4], double t)
{
    const double u = 1.0 - t;
    // The cubic Bernstein weights; t = 0 gives p[0] and t = 1 gives p[3].
    const double a = u * u * u, b = 3.0 * u * u * t, c = 3.0 * u * t * t, d = t * t * t;
    return point (a * p[0].fX + b * p[1].fX + c * p[2].fX + d * p[3].fX,
                  a * p[0].fY + b * p[1].fY + c * p[2].fY + d * p[3].fY);
}

SkPoint evalConic (const SkPoint p[3], double w, double t)
{
    const double u = 1.0 - t;
    // The middle weight is scaled by w, and the sum is divided by den. With w = 1, den is 1, and
    // the result equals evalQuad.
    const double a = u * u, b = 2.0 * w * u * t, c = t * t;
    const double den = a + b + c;
    return point ((a * p[0].fX + b * p[1].fX + c * p[2].fX) / den, (a * p[0].fY + b * p[1].fY + c * p[2].fY) / den);
}

int curvePieces (const SkPoint* p, int pointCount, double tolerance)
{
    // The largest second difference of the control polygon bounds how far the curve bends away
    // from its chords; the deviation of n pieces falls with 1 / n².
    double bend = 0.0;
    // A quadratic (3 points) gives one second difference and a cubic gives two. Fewer than 3
    // points leave bend at 0.
    for (int i = 0; i + 2 < pointCount; ++i)
        bend = std::max (bend, std::hypot (double (p[i].fX) - 2.0 * p[i + 1].fX + p[i + 2].fX,
                                           double (p[i].fY) - 2.0 * p[i + 1].fY + p[i + 2].fY));
    // Example: bend 16 and tolerance 0.25 give sqrt(64) = 8 pieces. A zero bend gives 0, and 0 / 0
    // gives NaN; both fail the test below and return 1. An infinite result is capped at
    // kMaxPieces.
    const double pieces = std::ceil (std::sqrt (bend / tolerance));
    if (!(pieces >= 1.0))
        return 1;
    return static_cast<int> (std::min (pieces, double (kMaxPieces)));
}

void conicToCubics (const SkPoint p[3], double w, const std::function<void (SkPoint, SkPoint, SkPoint)>& cubic)
{
    // A weight within 1e-6 of 1 needs no halving and gives one cubic. A weight above 4 or below
    // 0.25 is halved 4 times, giving 16 cubics. Any other weight is halved once, giving 2 cubics.
    const int levels = (w > 4.0 || w < 0.25) ? 4 : (std::abs (w - 1.0) < 1e-6 ? 0 : 1);
    std::vector<Conic> pieces{{{p[0], p[1], p[2]}, w}};
    for (int level = 0; level < levels; ++level)
    {
        // Each level doubles the list, with each left half placed before its right half, so the
        // pieces stay in order from p[0] to p[2].
        std::vector<Conic> halves (pieces.size() * 2);
        for (size_t i = 0; i < pieces.size(); ++i)
            pieces[i].chop (halves[2 * i], halves[2 * i + 1]);
        pieces.swap (halves);
    }
    for (const auto& c : pieces)
    {
        // The cubic's inner points lie 4w / (3 (1 + w)) of the way to the conic's control point.
        const double k = 4.0 * c.w / (3.0 * (1.0 + c.w));
        // With w = 1, k is 2/3, which is exact degree elevation of a quadratic.
        const SkPoint c1 = point (c.p[0].fX + k * (c.p[1].fX - c.p[0].fX), c.p[0].fY + k * (c.p[1].fY - c.p[0].fY));
        const SkPoint c2 = point (c.p[2].fX + k * (c.p[1].fX - c.p[2].fX), c.p[2].fY + k * (c.p[1].fY - c.p[2].fY));
        // The start point is not passed: it is the previous piece's end, or p[0] for the first
        // piece.
        cubic (c1, c2, c.p[2]);
    }
}
} // namespace corvane::sk::detail
