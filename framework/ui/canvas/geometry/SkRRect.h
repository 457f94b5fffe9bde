#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): rounded rectangles.

#include "framework/ui/canvas/geometry/SkRect.h"

namespace corvane::sk
{
/** A rectangle with an elliptical radius pair per corner. Radii are kept valid: a corner with a
    zero or negative x or y radius is square, and radii too large for their sides are scaled down
    together, as Skia does. A value type; any thread. */
class SkRRect
{
public:
    enum Type
    {
        kEmpty_Type,
        kRect_Type,
        kOval_Type,
        kSimple_Type,
        kNinePatch_Type,
        kComplex_Type,
    };

    enum Corner
    {
        kUpperLeft_Corner,
        kUpperRight_Corner,
        kLowerRight_Corner,
        kLowerLeft_Corner,
    };

    static SkRRect MakeEmpty() { return {}; }
    static SkRRect MakeRect (const SkRect& r);
    static SkRRect MakeRectXY (const SkRect& r, SkScalar xRadius, SkScalar yRadius);
    static SkRRect MakeOval (const SkRect& oval);

    void setEmpty() { *this = SkRRect(); }
    void setRect (const SkRect& r);
    void setOval (const SkRect& oval);
    void setRectXY (const SkRect& r, SkScalar xRadius, SkScalar yRadius);
    /** `radii` in Corner order: upper left, upper right, lower right, lower left. */
    void setRectRadii (const SkRect& r, const SkVector radii[4]);

    Type getType() const { return type; }
    bool isEmpty() const { return type == kEmpty_Type; }
    bool isRect() const { return type == kRect_Type; }
    bool isOval() const { return type == kOval_Type; }
    bool isSimple() const { return type == kSimple_Type; }

    const SkRect& rect() const { return bounds; }
    const SkRect& getBounds() const { return bounds; }
    SkScalar width() const { return bounds.width(); }
    SkScalar height() const { return bounds.height(); }
    SkVector radii (Corner corner) const { return cornerRadii[corner]; }
    SkVector getSimpleRadii() const { return cornerRadii[kUpperLeft_Corner]; }

    /** Moves every edge inward by dx, dy and shrinks each non-zero radius by the same amounts;
        square corners stay square. An inset past the centre gives an empty result. */
    void inset (SkScalar dx, SkScalar dy, SkRRect* dst) const;
    void inset (SkScalar dx, SkScalar dy) { inset (dx, dy, this); }
    /** inset by −dx, −dy: rounded corners grow, square corners stay square. */
    void outset (SkScalar dx, SkScalar dy, SkRRect* dst) const { inset (-dx, -dy, dst); }
    void outset (SkScalar dx, SkScalar dy) { inset (-dx, -dy, this); }

    friend bool operator== (const SkRRect& a, const SkRRect& b);

private:
    bool initialiseRect (const SkRect& r);
    void scaleRadiiAndSetType();

    SkRect bounds;
    SkVector cornerRadii[4];
    Type type = kEmpty_Type;
};
} // namespace corvane::sk
