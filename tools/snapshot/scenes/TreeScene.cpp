/*
 * Builds a 320 by 220 scene as a tree of SceneComponents, each placed by bounds in its parent's
 * coordinates and drawn by a lambda that works in its own local coordinates. The root paints the
 * background and a border. It then gets three branches through addChild, which returns the new
 * child so that grandchildren can be hung from it. The first branch is a panel holding a gradient
 * card with two badges, three levels below the root. The second is a subtree drawn at half
 * opacity, and the third is a strip that uses dashes, a cubic path, a hairline and a layer drop
 * shadow.
 */
#include "tools/snapshot/scenes/Scenes.h"

#include "framework/ui/canvas/paint/SkBlurMask.h"
#include "framework/ui/canvas/geometry/SkDashPathEffect.h"
#include "framework/ui/canvas/paint/SkGradientShader.h"
#include "framework/ui/canvas/paint/SkImageFilters.h"
#include "framework/ui/canvas/paint/SkMaskFilter.h"

namespace corvane::snapshot
{
using namespace juce;
using namespace corvane::sk;

// A nested tree three levels deep, a translucent subtree and a strip with each primitive of the
// canvas adapter: fills, strokes, rounded rectangles, a gradient, a dash, a blur and a drop shadow.
std::unique_ptr<SceneComponent> buildTree (const SceneOptions&)
{
    auto root =
        std::make_unique<SceneComponent> (Rectangle<int> (0, 0, 320, 220),
                                          [] (SkCanvas* canvas)
                                          {
                                              canvas->drawColor (SkColorSetARGB (255, 32, 36, 40));
                                              // The half-pixel offset centres the 1-pixel stroke
                                              // on pixel centres, so the border covers exactly the
                                              // outermost row and column (0 to 1 and 319 to 320)
                                              // and is not spread over two pixels.
                                              canvas->drawRect (SkRect::MakeXYWH (0.5f, 0.5f, 319.0f, 219.0f),
                                                                stroke (SkColorSetARGB (255, 90, 96, 104), 1.0f));
                                          });

    // Child bounds are relative to the parent, so this panel starts at 10,10 in the root. The
    // returned reference is kept so the card can be added inside it.
    auto& panel = root->addChild ({10, 10, 140, 120},
                                  [] (SkCanvas* canvas)
                                  {
                                      // The inset of 1 on each side keeps the 2-pixel stroke,
                                      // centred on the outline, inside the 140 by 120 bounds: it
                                      // spans 0 to 2 at the left edge and 138 to 140 at the right.
                                      const auto box = SkRRect::MakeRectXY (SkRect::MakeXYWH (1, 1, 138, 118), 10, 10);
                                      canvas->drawRRect (box, fill (SkColorSetARGB (255, 58, 64, 72)));
                                      canvas->drawRRect (box, stroke (SkColorSetARGB (255, 140, 150, 160), 2.0f));
                                  });

    // At 10,30 inside the panel, the card lands at 20,40 in root coordinates.
    auto& card = panel.addChild (
        {10, 30, 120, 80},
        [] (SkCanvas* canvas)
        {
            // The gradient runs horizontally across the card's full 120-pixel width. With null
            // positions the three colours sit evenly at 0, 0.5 and 1, and clamp mode holds the end
            // colours outside that span.
            const SkPoint ends[2] = {{0, 0}, {120, 0}};
            const SkColor colours[3] = {SkColorSetARGB (255, 40, 90, 200), SkColorSetARGB (255, 40, 190, 160),
                                        SkColorSetARGB (255, 230, 200, 60)};
            // The opaque base colour only supplies the paint's alpha (255), so the shader's
            // colours come through unchanged.
            auto paint = fill (SK_ColorBLACK);
            paint.setShader (SkGradientShader::MakeLinear (ends, colours, nullptr, 3, SkTileMode::kClamp));
            canvas->drawRRect (SkRRect::MakeRectXY (SkRect::MakeWH (120, 80), 6, 6), paint);
        });

    card.addChild ({10, 10, 44, 26},
                   [] (SkCanvas* canvas)
                   {
                       // A corner radius of 13, half the 26-pixel height, turns both ends into
                       // semicircles.
                       canvas->drawRRect (SkRRect::MakeRectXY (SkRect::MakeWH (44, 26), 13, 13), fill (SK_ColorRED));
                       auto line = stroke (SK_ColorWHITE, 3.0f);
                       line.setStrokeCap (SkPaint::kRound_Cap);
                       // The line lies on the vertical centre (13) of the pill. Round caps extend
                       // it by half the 3-pixel width, so it visibly spans about 10.5 to 33.5.
                       canvas->drawLine (12, 13, 32, 13, line);
                   });

    card.addChild ({64, 34, 44, 40},
                   [] (SkCanvas* canvas)
                   {
                       auto glow = fill (SkColorSetARGB (255, 255, 255, 255));
                       glow.setMaskFilter (
                           SkMaskFilter::MakeBlur (kNormal_SkBlurStyle, SkBlurMask::ConvertRadiusToSigma (6.0f)));
                       canvas->drawCircle (22, 20, 10, glow);
                   });

    // Drawn at half opacity as one: where the two squares overlap, the lower one must not show through.
    auto& translucent = root->addChild (
        {160, 10, 150, 120},
        [] (SkCanvas* canvas)
        {
            SkPaint shadow;
            // The layer's image filter is applied on restore: the white rectangle is drawn into
            // the layer, then drawn back with a black shadow at alpha 200, offset by 4,4 and
            // blurred with sigma 3 on both axes, beneath it.
            shadow.setImageFilter (SkImageFilters::DropShadow (4, 4, 3, 3, SkColorSetARGB (200, 0, 0, 0), nullptr));
            canvas->saveLayer (nullptr, &shadow);
            canvas->drawRRect (SkRRect::MakeRectXY (SkRect::MakeXYWH (6, 6, 132, 102), 8, 8), fill (SK_ColorWHITE));
            canvas->restore();
        });
    translucent.setAlpha (0.5f);
    translucent.addChild ({20, 20, 60, 60},
                          [] (SkCanvas* canvas) { canvas->drawRect (SkRect::MakeWH (60, 60), fill (SK_ColorBLUE)); });
    // The two squares meet over the region from 50,50 to 80,80 in this component, a 30 by 30
    // overlap.
    translucent.addChild ({50, 50, 60, 50},
                          [] (SkCanvas* canvas) { canvas->drawRect (SkRect::MakeWH (60, 50), fill (SK_ColorGREEN)); });

    root->addChild ({10, 140, 300, 70},
                    [] (SkCanvas* canvas)
                    {
                        canvas->drawRect (SkRect::MakeWH (300, 70), fill (SkColorSetARGB (255, 48, 52, 58)));

                        // The dash pattern is 10 on and 5 off with phase 0. Over the 280-pixel
                        // line that makes 18 full 15-pixel periods (270 pixels) plus a final
                        // 10-pixel dash.
                        const SkScalar intervals[2] = {10, 5};
                        auto dashed = stroke (SkColorSetARGB (255, 250, 170, 40), 3.0f);
                        dashed.setPathEffect (SkDashPathEffect::Make (intervals, 2, 0));
                        canvas->drawLine (10, 12, 290, 12, dashed);

                        SkPath wave;
                        wave.moveTo (10, 55);
                        // The control points pull the curve up toward y 20, then down toward 70,
                        // before it ends at 160,35, so the stroke waves once.
                        wave.cubicTo (60, 20, 110, 70, 160, 35);
                        auto curve = stroke (SkColorSetARGB (255, 120, 220, 255), 2.0f);
                        curve.setStrokeJoin (SkPaint::kRound_Join);
                        canvas->drawPath (wave, curve);

                        // A stroke width of 0 is Skia's hairline: one device pixel wide whatever
                        // the transform or display scale.
                        canvas->drawCircle (190, 42, 12, stroke (SK_ColorWHITE, 0.0f));

                        SkPaint shadow;
                        shadow.setImageFilter (SkImageFilters::DropShadow (3, 3, 2, 2, SK_ColorBLACK, nullptr));
                        // The same layer-and-filter shadow as in the translucent branch, with a
                        // smaller offset and blur and an opaque black shadow.
                        canvas->saveLayer (nullptr, &shadow);
                        canvas->drawRRect (SkRRect::MakeRectXY (SkRect::MakeXYWH (220, 26, 60, 30), 4, 4),
                                           fill (SkColorSetARGB (255, 200, 60, 160)));
                        canvas->restore();
                    });

    return root;
}
} // namespace corvane::snapshot
