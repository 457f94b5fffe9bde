/*
 * Checks how SkPath is built, bounded and transformed, how circles and rounded rectangles lay out
 * their contours, how SkPathMeasure walks contours, and how SkRRect keeps its radii consistent.
 * Each test either runs a short script of calls or loops over a local Case array under
 * SCOPED_TRACE, so a failure names its case. Expected values are exact for straight geometry and
 * carry a tolerance where a curve is involved.
 */
#include "framework/ui/canvas/geometry/SkPathMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace corvane::sk;

TEST (SkPath, MakeFromPointsAndVerbs)
{
    // Every case shares these seven points and one weight. Each case says how many of them Make
    // may read, so the counts alone decide whether construction succeeds.
    const SkPoint points[] = {{0, 0}, {10, 0}, {10, 10}, {5, 15}, {0, 10}, {0, 5}, {2, 2}};
    const SkScalar weights[] = {0.5f};
    // One call to SkPath::Make: the verb codes, how many shared points and weights it may read,
    // and the verb and point counts the result must have.
    struct Case
    {
        std::string name;
        std::vector<uint8_t> verbs;
        int pointCount;
        int weightCount;
        int expectedVerbs; // 0: an empty path
        int expectedPoints;
    };
    // The point counts fix what each verb code consumes: 0 opens a contour with one point, 1 adds
    // one, 4 adds three, 5 adds none, and 2 and 3 together add four, with 3 also needing a weight.
    // A segment after a close gains an implicit move, so {0, 1, 5, 1} reads three points but
    // yields five verbs and four points. Any malformed input gives an empty path, never a partial
    // one.
    const Case cases[] = {
        {"lines and close", {0, 1, 1, 5}, 3, 0, 4, 3},
        {"every verb", {0, 1, 2, 3, 5}, 6, 1, 5, 6},
        {"cubic", {0, 4}, 4, 0, 2, 4},
        {"extra points are ignored", {0, 1}, 7, 0, 2, 2},
        {"a segment after close starts at the contour's start", {0, 1, 5, 1}, 3, 0, 5, 4},
        {"too few points", {0, 1, 1}, 2, 0, 0, 0},
        {"conic without a weight", {0, 3}, 3, 0, 0, 0},
        {"unknown verb", {0, 1, 6}, 7, 0, 0, 0},
        {"segment before any move", {1, 0}, 7, 0, 0, 0},
        {"no verbs", {}, 7, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const SkPath path = SkPath::Make (points, c.pointCount, c.verbs.data(), static_cast<int> (c.verbs.size()),
                                          weights, c.weightCount, SkPathFillType::kEvenOdd);
        EXPECT_EQ (path.countVerbs(), c.expectedVerbs);
        EXPECT_EQ (path.countPoints(), c.expectedPoints);
        EXPECT_EQ (path.isEmpty(), c.expectedVerbs == 0);
        // The fill type is kept even when the input is rejected and the path comes back empty.
        EXPECT_EQ (path.getFillType(), SkPathFillType::kEvenOdd);
    }
}

TEST (SkPath, BoundsAndTransform)
{
    SkPath path;
    // The bounds run from -5 to 40 across and from -10 to 50 down. These extremes come from the
    // quad's control point (20, -10) and the cubic's control points (40, 50) and (-5, 20), not
    // from the curves themselves.
    path.moveTo (10, 10).quadTo (20, -10, 30, 10).cubicTo (40, 50, -5, 20, 12, 12);
    // Control points count, as in Skia.
    EXPECT_EQ (path.getBounds(), SkRect::MakeLTRB (-5, -10, 40, 50));
    EXPECT_EQ (SkPath().getBounds(), SkRect::MakeEmpty());

    SkPath moved;
    // preScale applies the scale first, so x' = 2x + 5 and y' = 3y + 1. That maps left -5 → -5,
    // top -10 → -29, right 40 → 85 and bottom 50 → 151. The source path is not changed, since the
    // offset below still starts from its original bounds.
    path.transform (SkMatrix::Translate (5, 1).preScale (2, 3), &moved);
    EXPECT_EQ (moved.getBounds(), SkRect::MakeLTRB (-5, -29, 85, 151));
    EXPECT_EQ (moved.countVerbs(), path.countVerbs());

    // Without a destination the path itself moves.
    path.offset (1, 2);
    // Each side moves by the offset: -5 + 1, -10 + 2, 40 + 1 and 50 + 2.
    EXPECT_EQ (path.getBounds(), SkRect::MakeLTRB (-4, -8, 41, 52));
}

TEST (SkPath, CircleAndRoundedRectangleContours)
{
    SkPath circle;
    circle.addCircle (50, 40, 10);
    EXPECT_EQ (circle.getPoint (0), SkPoint::Make (60, 40)); // starts on the right
    EXPECT_EQ (circle.getBounds(), SkRect::MakeLTRB (40, 30, 60, 50));

    SkPath rounded;
    // A 100 × 50 rectangle with 10-unit corners starts 10 above its lower-left corner, at (0, 40).
    // The ten-verb count fixes the contour's layout, so any change in how corners are emitted
    // shows up here.
    rounded.addRRect (SkRRect::MakeRectXY (SkRect::MakeLTRB (0, 0, 100, 50), 10, 10));
    EXPECT_EQ (rounded.getPoint (0), SkPoint::Make (0, 40)); // on the left edge above the lower-left corner
    EXPECT_EQ (rounded.countVerbs(), 10);

    SkPath negative;
    // A negative radius adds nothing, leaving the path empty.
    negative.addCircle (0, 0, -1);
    EXPECT_TRUE (negative.isEmpty());
}

TEST (SkPathMeasure, LengthOfTheFirstContour)
{
    const double pi = 3.14159265358979;
    // One path measured along its first contour only. forceClosed adds the closing edge that an
    // open contour lacks.
    struct Case
    {
        std::string name;
        SkPath path;
        bool forceClosed;
        double length;
        double tolerance; // 0 for straight lines, whose lengths are exact
    };
    // Worked lengths: the 10 × 20 rectangle has a perimeter of 60. The open polyline runs 10 + 20
    // + 10 = 40, and forcing it closed adds the missing 20. In the skipped-contour case a lone
    // move and a zero-length line are passed over before the 9-unit line is measured. The quarter
    // circle of radius 10 is π × 5 ≈ 15.71, and the parabola ≈ 147.89.
    const Case cases[] = {
        {"line", SkPath().moveTo (0, 0).lineTo (3, 4), false, 5, 0},
        {"closed rectangle", SkPath().addRect (SkRect::MakeWH (10, 20)), false, 60, 0},
        {"open polyline", SkPath().moveTo (0, 0).lineTo (10, 0).lineTo (10, 20).lineTo (0, 20), false, 40, 0},
        {"open polyline forced closed", SkPath().moveTo (0, 0).lineTo (10, 0).lineTo (10, 20).lineTo (0, 20), true, 60,
         0},
        {"only the first contour", SkPath().moveTo (0, 0).lineTo (7, 0).moveTo (0, 5).lineTo (100, 5), false, 7, 0},
        {"empty contours are skipped", SkPath().moveTo (1, 1).moveTo (0, 0).lineTo (0, 0).moveTo (0, 0).lineTo (0, 9),
         false, 9, 0},
        {"circle", SkPath().addCircle (0, 0, 10), false, 2 * pi * 10, 0.01},
        {"quarter circle as a conic", SkPath().moveTo (10, 0).conicTo (10, 10, 0, 10, std::sqrt (0.5f)), false, pi * 5,
         0.005},
        {"straight quad", SkPath().moveTo (0, 0).quadTo (5, 0, 10, 0), false, 10, 1e-4},
        // y = x² / 100 from 0 to 100 as a quad: length 100 (2 √5 + asinh 2) / 4.
        {"parabola", SkPath().moveTo (0, 0).quadTo (50, 0, 100, 100), false,
         25 * (2 * std::sqrt (5.0) + std::asinh (2.0)), 0.01},
        {"empty path", SkPath(), false, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SkPathMeasure measure (c.path, c.forceClosed);
        // A zero tolerance compares as floats within a few ULPs. Curved cases compare in double
        // against an absolute tolerance.
        if (c.tolerance == 0)
            EXPECT_FLOAT_EQ (measure.getLength(), static_cast<float> (c.length));
        else
            EXPECT_NEAR (measure.getLength(), c.length, c.tolerance);
    }
}

TEST (SkPathMeasure, ContoursPositionsAndSegments)
{
    SkPath path;
    // Two contours. The first is an open L of length 10 + 10 = 20. The second is a closed 4-unit
    // segment, whose closing edge doubles its length to 8.
    path.moveTo (0, 0).lineTo (10, 0).lineTo (10, 10).moveTo (0, 20).lineTo (4, 20).close();
    SkPathMeasure measure (path, false);
    EXPECT_FLOAT_EQ (measure.getLength(), 20);
    EXPECT_FALSE (measure.isClosed());

    SkPoint position;
    SkVector tangent;
    // Distance 15 is 5 past the corner at (10, 0), so the point is (10, 5), heading straight down
    // with tangent (0, 1).
    ASSERT_TRUE (measure.getPosTan (15, &position, &tangent));
    EXPECT_EQ (position, SkPoint::Make (10, 5));
    EXPECT_EQ (tangent, SkPoint::Make (0, 1));
    ASSERT_TRUE (measure.getPosTan (-3, &position, nullptr)); // pinned to the start
    EXPECT_EQ (position, SkPoint::Make (0, 0));

    SkPath piece;
    // Distances 5..15 cross the corner, so the piece keeps it: a move to (5, 0), then lines to the
    // corner and on to (10, 5).
    ASSERT_TRUE (measure.getSegment (5, 15, &piece, true));
    EXPECT_EQ (piece, SkPath().moveTo (5, 0).lineTo (10, 0).lineTo (10, 5));
    // A start beyond the stop is refused, and getSegment returns false.
    EXPECT_FALSE (measure.getSegment (12, 8, &piece, true));

    // nextContour moves on to the closed segment. Once past the last contour, the length reads 0
    // and getPosTan fails.
    ASSERT_TRUE (measure.nextContour());
    EXPECT_FLOAT_EQ (measure.getLength(), 8);
    EXPECT_TRUE (measure.isClosed());
    EXPECT_FALSE (measure.nextContour());
    EXPECT_EQ (measure.getLength(), 0);
    EXPECT_FALSE (measure.getPosTan (0, &position, &tangent));
}

TEST (SkRRect, RadiiAreKeptValid)
{
    const SkRect box = SkRect::MakeLTRB (0, 0, 100, 40);
    struct Case
    {
        std::string name;
        SkRRect rrect;
        SkRRect::Type type;
        SkVector upperLeft;
        SkVector lowerRight;
    };
    // Radii of 30 exceed the 40-unit height (30 + 30 = 60), so all four scale by 40 / 60 to 20
    // each, and the shape stays kSimple.
    const SkVector tooLarge[4] = {{30, 30}, {30, 30}, {30, 30}, {30, 30}};
    // The checks below show the corner order: upper left, upper right, lower right, lower left. A
    // corner with a zero or negative radius on either axis ends as {0, 0}, which leaves the radii
    // unequal and the type kComplex.
    const SkVector mixed[4] = {{10, 10}, {0, 5}, {20, 20}, {-1, 3}};
    SkRRect scaled, mixedCorners;
    scaled.setRectRadii (box, tooLarge);
    mixedCorners.setRectRadii (box, mixed);
    // The oval takes half the width and half the height as every radius, 50 and 20. A rectangle
    // given with its sides swapped is sorted first. A zero-width rectangle is kEmpty with zero
    // radii.
    const Case cases[] = {
        {"simple", SkRRect::MakeRectXY (box, 5, 5), SkRRect::kSimple_Type, {5, 5}, {5, 5}},
        {"zero radii make a rectangle", SkRRect::MakeRectXY (box, 0, 5), SkRRect::kRect_Type, {0, 0}, {0, 0}},
        {"radii above half the side scale down together", scaled, SkRRect::kSimple_Type, {20, 20}, {20, 20}},
        {"corners with a zero radius become square", mixedCorners, SkRRect::kComplex_Type, {10, 10}, {20, 20}},
        {"oval", SkRRect::MakeOval (box), SkRRect::kOval_Type, {50, 20}, {50, 20}},
        {"unsorted rectangle is sorted",
         SkRRect::MakeRectXY (SkRect::MakeLTRB (100, 40, 0, 0), 5, 5),
         SkRRect::kSimple_Type,
         {5, 5},
         {5, 5}},
        {"empty rectangle",
         SkRRect::MakeRectXY (SkRect::MakeLTRB (0, 0, 0, 40), 5, 5),
         SkRRect::kEmpty_Type,
         {0, 0},
         {0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.rrect.getType(), c.type);
        EXPECT_EQ (c.rrect.radii (SkRRect::kUpperLeft_Corner), c.upperLeft);
        EXPECT_EQ (c.rrect.radii (SkRRect::kLowerRight_Corner), c.lowerRight);
    }
    EXPECT_EQ (mixedCorners.radii (SkRRect::kUpperRight_Corner), SkVector{});
    EXPECT_EQ (mixedCorners.radii (SkRRect::kLowerLeft_Corner), SkVector{});
}

TEST (SkRRect, InsetAndOutset)
{
    // The upper-right corner is square and the lower-right has radius 4, so one inset shows a
    // square corner staying square and a small corner running out.
    const SkVector radii[4] = {{10, 10}, {0, 0}, {4, 4}, {10, 10}};
    SkRRect rr;
    rr.setRectRadii (SkRect::MakeLTRB (0, 0, 100, 50), radii);
    struct Case
    {
        std::string name;
        SkScalar d; // inset by d; negative is an outset
        SkRect rect;
        SkVector upperLeft, upperRight, lowerRight;
        bool empty;
    };
    // Inset 3 takes 10 → 7 and 4 → 1. Inset 5 takes 4 → -1, which ends as a square corner. Outset
    // 2 grows 10 → 12 and 4 → 6 but leaves the square corner at 0. Inset 30 would move the top to
    // 30 and the bottom to 20, so they meet at their midpoint 25 and the result is empty.
    const Case cases[] = {
        {"inset shrinks rounded corners, square ones stay square",
         3,
         SkRect::MakeLTRB (3, 3, 97, 47),
         {7, 7},
         {0, 0},
         {1, 1},
         false},
        {"inset beyond a radius squares that corner",
         5,
         SkRect::MakeLTRB (5, 5, 95, 45),
         {5, 5},
         {0, 0},
         {0, 0},
         false},
        {"outset grows rounded corners only", -2, SkRect::MakeLTRB (-2, -2, 102, 52), {12, 12}, {0, 0}, {6, 6}, false},
        {"inset past the centre is empty", 30, SkRect::MakeLTRB (30, 25, 70, 25), {0, 0}, {0, 0}, {0, 0}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SkRRect result;
        rr.inset (c.d, c.d, &result);
        EXPECT_EQ (result.rect(), c.rect);
        EXPECT_EQ (result.isEmpty(), c.empty);
        EXPECT_EQ (result.radii (SkRRect::kUpperLeft_Corner), c.upperLeft);
        EXPECT_EQ (result.radii (SkRRect::kUpperRight_Corner), c.upperRight);
        EXPECT_EQ (result.radii (SkRRect::kLowerRight_Corner), c.lowerRight);
    }
    SkRRect grown = rr;
    grown.outset (2, 2);
    SkRRect viaInset;
    rr.inset (-2, -2, &viaInset);
    // outset(2, 2) must give the same rounded rectangle as inset(-2, -2).
    EXPECT_EQ (grown, viaInset);
}
