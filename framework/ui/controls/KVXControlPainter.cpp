/*
 * Base painter for controls. It reads the latest Data from the mover and, inside one saved canvas
 * state, draws the hover corner brackets, the lock hatch, the background and label drawings, and
 * then the subclass's drawControl. The constructor publishes a first Data with the normalised
 * value, so a paint has data before anything else is written. Label drawings are fetched again
 * only when their key changes. The hatch is built once, on the first locked paint, and every
 * animation slot advances once per paint, after drawing.
 */
#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/controls/KVXControl.h"

#include "framework/ui/canvas/geometry/SkPath.h"

#include <algorithm>
#include <cmath>

namespace juce
{
namespace sk = corvane::sk;

namespace
{
// These index animations through at(), so slotCount must exceed 5 for the constructor and 6 for
// paint, or std::out_of_range is thrown.
constexpr size_t enableSlot = 1, dimSlot = 3, hoverSlot = 5, tapSlot = 6;
constexpr float pi = 3.14159265358979f;

// Rounds halves outward: 4.8 gives 5, 2.5 gives 3 and -2.5 gives -3.
float roundHalfAwayFromZero (float x) { return std::trunc (x + std::copysign (0.5f, x)); }

// Hatch strokes on a light control colour are white, on any other grey.
constexpr sk::SkColor hatchOnLight = 0x73ffffff;
constexpr sk::SkColor hatchOnDark = 0x73808080;

// HSL lightness in 0..1, the mean of the largest and smallest channel, with the top byte ignored:
// 0xff808080 gives (128 + 128) / 2 / 255, about 0.5.
float lightness (uint32_t argb)
{
    const auto r = int ((argb >> 16) & 0xff), g = int ((argb >> 8) & 0xff), b = int (argb & 0xff);
    return float (std::max ({r, g, b}) + std::min ({r, g, b})) / 2.0f / 255.0f;
}
} // namespace

KVXControl::Painter::Painter (KVXControl& control, unsigned slotCount, const QNTParameterDescriptor& d,
                              const QNTControlSettings& s, float normalised)
    : descriptor (d), settings (s), index (control.getIndex()), drawingDocument (KVDrawingJSON::sharedInstance())
{
    animations = std::vector<KVXAnimation> (slotCount);
    scaffold = control.scaffold.get();

    mover.writerData = Data();
    mover.writerData.value = normalised;
    mover.publish();

    animations.at (hoverSlot).setDuration (500.0f);

    // Enabling and dimming take effect in the next frame; only their easing is animated.
    animations.at (enableSlot).animateFromZero = false;
    animations.at (dimSlot).animateFromZero = false;

    for (auto& slot : animations)
        slot.start();
}

uint32_t KVXControl::Painter::controlColour (int theme) const noexcept
{
    return parameterControlColour (descriptor, theme == 1 ? 1 : 0);
}

void KVXControl::Painter::paint (sk::SkCanvas* canvas)
{
    const auto* current = mover.read();

    if (current == nullptr)
        return;

    const auto& data = *current;

    // Text fades with disabledAmount, from alpha 1 at 0 to 0.75 at 1; it is written through
    // data.text, so the lines it points to keep the change.
    if (data.text != nullptr)
        for (auto& line : data.text->lines)
            line.alpha = 1.0f - 0.25f * data.disabledAmount;

    const auto colour = controlColour (data.theme);

    if (data.hoverMarkers)
    {
        const auto target = data.hovered ? 1.0f : 0.0f;
        hoverAmount = animations.at (hoverSlot).ease (hoverAmount, target);

        sk::SkPaint stroke;
        stroke.setAntiAlias (true);
        stroke.setStroke (true);
        stroke.setStrokeWidth (1.0f);
        stroke.setColor (colour);
        // Bracket alpha follows the eased hover amount: fully hovered gives lround(0.65 * 255) =
        // 166.
        stroke.setAlpha (static_cast<unsigned> (std::lround (0.65f * hoverAmount * 255.0f)));

        if (hoverAmount > 0.0f)
        {
            const auto x = descriptor.frameOffset.x, y = descriptor.frameOffset.y;
            const auto w = descriptor.frameSize.width, h = descriptor.frameSize.height;
            // Four L-shaped brackets at the frame's corners, each listed as arm end, corner and
            // arm end; horizontal arms are 5 long and vertical ones 6.
            const sk::SkPoint corners[4][3] = {{{x + 5, y}, {x, y}, {x, y + 6}},
                                               {{x, y + h - 6}, {x, y + h}, {x + 5, y + h}},
                                               {{x + w, y + h - 6}, {x + w, y + h}, {x + w - 5, y + h}},
                                               {{x + w - 5, y}, {x + w, y}, {x + w, y + 6}}};

            for (const auto& corner : corners)
            {
                sk::SkPath bracket;
                bracket.moveTo (corner[0]).lineTo (corner[1]).lineTo (corner[2]);
                canvas->drawPath (bracket, stroke);
            }
        }
    }

    auto opacity = 1.0f;

    if (animations.at (tapSlot).isRunning())
        opacity = 1.0f - 0.5f * std::sin (pi * std::sqrt (animations.at (tapSlot).getValue()));

    // Only a control with neither a range partner nor a companion dims when disabled (fully
    // disabled scales opacity by 0.4) and draws its own background and label here.
    const auto ungrouped = descriptor.rangePartner == -1 && descriptor.companion == -1;
    bool layer = false;

    if (ungrouped)
    {
        opacity *= 1.0f - 0.6f * data.disabledAmount;
        // A layer is pushed only when opacity is not 1, and never for display style 3.
        layer = opacity != 1.0f && descriptor.displayStyle != 3;
    }

    const auto saved = canvas->save();

    if (layer)
        canvas->saveLayerAlpha (nullptr, sk::SkColor4f{0, 0, 0, opacity}.toSkColor() >> 24);

    if (data.lockable && data.locked)
    {
        // The hatch is built from the descriptor and settings of that moment; later changes to
        // either do not rebuild it.
        if (!hatchBuilt)
        {
            buildHatch();
            hatchBuilt = true;
        }

        sk::SkPaint stroke;
        stroke.setStroke (true);
        stroke.setStrokeWidth (1.0f);
        stroke.setColor (lightness (colour) >= 0.8f ? hatchOnLight : hatchOnDark);
        canvas->drawPath (hatch, stroke);
    }

    if (ungrouped)
    {
        updateLabelDrawings (&data);
        backgroundDrawing.draw (canvas);
        labelDrawing.draw (canvas);
    }

    drawControl (canvas, data);

    for (auto& slot : animations)
        slot.advance();

    canvas->restoreToCount (saved);
}

void KVXControl::Painter::drawControl (sk::SkCanvas*, const Data&) {}

void KVXControl::Painter::updateLabelDrawings (const Data* given)
{
    const auto* data = given != nullptr ? given : mover.read();

    if (data == nullptr)
        return;

    // Language, theme and hover-marker setting form the cache key; an unchanged key keeps both
    // drawings.
    if (keyBuilt && data->language == keyLanguage && data->theme == keyTheme && data->hoverMarkers == keyHoverMarkers)
        return;

    keyLanguage = data->language;
    keyTheme = data->theme;
    keyHoverMarkers = data->hoverMarkers;
    keyBuilt = true;

    backgroundDrawing = drawingDocument->readParameterBackground (index, data->theme);
    labelDrawing = drawingDocument->readParameterLabel (index, data->language, data->theme);
}

// Appends ticks of depth d along all four edges of the bounds, plus nested L-shapes in each
// corner, about 2.5 apart. d is the larger of the smaller horizontal margin and the smaller
// vertical margin around the body, held within 3..6.
void KVXControl::Painter::buildHatch()
{
    if (descriptor.controlStyle == 12)
        return; // no sketch control here names its parameter: the hatch stays empty

    const auto& bounds = settings.hasAlternativeBounds ? settings.alternativeBounds : descriptor.bounds;
    const auto W = bounds.width, H = bounds.height;
    const auto vx = descriptor.bodyOffset.x, vy = descriptor.bodyOffset.y;
    const auto vw = descriptor.bodySize.width, vh = descriptor.bodySize.height;

    const auto mx = std::min (W - (vx + vw), vx);
    const auto my = std::min (H - (vy + vh), vy);
    // W = 40, H = 20, body at (4, 3) of 32 x 14: mx = min(4, 4) = 4, my = min(3, 3) = 3, so d = 4.
    const auto d = std::clamp (std::max (mx, my), 3.0f, 6.0f);

    // Left and right ticks: H = 20 and d = 4 give n = round(12 / 2.5) = 5 and step 2.4, so ticks
    // sit at y = 6.4, 8.8, 11.2 and 13.6; n below 2 draws none.
    if (const auto n = int (roundHalfAwayFromZero ((H - 2 * d) / 2.5f)); n >= 2)
    {
        const auto step = (H - 2 * d) / float (n);

        for (int i = 1; i < n; ++i)
        {
            const auto y = d + float (i) * step;
            hatch.moveTo (0, y).lineTo (d, y);
            hatch.moveTo (W - d, y).lineTo (W, y);
        }
    }

    if (const auto n = int (roundHalfAwayFromZero ((W - 2 * d) / 2.5f)); n >= 2)
    {
        const auto step = (W - 2 * d) / float (n);

        for (int i = 1; i < n; ++i)
        {
            const auto x = d + float (i) * step;
            hatch.moveTo (x, 0).lineTo (x, d);
            hatch.moveTo (x, H - d).lineTo (x, H);
        }
    }

    // Corner L-shapes run from e = d - 0.5 inward while e is at least 2: d = 4 gives only 3.5, and
    // d = 6 gives 5.5 and 3.
    for (auto e = d - 0.5f; e >= 2.0f; e -= 2.5f)
    {
        hatch.moveTo (e, 0).lineTo (e, e).lineTo (0, e);
        hatch.moveTo (W - e, 0).lineTo (W - e, e).lineTo (W, e);
        hatch.moveTo (e, H).lineTo (e, H - e).lineTo (0, H - e);
        hatch.moveTo (W - e, H).lineTo (W - e, H - e).lineTo (W, H - e);
    }
}
} // namespace juce
