/*
 * Stores a path as three parallel arrays: points, one verb code per segment and one weight per
 * conic, where each segment verb consumes the points that follow the previous verb's last point.
 * Every builder, including Make and the shape adders, ends in the public verbs. That lets
 * injectMoveToIfNeeded start a contour at the last contour's start whenever a segment follows
 * close() or begins an empty path. The shape adders pick a start point and walk a table of points
 * with CyclicIndex. RawIter reads the arrays back with its own indices and hands each segment the
 * previous stored point as its start.
 */
#include "framework/ui/canvas/geometry/SkPath.h"

#include <algorithm>

namespace corvane::sk
{
namespace
{
// The eight points where a rounded rectangle's edges meet its corners, clockwise from the top edge
// after the upper-left corner, and the four corners of its bounds clockwise from the upper left.
struct RRectPoints
{
    // Side k of the bounds (top, right, bottom, left) holds edge[2k] and edge[2k + 1], and corner
    // k lies between edge[2k - 1] (mod 8) and edge[2k], so a conic through it from one to the
    // other rounds that corner.
    SkPoint edge[8];
    SkPoint corner[4];

    explicit RRectPoints (const SkRRect& rr)
    {
        const SkRect& b = rr.rect();
        const auto r = [&rr] (SkRRect::Corner c) { return rr.radii (c); };
        edge[0] = {b.fLeft + r (SkRRect::kUpperLeft_Corner).fX, b.fTop};
        edge[1] = {b.fRight - r (SkRRect::kUpperRight_Corner).fX, b.fTop};
        edge[2] = {b.fRight, b.fTop + r (SkRRect::kUpperRight_Corner).fY};
        edge[3] = {b.fRight, b.fBottom - r (SkRRect::kLowerRight_Corner).fY};
        edge[4] = {b.fRight - r (SkRRect::kLowerRight_Corner).fX, b.fBottom};
        edge[5] = {b.fLeft + r (SkRRect::kLowerLeft_Corner).fX, b.fBottom};
        edge[6] = {b.fLeft, b.fBottom - r (SkRRect::kLowerLeft_Corner).fY};
        edge[7] = {b.fLeft, b.fTop + r (SkRRect::kUpperLeft_Corner).fY};
        corner[0] = {b.fLeft, b.fTop};
        corner[1] = {b.fRight, b.fTop};
        corner[2] = {b.fRight, b.fBottom};
        corner[3] = {b.fLeft, b.fBottom};
    }
};

// Steps round a cyclic list of `count` entries from `start`, forwards or backwards.
struct CyclicIndex
{
    int index;
    int count;
    // Backwards steps add size - 1 instead of subtracting 1, so the modulo never sees a negative
    // value: with size 4 and start 0, kCCW gives 3, 2, 1, 0.
    int step;

    // The start % size wrap lets callers pass one past the end, as addRRect does with 4 for
    // counter-clockwise starts.
    CyclicIndex (int start, int size, SkPathDirection dir)
        : index (start % size), count (size), step (dir == SkPathDirection::kCW ? 1 : size - 1)
    {
    }

