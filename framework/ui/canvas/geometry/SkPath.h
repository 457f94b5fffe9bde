#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): paths.

#include "framework/ui/canvas/geometry/SkMatrix.h"
#include "framework/ui/canvas/geometry/SkRRect.h"

#include <vector>

namespace corvane::sk
{
/** How the inside of a path is decided when it is filled. */
enum class SkPathFillType
{
    kWinding,
    kEvenOdd,
};

/** The direction addRect, addRRect, addOval and addCircle go round (clockwise with y down). */
enum class SkPathDirection
{
    kCW,
    kCCW,
};

/** A sequence of contours made of lines, quadratic, conic (weighted quadratic) and cubic Béziers.
    Contours are filled as if closed. A value type; any thread. */
class SkPath
{
public:
    /** Verb codes as stored, and as taken by Make(). */
    enum Verb
    {
        kMove_Verb = 0,
        kLine_Verb = 1,
        kQuad_Verb = 2,
        kConic_Verb = 3,
        kCubic_Verb = 4,
        kClose_Verb = 5,
        kDone_Verb = 6,
    };

    SkPath() = default;
    explicit SkPath (SkPathFillType fill) : fillType (fill) {}

    /** A path from raw verbs (0–5), the points they consume in order and one weight per conic.
        Returns an empty path when a verb is unknown, a segment has no contour to continue, or there
        are fewer points or weights than the verbs need; extra points or weights are ignored. */
    static SkPath Make (const SkPoint points[], int pointCount, const uint8_t verbs[], int verbCount,
                        const SkScalar conicWeights[], int conicWeightCount, SkPathFillType fill,
                        bool isVolatile = false);

    SkPathFillType getFillType() const { return fillType; }
    void setFillType (SkPathFillType fill) { fillType = fill; }

    /** Starts a new contour at (x, y). */
    SkPath& moveTo (SkScalar x, SkScalar y);
    SkPath& moveTo (SkPoint p) { return moveTo (p.fX, p.fY); }
    /** The segment verbs continue the current contour; after close(), or on an empty path, they
        first start a new contour at the last contour's start (or at 0, 0). */
    SkPath& lineTo (SkScalar x, SkScalar y);
    SkPath& lineTo (SkPoint p) { return lineTo (p.fX, p.fY); }
    SkPath& quadTo (SkScalar x1, SkScalar y1, SkScalar x2, SkScalar y2);
    SkPath& quadTo (SkPoint p1, SkPoint p2) { return quadTo (p1.fX, p1.fY, p2.fX, p2.fY); }
    /** A conic through control point 1 to point 2: weight 1 is a quadratic, below 1 an ellipse
        arc, above 1 a hyperbola. As in Skia, a weight that is not positive becomes a line to point
        2, an infinite one two lines through point 1, and weight 1 is stored as a quadratic. */
    SkPath& conicTo (SkScalar x1, SkScalar y1, SkScalar x2, SkScalar y2, SkScalar weight);
    SkPath& conicTo (SkPoint p1, SkPoint p2, SkScalar weight) { return conicTo (p1.fX, p1.fY, p2.fX, p2.fY, weight); }
    SkPath& cubicTo (SkScalar x1, SkScalar y1, SkScalar x2, SkScalar y2, SkScalar x3, SkScalar y3);
    SkPath& cubicTo (SkPoint p1, SkPoint p2, SkPoint p3) { return cubicTo (p1.fX, p1.fY, p2.fX, p2.fY, p3.fX, p3.fY); }
    /** Closes the current contour with a line back to its start. */
    SkPath& close();

    /** A closed rectangle contour starting at the top-left corner. */
    SkPath& addRect (const SkRect& rect, SkPathDirection dir = SkPathDirection::kCW);
    /** A closed contour of lines and quarter-ellipse conics, starting on the left edge above the
        lower-left corner (clockwise); a rectangle or oval when the radii make it one. */
    SkPath& addRRect (const SkRRect& rrect, SkPathDirection dir = SkPathDirection::kCW);
    /** Four quarter-ellipse conics starting at the right-hand end of the horizontal axis. */
    SkPath& addOval (const SkRect& oval, SkPathDirection dir = SkPathDirection::kCW);
    /** addOval of the circle's bounds; nothing for a negative radius. */
    SkPath& addCircle (SkScalar x, SkScalar y, SkScalar radius, SkPathDirection dir = SkPathDirection::kCW);

    /** Maps every point through `matrix`, into `dst` when given, else in place. */
    void transform (const SkMatrix& matrix, SkPath* dst = nullptr) const;
    void transform (const SkMatrix& matrix) { transform (matrix, this); }
    /** Moves every point by dx, dy. */
    void offset (SkScalar dx, SkScalar dy, SkPath* dst = nullptr) const
    {
        transform (SkMatrix::Translate (dx, dy), dst);
    }

    /** Bounds of every point, control points included; all zero for a path without points. */
    SkRect getBounds() const;
    bool isEmpty() const { return verbs.empty(); }
    bool isFinite() const;
    int countPoints() const { return static_cast<int> (points.size()); }
    int countVerbs() const { return static_cast<int> (verbs.size()); }
    SkPoint getPoint (int index) const;
    /** Removes every contour; the fill type stays. */
    SkPath& reset();

    friend bool operator== (const SkPath& a, const SkPath& b);

    /** Walks the stored verbs. next() fills `pts` with the verb's points, preceded by the segment's
        start point for segment verbs (a line gives 2, a quad or conic 3, a cubic 4, a move 1). */
    class RawIter
    {
    public:
        explicit RawIter (const SkPath& path) : source (&path) {}
        Verb next (SkPoint pts[4]);
        /** The weight of the conic that next() returned last. */
        SkScalar conicWeight() const { return weight; }

    private:
        const SkPath* source;
        size_t verbIndex = 0;
        size_t pointIndex = 0;
        size_t weightIndex = 0;
        SkPoint contourStart;
        SkScalar weight = 1.0f;
    };

private:
    void injectMoveToIfNeeded();
    SkPath& addRectFrom (const SkPoint corners[4], int start, SkPathDirection dir);
    SkPath& addOvalFrom (const SkRect& oval, int start, SkPathDirection dir);

    std::vector<SkPoint> points;
    std::vector<uint8_t> verbs;
    std::vector<SkScalar> conicWeights;
    SkPathFillType fillType = SkPathFillType::kWinding;
    size_t lastMoveIndex = 0;
    bool contourOpen = false;
};
} // namespace corvane::sk
