/*
 * Turns paths and theme colours into the JSON elements of a drawing document. number and box fix
 * how every coordinate is written, and writePath flattens a path into a point list and a verb
 * list. Each element builder hands a shared helper a light style, a dark style, the path and its
 * bounds. roundedRect and hairline only build paths for those builders.
 */
#include "tools/drawgen/Elements.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace drawgen
{
Json number (double value)
{
    // Rounding to hundredths, then comparing with the floor, decides whether the value is whole.
    // For example, 3.14159 becomes 3.14 and stays a double, and 2.001 becomes 2 and is written as
    // an integer. Also, -0.004 rounds to -0, which equals its floor and is written as 0.
    const double rounded = std::round (value * 100.0) / 100.0;
    if (rounded == std::floor (rounded))
        return static_cast<int64_t> (rounded); // also turns -0 into 0
    return rounded;
}

Json box (const sk::SkRect& rect)
{
    return Json::array ({number (rect.fLeft), number (rect.fTop), number (rect.width()), number (rect.height())});
}

void writePath (Json& element, const sk::SkPath& path)
{
    auto points = Json::array();
    auto verbs = Json::array();
    const auto point = [&points] (sk::SkPoint p) { points.push_back (Json::array ({number (p.fX), number (p.fY)})); };

    sk::SkPath::RawIter iter (path);
    sk::SkPoint p[4];

    // Each verb records only the points it adds, because a line or curve starts at the previous
    // verb's end. A close adds none, so a reader takes one, one, two or three points for move,
    // line, quadratic and cubic.
    for (auto verb = iter.next (p); verb != sk::SkPath::kDone_Verb; verb = iter.next (p))
    {
        switch (verb)
        {
            case sk::SkPath::kMove_Verb:
                point (p[0]);
                break;
            case sk::SkPath::kLine_Verb:
                point (p[1]);
                break;
            case sk::SkPath::kQuad_Verb:
                point (p[1]), point (p[2]);
                break;
            case sk::SkPath::kCubic_Verb:
                point (p[1]), point (p[2]), point (p[3]);
                break;
            case sk::SkPath::kClose_Verb:
                break;
            case sk::SkPath::kConic_Verb:
            case sk::SkPath::kDone_Verb:
                throw std::runtime_error ("writePath: a conic");
        }
        verbs.push_back (static_cast<int> (verb));
    }

    element["sk_pts"] = std::move (points);
    element["sk_verbs"] = std::move (verbs);
}

namespace
{
Json element (const std::string& tag, const sk::SkPath& path, Json light, Json dark, const sk::SkRect& bounds)
{
    Json e;
    e["default"] = std::move (light);
    // The dark style is written only when it differs from the light one, so a reader falls back to
    // "default" when "dark" is absent.
    if (dark != e["default"])
        e["dark"] = std::move (dark);
    writePath (e, path);
    e["bounds"] = box (bounds);
    e["tag"] = tag;
    return e;
}

Json fill (uint32_t colour) { return Json::array ({"f", colour}); }
Json stroke (uint32_t colour) { return Json::array ({colour, 1}); }
} // namespace

Json filled (const std::string& tag, const sk::SkPath& path, ThemeColour colour, std::optional<sk::SkRect> bounds)
{
    return element (tag, path, {{"fill", fill (colour.light)}}, {{"fill", fill (colour.dark)}},
                    bounds.value_or (path.getBounds()));
}

Json stroked (const std::string& tag, const sk::SkPath& path, ThemeColour colour)
{
    return element (tag, path, {{"fill", fill (0)}, {"stroke", stroke (colour.light)}},
                    {{"fill", fill (0)}, {"stroke", stroke (colour.dark)}}, path.getBounds());
}

Json filledAndStroked (const std::string& tag, const sk::SkPath& path, ThemeColour fillColour, ThemeColour strokeColour)
{
    return element (tag, path, {{"fill", fill (fillColour.light)}, {"stroke", stroke (strokeColour.light)}},
                    {{"fill", fill (fillColour.dark)}, {"stroke", stroke (strokeColour.dark)}}, path.getBounds());
}

Json shadowed (const std::string& tag, const sk::SkPath& path, float radius, ThemeColour opacityPercent,
               const sk::SkRect& clip)
{
    const auto shadow = [&] (uint32_t percent)
    {
        // The shadow holds the radius, the opacity as a fraction (35 percent becomes 0.35), the
        // clip box and a fixed colour. The fill of 0 draws nothing.
        return Json{{"fill", fill (0)},
                    {"shadow", Json::array ({number (radius), number (percent / 100.0), box (clip), 0xFF000000u})}};
    };
    return element (tag, path, shadow (opacityPercent.light), shadow (opacityPercent.dark), path.getBounds());
}

sk::SkPath roundedRect (const sk::SkRect& r, float radius)
{
    // A quarter circle as one cubic: the control points sit this fraction of the radius from the ends.
    constexpr float kappa = 0.5522847f;
    // The radius is clamped to half the shorter side so corners never overlap. For example, a 40 ×
    // 20 rectangle with radius 15 gets k = 10 and c ≈ 4.48. With k = 0 the cubics are skipped and
    // four lines remain.
    const float k = std::clamp (radius, 0.0f, std::min (r.width(), r.height()) * 0.5f);
    const float c = k * (1.0f - kappa);

    sk::SkPath p;
    p.moveTo (r.fLeft + k, r.fTop);
    p.lineTo (r.fRight - k, r.fTop);
    if (k > 0)
        p.cubicTo (r.fRight - c, r.fTop, r.fRight, r.fTop + c, r.fRight, r.fTop + k);
    p.lineTo (r.fRight, r.fBottom - k);
    if (k > 0)
        p.cubicTo (r.fRight, r.fBottom - c, r.fRight - c, r.fBottom, r.fRight - k, r.fBottom);
    p.lineTo (r.fLeft + k, r.fBottom);
    if (k > 0)
        p.cubicTo (r.fLeft + c, r.fBottom, r.fLeft, r.fBottom - c, r.fLeft, r.fBottom - k);
    p.lineTo (r.fLeft, r.fTop + k);
    if (k > 0)
        p.cubicTo (r.fLeft, r.fTop + c, r.fLeft + c, r.fTop, r.fLeft + k, r.fTop);
    p.close();
    return p;
}

sk::SkPath hairline (float x0, float y0, float x1, float y1)
{
    sk::SkPath p;
    p.moveTo (x0, y0);
    p.lineTo (x1, y1);
    return p;
}
} // namespace drawgen
