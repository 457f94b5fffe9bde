#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): paints.

#include "framework/ui/canvas/paint/SkBlendMode.h"
#include "framework/ui/canvas/paint/SkColor.h"
#include "framework/ui/canvas/paint/SkImageFilter.h"
#include "framework/ui/canvas/paint/SkMaskFilter.h"
#include "framework/ui/canvas/geometry/SkPathEffect.h"
#include "framework/ui/canvas/paint/SkShader.h"

#include <optional>

namespace corvane::sk
{
/** How a drawing call colours its geometry. A value type that shares its effect objects; one
    instance belongs to one thread at a time. Defaults as in Skia: opaque black, not anti-aliased,
    fill, hairline width 0, miter limit 4, butt caps, miter joins, source-over. */
class SkPaint
{
public:
    enum Style
    {
        kFill_Style,   ///< the inside of the geometry
        kStroke_Style, ///< an outline of the stroke width along the geometry
    };

    enum Cap
    {
        kButt_Cap,  ///< open ends stop at the end point
        kRound_Cap, ///< open ends get a half circle
    };

    enum Join
    {
        kMiter_Join, ///< sharp corners, bevelled beyond the miter limit
        kRound_Join, ///< round corners
    };

    SkPaint() = default;
    explicit SkPaint (SkColor4f c) { setColor (c.toSkColor()); }

    SkColor getColor() const { return colour; }
    /** Sets the unpremultiplied colour, alpha included. */
    void setColor (SkColor c) { colour = c; }
    void setARGB (unsigned a, unsigned r, unsigned g, unsigned b) { colour = SkColorSetARGB (a, r, g, b); }
    uint8_t getAlpha() const { return static_cast<uint8_t> (SkColorGetA (colour)); }
    float getAlphaf() const { return getAlpha() / 255.0f; }
    /** Replaces only the alpha (0–255; higher bits ignored). */
    void setAlpha (unsigned a) { colour = SkColorSetA (colour, a); }
    /** Replaces only the alpha, given 0..1 (clamped, rounded to 8 bits). */
    void setAlphaf (float a);

    bool isAntiAlias() const { return antiAlias; }
    void setAntiAlias (bool aa) { antiAlias = aa; }

    Style getStyle() const { return style; }
    void setStyle (Style s) { style = s; }
    /** kStroke_Style when true, kFill_Style when false. */
    void setStroke (bool stroke) { style = stroke ? kStroke_Style : kFill_Style; }

    SkScalar getStrokeWidth() const { return strokeWidth; }
    /** Width in local units; 0 draws a hairline one device pixel wide at any scale. Negative or
        non-finite widths are ignored. */
    void setStrokeWidth (SkScalar width);
    SkScalar getStrokeMiter() const { return miterLimit; }
    /** Miter length over stroke width beyond which a miter join is bevelled; negative ignored. */
    void setStrokeMiter (SkScalar limit);
    Cap getStrokeCap() const { return cap; }
    void setStrokeCap (Cap c) { cap = c; }
    Join getStrokeJoin() const { return join; }
    void setStrokeJoin (Join j) { join = j; }

    std::optional<SkBlendMode> asBlendMode() const { return blendMode; }
    void setBlendMode (SkBlendMode mode) { blendMode = mode; }

    SkShader* getShader() const { return shader.get(); }
    sk_sp<SkShader> refShader() const { return shader; }
    void setShader (sk_sp<SkShader> s) { shader = std::move (s); }

    SkPathEffect* getPathEffect() const { return pathEffect.get(); }
    sk_sp<SkPathEffect> refPathEffect() const { return pathEffect; }
    void setPathEffect (sk_sp<SkPathEffect> e) { pathEffect = std::move (e); }

    SkMaskFilter* getMaskFilter() const { return maskFilter.get(); }
    sk_sp<SkMaskFilter> refMaskFilter() const { return maskFilter; }
    void setMaskFilter (sk_sp<SkMaskFilter> f) { maskFilter = std::move (f); }

    /** Applies only where the paint opens a layer (SkCanvas::saveLayer). */
    SkImageFilter* getImageFilter() const { return imageFilter.get(); }
    sk_sp<SkImageFilter> refImageFilter() const { return imageFilter; }
    void setImageFilter (sk_sp<SkImageFilter> f) { imageFilter = std::move (f); }

private:
    SkColor colour = SK_ColorBLACK;
    bool antiAlias = false;
    Style style = kFill_Style;
    SkScalar strokeWidth = 0;
    SkScalar miterLimit = 4;
    Cap cap = kButt_Cap;
    Join join = kMiter_Join;
    SkBlendMode blendMode = SkBlendMode::kSrcOver;
    sk_sp<SkShader> shader;
    sk_sp<SkPathEffect> pathEffect;
    sk_sp<SkMaskFilter> maskFilter;
    sk_sp<SkImageFilter> imageFilter;
};
} // namespace corvane::sk