    int current() const { return index; }
    int next() { return index = (index + step) % count; }
};

constexpr SkScalar kRoot2Over2 = 0.707106781f;
} // namespace

SkPath SkPath::Make (const SkPoint pts[], int pointCount, const uint8_t vbs[], int verbCount, const SkScalar ws[],
                     int weightCount, SkPathFillType fill, bool /*isVolatile*/)
{
    SkPath path (fill);
    if (verbCount <= 0 || vbs == nullptr)
        return path;

    // This first pass only checks the input, so the second can read the arrays without bounds
    // checks. Example: move, line, conic needs 1 + 1 + 2 = 4 points and 1 weight.
    int pointsNeeded = 0, weightsNeeded = 0;
    bool hasContour = false;
    for (int i = 0; i < verbCount; ++i)
    {
        switch (vbs[i])
        {
            case kMove_Verb:
                hasContour = true;
                pointsNeeded += 1;
                break;
            case kLine_Verb:
                pointsNeeded += 1;
                break;
            case kQuad_Verb:
                pointsNeeded += 2;
                break;
            case kConic_Verb:
                pointsNeeded += 2;
                weightsNeeded += 1;
                break;
            case kCubic_Verb:
                pointsNeeded += 3;
                break;
            case kClose_Verb:
                break;
            default:
                return path;
        }
        // The hasContour flag is never cleared, so a segment after a close verb passes and the
        // builders start a new contour themselves.
        if (vbs[i] != kMove_Verb && vbs[i] != kClose_Verb && !hasContour)
            return path;
    }
    // Null arrays are accepted only when nothing will be read from them.
    if (pointsNeeded > pointCount || (pointsNeeded > 0 && pts == nullptr) || weightsNeeded > weightCount ||
        (weightsNeeded > 0 && ws == nullptr))
        return path;

    // Through the public verbs, so a stored conic of weight 1 and a segment after close() are
    // represented exactly as if the path had been built call by call.
    const SkPoint* p = pts;
    const SkScalar* w = ws;
    for (int i = 0; i < verbCount; ++i)
    {
        switch (vbs[i])
        {
            case kMove_Verb:
                path.moveTo (p[0]), p += 1;
                break;
            case kLine_Verb:
                path.lineTo (p[0]), p += 1;
                break;
            case kQuad_Verb:
                path.quadTo (p[0], p[1]), p += 2;
                break;
            case kConic_Verb:
                path.conicTo (p[0], p[1], *w++), p += 2;
                break;
            case kCubic_Verb:
                path.cubicTo (p[0], p[1], p[2]), p += 3;
                break;
            // Only kClose_Verb reaches here, because the first pass returned on any other code.
            default:
                path.close();
                break;
        }
    }
    return path;
}

void SkPath::injectMoveToIfNeeded()
{
    if (contourOpen)
        return;
    // After close() this reopens at the start of the contour just closed, since
    // points[lastMoveIndex] is that contour's move point; on an empty path it starts at (0, 0).
    moveTo (points.empty() ? SkPoint{} : points[lastMoveIndex]);
}

SkPath& SkPath::moveTo (SkScalar x, SkScalar y)
{
    // Consecutive moves each append a point and a verb; nothing merges them.
    lastMoveIndex = points.size();
    points.push_back ({x, y});
    verbs.push_back (kMove_Verb);
    contourOpen = true;
    return *this;
}

SkPath& SkPath::lineTo (SkScalar x, SkScalar y)
{
    injectMoveToIfNeeded();
    points.push_back ({x, y});
    verbs.push_back (kLine_Verb);
    return *this;
}

SkPath& SkPath::quadTo (SkScalar x1, SkScalar y1, SkScalar x2, SkScalar y2)
{
    injectMoveToIfNeeded();
    points.push_back ({x1, y1});
    points.push_back ({x2, y2});
    verbs.push_back (kQuad_Verb);
    return *this;
}

SkPath& SkPath::conicTo (SkScalar x1, SkScalar y1, SkScalar x2, SkScalar y2, SkScalar weight)
{
    // The negated test also sends NaN to the line case.
    if (!(weight > 0))
        return lineTo (x2, y2);
    if (!std::isfinite (weight))
        return lineTo (x1, y1).lineTo (x2, y2); // the limit of an ever heavier control point
    // Storing weight 1 as a quad keeps exactly one entry in conicWeights per kConic_Verb, which
    // RawIter relies on when it pairs them in order.
    if (weight == 1.0f)
        return quadTo (x1, y1, x2, y2);
    injectMoveToIfNeeded();
    points.push_back ({x1, y1});
    points.push_back ({x2, y2});
    conicWeights.push_back (weight);
    verbs.push_back (kConic_Verb);
    return *this;
}

SkPath& SkPath::cubicTo (SkScalar x1, SkScalar y1, SkScalar x2, SkScalar y2, SkScalar x3, SkScalar y3)
{
    injectMoveToIfNeeded();
    points.push_back ({x1, y1});
    points.push_back ({x2, y2});
    points.push_back ({x3, y3});
    verbs.push_back (kCubic_Verb);
    return *this;
}

SkPath& SkPath::close()
{
    // A second close() in a row, or one on an empty path, adds no verb but still ends the contour.
    if (!verbs.empty() && verbs.back() != kClose_Verb)
        verbs.push_back (kClose_Verb);
    contourOpen = false;
    return *this;
}

SkPath& SkPath::addRect (const SkRect& rect, SkPathDirection dir)
{
    const SkPoint corners[4] = {
        {rect.fLeft, rect.fTop}, {rect.fRight, rect.fTop}, {rect.fRight, rect.fBottom}, {rect.fLeft, rect.fBottom}};
    return addRectFrom (corners, 0, dir);
}

SkPath& SkPath::addRectFrom (const SkPoint corners[4], int start, SkPathDirection dir)
{
    CyclicIndex i (start, 4, dir);
    moveTo (corners[i.current()]);
    // Only three sides are drawn; the close verb supplies the fourth. With kCW and start 0 the
    // corners come 0, 1, 2, 3; with kCCW they come 0, 3, 2, 1.
    for (int k = 0; k < 3; ++k)
        lineTo (corners[i.next()]);
    return close();
}

SkPath& SkPath::addRRect (const SkRRect& rrect, SkPathDirection dir)
{
    // Start points as Skia's: the clockwise start is on the left edge just above the lower-left
    // corner, so dashes along a rounded rectangle begin where they do there.
    const int start = dir == SkPathDirection::kCW ? 6 : 7;
    const SkRect& b = rrect.rect();
    if (rrect.isEmpty() || rrect.isRect())
    {
        const SkPoint corners[4] = {{b.fLeft, b.fTop}, {b.fRight, b.fTop}, {b.fRight, b.fBottom}, {b.fLeft, b.fBottom}};
        // (start + 1) / 2 is 3 (lower-left) for kCW and 4, wrapping to 0 (upper-left), for kCCW:
        // the corner nearest the rounded start, going the same way.
        return addRectFrom (corners, (start + 1) / 2, dir);
    }
    if (rrect.isOval())
        return addOvalFrom (b, start / 2, dir);

    const RRectPoints p (rrect);
    CyclicIndex edge (start, 8, dir);
    // The corner index sits one step before the first corner to round: kCW starts at 3, so next()
    // gives 0 (upper-left); kCCW starts at 4, so next() gives 3 (lower-left).
    CyclicIndex corner (start / 2 + (dir == SkPathDirection::kCW ? 0 : 1), 4, dir);
    moveTo (p.edge[edge.current()]);
    // Each pass draws the straight part of one side, then a conic through a bounds corner to the
    // next side. Weight √2/2 (cos 45°) with a corner as control point makes each conic an exact
    // quarter ellipse.
    for (int k = 0; k < 4; ++k)
    {
        lineTo (p.edge[edge.next()]);
        conicTo (p.corner[corner.next()], p.edge[edge.next()], kRoot2Over2);
    }
    return close();
}

SkPath& SkPath::addOval (const SkRect& oval, SkPathDirection dir) { return addOvalFrom (oval, 1, dir); }

SkPath& SkPath::addOvalFrom (const SkRect& oval, int start, SkPathDirection dir)
{
    const SkScalar cx = oval.centerX(), cy = oval.centerY();
    const SkPoint axis[4] = {{cx, oval.fTop}, {oval.fRight, cy}, {cx, oval.fBottom}, {oval.fLeft, cy}};
    const SkPoint corners[4] = {
        {oval.fLeft, oval.fTop}, {oval.fRight, oval.fTop}, {oval.fRight, oval.fBottom}, {oval.fLeft, oval.fBottom}};
    CyclicIndex a (start, 4, dir);
    // With kCW the first conic runs from axis 1 (right) through corner 2 (lower-right) to axis 2
    // (bottom); kCCW starts one further on and reaches corner 1 and axis 0 (top).
    CyclicIndex c (start + (dir == SkPathDirection::kCW ? 0 : 1), 4, dir);
    moveTo (axis[a.current()]);
    for (int k = 0; k < 4; ++k)
        conicTo (corners[c.next()], axis[a.next()], kRoot2Over2);
    return close();
}

SkPath& SkPath::addCircle (SkScalar x, SkScalar y, SkScalar radius, SkPathDirection dir)
{
    // A NaN radius also fails this test and adds nothing; a zero radius adds a contour collapsed
    // to one point.
    if (radius >= 0)
        addOval (SkRect::MakeLTRB (x - radius, y - radius, x + radius, y + radius), dir);
    return *this;
}

void SkPath::transform (const SkMatrix& matrix, SkPath* dst) const
{
    // As in Skia, no destination means this path itself.
    auto* target = dst != nullptr ? dst : const_cast<SkPath*> (this);
    // Copying first keeps the destination's fill type, verbs and weights in step with the mapped
    // points; conic weights need no change under an affine map.
    if (target != this)
        *target = *this;
    matrix.mapPoints (target->points.data(), target->points.data(), target->countPoints());
}

SkRect SkPath::getBounds() const
{
    if (points.empty())
        return {};
    // The first point seeds the bounds so a path lying wholly away from the origin is not
    // stretched to include it.
    SkRect r{points[0].fX, points[0].fY, points[0].fX, points[0].fY};
    for (const auto& p : points)
    {
        r.fLeft = std::min (r.fLeft, p.fX);
        r.fTop = std::min (r.fTop, p.fY);
        r.fRight = std::max (r.fRight, p.fX);
        r.fBottom = std::max (r.fBottom, p.fY);
    }
    return r;
}

bool SkPath::isFinite() const
{
    return std::all_of (points.begin(), points.end(), [] (const SkPoint& p) { return p.isFinite(); }) &&
           std::all_of (conicWeights.begin(), conicWeights.end(), [] (SkScalar w) { return std::isfinite (w); });
}

SkPoint SkPath::getPoint (int index) const
{
    // Out-of-range indices give (0, 0) rather than failing.
    return index >= 0 && index < countPoints() ? points[static_cast<size_t> (index)] : SkPoint{};
}

SkPath& SkPath::reset()
{
    points.clear();
    verbs.clear();
    conicWeights.clear();
    // With the points cleared, the next segment without a move injects one at (0, 0).
    lastMoveIndex = 0;
    contourOpen = false;
    return *this;
}

bool operator== (const SkPath& a, const SkPath& b)
{
    // The fill type counts, so the same geometry under different fill rules compares unequal.
    return a.fillType == b.fillType && a.verbs == b.verbs && a.points == b.points && a.conicWeights == b.conicWeights;
}

SkPath::Verb SkPath::RawIter::next (SkPoint pts[4])
{
    if (verbIndex >= source->verbs.size())
        return kDone_Verb;
    const auto verb = static_cast<Verb> (source->verbs[verbIndex++]);
    const auto& p = source->points;
    // take(n) puts the segment's start, the last point of the previous verb, in pts[0] and copies
    // the n new points after it; a stored move always precedes a segment, so pointIndex is at
    // least 1 here.
    const auto take = [&] (int count)
    {
        pts[0] = p[pointIndex - 1];
        for (int k = 1; k <= count; ++k)
            pts[k] = p[pointIndex++];
    };
    switch (verb)
    {
        case kMove_Verb:
            // The contour's start is kept so a later close verb can report the line back to it.
            pts[0] = contourStart = p[pointIndex++];
            break;
        case kLine_Verb:
            take (1);
            break;
        case kQuad_Verb:
            take (2);
            break;
        case kConic_Verb:
            take (2);
            weight = source->conicWeights[weightIndex++];
            break;
        case kCubic_Verb:
            take (3);
            break;
        // A close reports the implied closing line from the last point back to the contour start
        // and consumes no point.
        case kClose_Verb:
            pts[0] = p[pointIndex - 1];
            pts[1] = contourStart;
            break;
        case kDone_Verb:
            break;
    }
    return verb;
}
} // namespace corvane::sk
