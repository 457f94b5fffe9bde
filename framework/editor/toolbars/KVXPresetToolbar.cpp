/*
 * Paints the preset browser's top strip with Skia. The toolbar keeps the preset controller and one
 * shared painter, which it registers at construction. At paint time the painter reads its
 * scaffold's bounds. It then draws a blurred shadow rectangle, covers it with the band filled in
 * an opaque look-and-feel colour, and finally draws the title inside the band.
 */
#include "framework/editor/toolbars/KVXPresetToolbar.h"

#include "framework/ui/canvas/paint/SkBlurMask.h"
#include "framework/ui/canvas/paint/SkMaskFilter.h"
#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/text/lines/KVXShapedText.h"

namespace juce
{
namespace sk = corvane::sk;

KVXPresetToolbar::KVXPresetToolbar (std::shared_ptr<KVXPresetController> controllerToUse)
    : controller (std::move (controllerToUse)), painter (std::make_shared<Painter>())
{
    // Neither the strip nor any child takes clicks, so clicks fall through to whatever lies
    // beneath it.
    setInterceptsMouseClicks (false, false);
    setPainter (painter);
}

KVXPresetToolbar::~KVXPresetToolbar() = default;

void KVXPresetToolbar::Painter::paint (sk::SkCanvas* canvas)
{
    // Before a scaffold is attached there are no bounds to draw from, so the call draws nothing.
    if (canvas == nullptr || scaffold == nullptr)
        return;

    const auto& bounds = scaffold->bounds;
    const float x = static_cast<float> (bounds.getX());
    const float y = static_cast<float> (bounds.getY());
    const float right = x + static_cast<float> (bounds.getWidth());
    const auto band = sk::SkRect::MakeLTRB (x, y, right, y + static_cast<float> (bandHeight));

    sk::SkPaint shadow;
    shadow.setColor (0xBF000000u);
    shadow.setAntiAlias (true);
    shadow.setMaskFilter (
        sk::SkMaskFilter::MakeBlur (sk::kNormal_SkBlurStyle, sk::SkBlurMask::ConvertRadiusToSigma (5.0f)));
    // The shadow rectangle (2 to 22 points down) lies wholly inside the 24-point band drawn next,
    // so only the blur's spread below the band stays visible.
    canvas->drawRect (sk::SkRect::MakeLTRB (x + 2.0f, y + 2.0f, right - 2.0f, y + 22.0f), shadow);

    sk::SkPaint fill;
    // Or-ing in full alpha keeps the band opaque whatever alpha the palette colour carries.
    fill.setColor (0xFF000000u | scaffold->findColour (KVXLookAndFeel::frameworkColour9));
    canvas->drawRect (band, fill);

    drawTextInRect (canvas, "Presets",
                    KVXFont (2, scaffold->findColour (KVXLookAndFeel::textColour), 1, 0xFF111111u, 0, 15.0f), 1, band);
}
} // namespace juce
