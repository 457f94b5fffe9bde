/*
 * Builds linear-gradient shaders for the canvas. MakeLinear checks its input. It returns a
 * SolidShader when the gradient collapses to one colour. Otherwise it copies the colours and makes
 * an ascending list of stop positions for a LinearGradient. Each time makePattern is called, it
 * creates a new cairo pattern from these stops. It scales every stop's alpha by the given alpha
 * and swaps red and blue when asked.
 */
#include "framework/ui/canvas/paint/SkGradientShader.h"

#include <cairo.h>

#include <algorithm>
#include <vector>

namespace corvane::sk
{
namespace
{
// Exchanges the red and blue bytes and keeps alpha and green; e.g. 0xff112233 becomes 0xff332211
// when swapRedBlue is set.
SkColor redBlueOrder (SkColor c, bool swapRedBlue)
{
    return swapRedBlue ? SkColorSetARGB (SkColorGetA (c), SkColorGetB (c), SkColorGetG (c), SkColorGetR (c)) : c;
}

class LinearGradient final : public SkShader
{
public:
    LinearGradient (SkPoint a, SkPoint b, std::vector<SkColor> c, std::vector<SkScalar> p)
        : start (a), end (b), colours (std::move (c)), positions (std::move (p))
    {
    }

private:
    _cairo_pattern* makePattern (float alpha, bool swapRedBlue) const override
    {
        cairo_pattern_t* pattern = cairo_pattern_create_linear (start.fX, start.fY, end.fX, end.fY);
        // PAD repeats the end colours beyond the two points, which gives the clamp tiling.
        cairo_pattern_set_extend (pattern, CAIRO_EXTEND_PAD);
        for (size_t i = 0; i < colours.size(); ++i)
        {
            const SkColor c = redBlueOrder (colours[i], swapRedBlue);
            // Only the alpha of each stop is multiplied by the paint alpha, and the colour
            // channels stay unpremultiplied; e.g. alpha 0x80 with alpha 0.5 gives about 0.25.
            cairo_pattern_add_color_stop_rgba (pattern, positions[i], SkColorGetR (c) / 255.0, SkColorGetG (c) / 255.0,
                                               SkColorGetB (c) / 255.0, SkColorGetA (c) / 255.0 * alpha);
        }
        return pattern;
    }

    SkPoint start, end;
    std::vector<SkColor> colours;
    std::vector<SkScalar> positions;
};

class SolidShader final : public SkShader
{
public:
    explicit SolidShader (SkColor c) : colour (c) {}

private:
    _cairo_pattern* makePattern (float alpha, bool swapRedBlue) const override
    {
        const SkColor c = redBlueOrder (colour, swapRedBlue);
        return cairo_pattern_create_rgba (SkColorGetR (c) / 255.0, SkColorGetG (c) / 255.0, SkColorGetB (c) / 255.0,
                                          SkColorGetA (c) / 255.0 * alpha);
    }

    SkColor colour;
};
} // namespace

sk_sp<SkShader> SkGradientShader::MakeLinear (const SkPoint points[2], const SkColor colors[],
                                              const SkScalar positions[], int count,
                                              SkTileMode /*mode: clamp is the only one*/)
{
    if (points == nullptr || colors == nullptr || count < 1 || !points[0].isFinite() || !points[1].isFinite())
        return nullptr;
    if (count == 1)
        return sk_make_sp<SolidShader> (colors[0]);
    // Points that coincide give no direction to spread along, so the last colour fills everything.
    if (points[0] == points[1])
        return sk_make_sp<SolidShader> (colors[count - 1]);

    const auto n = static_cast<size_t> (count);
    std::vector<SkColor> c (colors, colors + n);
    std::vector<SkScalar> p (n);
    for (size_t i = 0; i < n; ++i)
    {
        if (positions == nullptr)
            p[i] = static_cast<SkScalar> (i) / static_cast<SkScalar> (n - 1);
        else
        {
            // Out-of-range or descending positions are pinned, so stops never run backwards.
            const SkScalar pinned = std::isnan (positions[i]) ? 0.0f : std::clamp (positions[i], 0.0f, 1.0f);
            // Each stop is at least the one before it; e.g. positions 0.2, -1, 0.7 become 0.2,
            // 0.2, 0.7, and a NaN first position becomes 0.
            p[i] = i == 0 ? pinned : std::max (p[i - 1], pinned);
        }
    }
    return sk_make_sp<LinearGradient> (points[0], points[1], std::move (c), std::move (p));
}
} // namespace corvane::sk
