/*
 * Implements a slider whose handle carries the value text and slides along a line inside the
 * descriptor's value rectangle. Each frame, prepareFrame rebuilds the text, places the handle for
 * the current value, eases it from its last rectangle, publishes it to the painter through an
 * atomic record and fills the shared focus-ring data. handleTransform maps the handle's own frame
 * to component coordinates, and the slider, its hit testing, the focus ring and the painter all go
 * through it. Mouse presses either drag the handle relatively or jump the value first, and Command
 * alone gives a stepped drag. The painter reads the handle once per draw and paints its shadow,
 * body and text.
 */
#include "framework/ui/controls/KVXSlider.h"

#include "framework/ui/canvas/paint/SkBlurMask.h"
#include "framework/ui/canvas/paint/SkMaskFilter.h"
#include "framework/ui/canvas/geometry/SkRRect.h"
#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/controls/KVXControlDrawing.h"
#include "product/parameters/QNTParameterConversions.h"
#include "product/parameters/QNTParameterSteps.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace juce
{
namespace sk = corvane::sk;

namespace
{
// Index of the animation slot that drives the handle's easing and bubble changes.
constexpr size_t valueSlot = 0;

// Horizontal handles lean 44° counter-clockwise on screen.
constexpr float tilt = -0.767944872f;

// The palette colour a style-1 handle is filled with.
constexpr int32_t handleFillColourId = 0x0300000b;

// Hands the index back unchanged so it can be checked inline in the base-class initializer list;
// any index at or past QNTControlTable::count throws.
unsigned checkedIndex (unsigned index)
{
    if (index >= QNTControlTable::count)
        throw std::out_of_range ("array::at");

    return index;
}

// entryFormat is 3 when unitCode is 5 and displayKind is 1, 4 when unitCode is 10 (whatever
// displayKind is), and 1 otherwise. Key repeat is blocked only when the settings give a non-zero
// tapFactor.
KVXControl::EntrySettings sliderEntry (unsigned index)
{
    const auto& d = QNTControlTable::descriptor (index);
    const auto& s = QNTControlTable::settings (index);
    KVXControl::EntrySettings entry;
    entry.entryFormat = d.unitCode == 5 && d.displayKind == 1 ? 3 : d.unitCode == 10 ? 4 : 1;
    entry.gestureOnPress = true;
    entry.blockKeyRepeat = s.tapFactor != 0.0f;
    return entry;
}

// Adding ±0.5 and truncating rounds halves away from zero: 2.5 gives 3, -2.5 gives -3, 0.4 gives
// 0.
float roundHalfAwayFromZero (float x) { return std::trunc (x + std::copysign (0.5f, x)); }

// True only when Command is the sole modifier, with mouse buttons ignored, so Command+Shift gives
// false.
bool isCommandOnly (ModifierKeys modifiers)
{
    return modifiers.withoutMouseButtons() == ModifierKeys (ModifierKeys::commandModifier);
}

bool showsBubbleFor (ModifierKeys modifiers) { return modifiers.isShiftDown() || modifiers.isCommandDown(); }

// The six entries are handed over column by column (mat00, mat10, then mat01, mat11, then the
// translation mat02, mat12), which is the reverse of how the focus ring stores them in
// prepareFrame.
sk::SkMatrix toSkMatrix (const AffineTransform& t)
{
    const sk::SkScalar affine[6] = {t.mat00, t.mat10, t.mat01, t.mat11, t.mat02, t.mat12};
    sk::SkMatrix m;
    m.setAffine (affine);
    return m;
}

// Each byte is widened to the code point of the same value, so bytes 0x80–0xFF become
// U+0080–U+00FF; a null pointer gives an empty String.
String fromLatin1 (const char* text)
{
    String s;

    for (auto* c = text; c != nullptr && *c != 0; ++c)
        s += static_cast<juce_wchar> (static_cast<unsigned char> (*c));

    return s;
}

// The outline lies in the handle's own frame, so callers must still apply handleTransform.
Path handleOutline (KVXSlider::Handle h, float radius)
{
    Path outline;
    outline.addRoundedRectangle (h.x, h.y, h.width, h.height, radius);
    return outline;
}
} // namespace

// A style-10 handle is square (thickness equals length), and every other style is 20 points thick.
// Range variants keep an 11-point gap between their two lanes.
KVXSlider::KVXSlider (KVXAudioParameter* p, unsigned i, int variant, unsigned handleLength)
    : KVXControl (p, checkedIndex (i), sliderEntry (i), TapSettings::forParameter (i))
{
    const auto& d = getDescriptor();
    geometry.descriptor = &d;
    geometry.variant = variant;
    geometry.handleLength = float (handleLength);
    geometry.handleThickness = d.displayStyle == 10 ? float (handleLength) : 20.0f;
    geometry.vx = d.bodyOffset.x;
    geometry.vy = d.bodyOffset.y;
    geometry.vw = d.bodySize.width;
    geometry.vh = d.bodySize.height;
    geometry.rangeInset = variant != 0 ? 11.0f : 0.0f;
    // This is only a placeholder at the frame's origin; prepareFrame gives the handle its real
    // place.
    handle = {0.0f, 0.0f, geometry.handleLength, geometry.handleThickness};

    auto& ring = *focusRingData;

    // The focus-ring inset set for a range variant is overridden again when the style is 10 or 11.
    if (variant != 0)
        ring.inset.store (2.5f);

    if (d.displayStyle == 11)
        ring.inset.store (1.0f);
    else if (d.displayStyle == 10)
        ring.inset.store (2.0f);

    // The painter keeps a reference to `geometry`, so the geometry has to be complete before this
    // point.
    sliderPainter = std::make_shared<ControlPainter> (*this, QNTControlTable::descriptor (checkedIndex (i)),
                                                      QNTControlTable::settings (i), getNormalisedValue(), geometry);
    replacePainter (sliderPainter);
    sliderPainter->handle.store (handle);

    if (getSettings().noInitialAnimation)
    {
        sliderPainter->animations[valueSlot].start();
        sliderPainter->animations[valueSlot].requestStop();
    }

    updateMouseCursor();
    refreshParameterState();
    updateAnimations (true);
}

KVXSlider::~KVXSlider() = default;

AffineTransform KVXSlider::handleTransform (const Geometry& g, Handle h, float componentHeight, bool centreOffset)
{
    const auto style = g.descriptor->displayStyle;

    // Range handles only move: tx leans the handle towards the middle of the value rectangle, and
    // ty puts it in its lane. For example, with vx 0, vw 200 and a 40-wide handle at x 0, tx =
    // 0.165·40·(100−20)/100 = 5.28. With rangeInset 11, height 20 and k 4, a variant-2 handle gets
    // ty 15.5, and a variant-1 handle in a 100-high component gets 84.5.
    if (g.variant == 1 || g.variant == 2)
    {
        auto tx = 0.0f;

        // A range handle leans towards the middle of the range by up to 16.5 % of its width.
        if (centreOffset)
            tx = 0.165f * h.width * ((g.vx + g.vw / 2) - (h.x + h.width / 2)) / (g.vw / 2);

        const auto k = style == 10 ? 12.0f : 4.0f;
        const auto ty = g.variant == 2 ? g.rangeInset / 2 + 5 + h.height / k
                                       : componentHeight - g.rangeInset / 2 - 5 - h.height / k;
        return AffineTransform::translation (tx, ty);
    }

    // Variants other than 0, 1 and 2 get the identity transform.
    if (g.variant != 0)
        return {};

    if (style == 11)
        return AffineTransform::translation (g.handleLength / 2, 0);

    // This rotates by theta about the point (cx, 0) and moves that point to (cx, vy+vh/2). Because
    // prepareFrame centres a horizontal handle on y 0, the handle's centre lands on the value
    // rectangle's middle line. Style 10 uses theta 0, which leaves only the downward shift.
    if (g.descriptor->horizontal)
    {
        const auto theta = style == 10 ? 0.0f : tilt;
        const auto cx = h.x + h.width / 2;
        const auto c = std::cos (theta), s = std::sin (theta);
        return {c, -s, cx - cx * c, s, c, g.vy + g.vh / 2 - cx * s};
    }

    // prepareFrame puts a vertical handle at x −w/2, so this shift centres it horizontally on the
    // value rectangle.
    return AffineTransform::translation (g.vx + g.vw / 2, 0);
}

Point<float> KVXSlider::handleCentre() const
{
    // No centre offset is used here, and adding the component's position turns the centre into
    // parent coordinates.
    const auto t = handleTransform (geometry, handle, float (getHeight()), false);
    const auto corners = Rectangle<float> (handle.x, handle.y, handle.width, handle.height);
    return corners.transformedBy (t).getCentre() + getPosition().toFloat();
}

bool KVXSlider::handleContains (Point<float> position) const
{
    auto outline = handleOutline (handle, getDescriptor().cornerRadius);
    // Uses the same centre offset as the drawing, so hits match the handle as it is seen.
    outline.applyTransform (handleTransform (geometry, handle, float (getHeight()), true));
    return outline.contains (position, 1.0f);
}

bool KVXSlider::isInValueArea (Point<float> position) const { return handleContains (position); }

void KVXSlider::showBubble (bool show)
{
    bubbleShown = show;
    // The painter shows the bubble while either the bubble or typed entry asks for it. Starting
    // the slot makes prepareFrame resize the handle.
    sliderPainter->bubble.store (show || typedEntryShown);
    sliderPainter->animations[valueSlot].start();
}

int KVXSlider::pressStepMode (ModifierKeys modifiers) const
{
    // Command alone belongs to the stepped drag, so the press uses mode 0 instead of whatever
    // stepModeFor would give.
    return isCommandOnly (modifiers) ? 0 : stepModeFor (modifiers);
}

//==============================================================================
void KVXSlider::prepareFrame()
{
    const auto& d = getDescriptor();
    const auto style = d.displayStyle;
    auto textRebuilt = false;

    // While text is being typed, the value text is rebuilt every frame and not only when it
    // changes.
    if (takeTextChanged() || getTypedText().isNotEmpty())
    {
        textSize = buildValueText();
        textRebuilt = true;

        if (style == 10)
        {
            const auto tip = fromLatin1 (d.name) + ": " +
                             getParameter().getTextWithUnit (getPainter().mover.writerData.language, realValue());

            // The tooltip is set only when its text differs from the stored one.
            if (tip != getStoredTooltip())
                setTooltip (tip);
        }
    }

    auto& slot = getPainter().animations[valueSlot];

    // A style-10 handle is sized to its text, so a rebuilt text forces a new placement even when
    // the slot is idle.
    if (slot.isRunning() || (style == 10 && textRebuilt))
    {
        auto w = geometry.handleLength, h = geometry.handleThickness;

        if (style == 10 && (bubbleShown || typedEntryShown))
        {
            // For example, text measuring 30×12 with corner radius 10 gives height max(18, 19) =
            // 19 and width 12 + 30 = 42.
            h = std::max (textSize.y + 6.0f, 19.0f);
            w = std::max (d.cornerRadius + 2.0f, 6.0f) + textSize.x;
        }

        const auto value = getNormalisedValue();
        float x = 0, y = 0;

        if (d.horizontal)
        {
            const auto u = getSettings().reversed ? 1.0f - value : value;
            // For example, with vx 10, vw 200, value 0.25 and w 40, the centre is at 60 and x is
            // 40. A reversed slider puts value 0 at the right-hand end.
            x = geometry.vx + u * geometry.vw - w / 2;
            y = -h / 2;

            // A bubble near either end is pulled inwards so that it stays inside the bounds.
            if (style == 10)
            {
                // margin is the smaller free space on either side of the value rectangle within
                // the bounds. The shift scales with 2·(value−0.5): at value 1, a margin of 10
                // against a reach of 23 moves x 13 to the left; value 0 moves it 13 to the right;
                // value 0.5 does not move it.
                const auto margin = std::min (geometry.vx, d.bounds.width - (geometry.vx + geometry.vw));
                const auto reach = focusRingData->inset.load() + w / 2;

                if (margin < reach)
                    x -= 2 * (value - 0.5f) * (reach - margin);
            }
        }
        else
        {
            x = -w / 2;
            // Value 1 sits at the top of the value rectangle (vy), and value 0 sits at vy+vh.
            y = geometry.vy + (1 - value) * geometry.vh - h / 2;
        }

        // Easing is twice as fast while a press is being dragged.
        slot.setDuration (pressed && moved ? 50.0f : 100.0f);
        const auto f = slot.getDecayFactor();
        auto next = Handle{x, y, w, h};

        // The decay factor f blends from the target (f 0) towards the old rectangle (f 1). For
        // example, f 0.5 with an old width of 40 and a target of 60 gives 50. The centre is eased
        // along the axis of travel, and the cross-axis stays centred on the target. Once the
        // slot's value reaches 1, the target is taken directly.
        if (slot.isRunning() && slot.getValue() != 1.0f)
        {
            next.width = f * (handle.width - w) + w;
            next.height = f * (handle.height - h) + h;

            if (d.horizontal)
            {
                const auto centre = (x + w / 2) + f * ((handle.x + handle.width / 2) - (x + w / 2));
                next.x = centre - next.width / 2;
                next.y = (y + h / 2) - next.height / 2;
            }
            else
            {
                const auto centre = (y + h / 2) + f * ((handle.y + handle.height / 2) - (y + h / 2));
                next.y = centre - next.height / 2;
                next.x = (x + w / 2) - next.width / 2;
            }
        }

        handle = next;
        // The rectangle is published whole, so the painter never reads a mix of two frames.
        sliderPainter->handle.store (handle);
        handleMovedSignal.emit();
    }

    auto& ring = *focusRingData;
    const auto t = handleTransform (geometry, handle, float (getHeight()), true);
    // The focus ring receives the transform row by row (mat00, mat01, mat02, then the second row),
    // unlike toSkMatrix.
    const float affine[6] = {t.mat00, t.mat01, t.mat02, t.mat10, t.mat11, t.mat12};

    for (size_t n = 0; n < 6; ++n)
        ring.transform[n].store (affine[n]);

    const auto& data = getPainter().mover.writerData;
    // The alpha byte is forced to opaque. Style 11 switches the ring to kind 3 and the parameter's
    // accent colour.
    auto colour = getPainter().controlColour (data.theme) | 0xff000000u;

    if (style == 11)
    {
        ring.kind.store (3);
        colour = parameterAccentColour (d, data.theme, data.dimmed);
    }

    const auto kind = ring.kind.load();
    ring.x.store (handle.x);
    // For ring kinds other than 0 and 2, the ring is raised by one point.
    ring.y.store (handle.y - (kind != 0 && kind != 2 ? 1.0f : 0.0f));
    ring.width.store (handle.width);
    ring.height.store (handle.height);
    ring.cornerRadius.store (d.cornerRadius);

    // Channel 0 takes bits 16–23, 1 takes bits 8–15, 2 takes bits 0–7 and 3 takes the alpha byte.
    // For example, 0xff336699 gives 0.2, 0.4, 0.6 and 1.
    for (size_t channel = 0; channel < 4; ++channel)
        ring.colour[channel].store (float ((colour >> (channel == 3 ? 24 : 16 - 8 * channel)) & 0xff) / 255.0f);

    ring.visible.store (true);
}

//==============================================================================
void KVXSlider::mouseDown (const MouseEvent& event)
{
    // The value is taken before handleMouseDown, so dragStartValue holds the value from before
    // that call.
    const auto value = getNormalisedValue();

    if (handleMouseDown (event))
        return;

    dragStartValue = value;

    if (handleModifierClick (event.mods))
        return;

    const auto& d = getDescriptor();
    const auto mods = event.mods.withoutMouseButtons();

    if (d.displayStyle == 10 && showsBubbleFor (mods))
        showBubble (true);

    const auto p = event.getPosition();
    const auto along = d.horizontal ? p.x : p.y;
    dragActive = true;

    // A press on the handle, or one forwarded from another component to a range handle, starts a
    // relative drag and leaves the value unchanged.
    if (handleContains (p.toFloat()) || (event.originalComponent != this && geometry.variant != 0))
    {
        dragOrigin = along;
        return;
    }

    // Bounds are strict, so a pointer exactly on a zone's start or end misses it. The value that
    // setRealValue returns becomes the drag's new start.
    if (!isCommandOnly (mods))
        for (const auto& zone : d.valueMarks)
            if (float (along) > zone.start && float (along) < zone.end)
            {
                dragStartValue = setRealValue (false, zone.value);
                dragOrigin = along;
                return;
            }

    // Beside the handle: the handle centre jumps under the pointer.
    dragOrigin = int (d.horizontal ? handle.x + handle.width / 2 : handle.y + handle.height / 2);

    // For example, a handle centre at 120 and a pointer at 150 give one step of travel 30. The
    // pointer then becomes the origin, so the drag continues from there without a second jump.
    if (along != dragOrigin)
    {
        const auto travel = float (along - dragOrigin);
        dragStartValue = dragStep (pressStepMode (mods), dragStartValue,
                                   d.horizontal ? Point<float> (travel, 0) : Point<float> (0, travel));
        dragOrigin = along;
    }
}

void KVXSlider::mouseDrag (const MouseEvent& event)
{
    // A changed modifier takes the drag up again at the pointer, so the value never jumps.
    if (updateDragOrigin (event.mods, event.mouseWasDraggedSinceMouseDown(), event.position))
        return;

    // A press that a modifier click used up recorded no origin: the drag has nothing to move.
    if (!dragActive)
        return;

    const auto& d = getDescriptor();
    const auto mods = event.mods.withoutMouseButtons();

    if (d.displayStyle == 10 && showsBubbleFor (mods) && !bubbleShown && !typedEntryShown)
        showBubble (true);

    if (isCommandOnly (mods))
    {
        steppedDrag (event.getPosition());
        return;
    }

    // Travel is always measured from the fixed origin against the fixed start value, so each event
    // applies the total movement so far and not an increment. The result of dragStep is not
    // stored.
    const auto travel = float ((d.horizontal ? event.x : event.y) - dragOrigin);
    dragStep (stepModeFor (mods), dragStartValue, d.horizontal ? Point<float> (travel, 0) : Point<float> (0, travel));
}

void KVXSlider::steppedDrag (Point<int> position)
{
    const auto horizontal = getDescriptor().horizontal;
    // A vertical drag counts upward movement (a negative distance) as up, and a horizontal drag
    // counts movement to the right as up.
    const auto distance = (horizontal ? position.x : position.y) - dragOrigin;

    if (distance == 0)
        return;

    const auto start = dragStartValue;
    // The start value is converted to the parameter's quantised real value, so steps go from a
    // valid step position.
    const auto w = quantiseParameterValue (index, denormaliseParameter (index, start));
    const auto up = horizontal ? distance >= 1 : distance < 0;
    const auto step = parameterStepIncrement (index, up, w);
    const auto size = float (step.numerator) / float (step.denominator);
    const auto next = normaliseParameter (index, up ? w + size : w - size);

    // One step per two step widths of travel, so the pointer stays near the handle.
    const auto pixelsPerStep = std::abs (next - start) * (horizontal ? geometry.vw : geometry.vh);
    // For example, with 10 pixels per step, a distance of 25 gives round(1.25) = 1 step. A
    // distance of 9 gives 0, which returns with the origin kept, so small moves add up.
    const auto k = roundHalfAwayFromZero (float (distance) / std::max (2.0f * pixelsPerStep, 1.0f));

    if (k == 0.0f)
        return;

    // The sign of k chooses the direction: for a vertical drag a negative k is upward, and target
    // = w − k·kSize then grows.
    const auto kStep = parameterStepIncrement (index, horizontal ? k > 0.0f : k < 0.0f, w);
    const auto kSize = float (kStep.numerator) / float (kStep.denominator);
    const auto target = horizontal ? w + k * kSize : w - k * kSize;

    // No change is made when the step size is zero.
    if (target == w)
        return;

    dragStartValue = setRealValue (false, target);
    // Moving the origin to the pointer makes the next steps count from here.
    dragOrigin = horizontal ? position.x : position.y;
}

void KVXSlider::mouseUp (const MouseEvent& event)
{
    // In this case the bubble is hidden on release only when the slider has no keyboard focus.
    if (doubleClickKeyEntry == 1 && getDescriptor().displayStyle == 10 && !hasKeyboardFocus (false))
        showBubble (false);

    KVXControl::mouseUp (event);
}

bool KVXSlider::hitTest (int x, int y)
{
    if (geometry.variant == 0)
        return KVXControl::hitTest (x, y);

    // Exclusion rectangles count only with a positive size, and their edges are inclusive, so a
    // point on an edge is refused.
    for (const auto& r : getSettings().exclusionRectangles)
        if (r.width > 0.0f && r.height > 0.0f && r.x <= float (x) && float (x) <= r.x + r.width && r.y <= float (y) &&
            float (y) <= r.y + r.height)
            return false;

    bool selfClicks = false, childClicks = false;
    getInterceptsMouseClicks (selfClicks, childClicks);

    // When the control does not take clicks itself, only a visible child that accepts the point,
    // in the child's own coordinates, makes the hit succeed.
    if (!selfClicks)
    {
        for (auto* child : getChildren())
            if (child->isVisible() && child->hitTest (x - child->getX(), y - child->getY()))
                return true;

        return false;
    }

    // The two handles of a range control share its area: each takes its own half.
    const auto middle = geometry.vy + geometry.vh / 2;
    const auto fx = float (x), fy = float (y);

    // For example, with vy 0, vh 100 and rangeInset 11, variant 1 accepts y below 44.5, and
    // variant 2 (after subtracting the component's y) accepts y from 55.5. The 11-point gap
    // between them takes no hits.
    if (geometry.variant == 1)
        return x >= 0 && y >= 0 && x < getWidth() && fy < middle - geometry.rangeInset / 2;

    return x >= 0 && x < getWidth() && y < getHeight() && fy >= middle + geometry.rangeInset / 2 - float (getY()) &&
           fx >= 0.0f;
}

void KVXSlider::focusLost (FocusChangeType cause)
{
    if (getDescriptor().displayStyle == 10)
        showBubble (false);

    KVXControl::focusLost (cause);
}

void KVXSlider::arrowKey (const KeyEvent& event)
{
    if (getDescriptor().displayStyle == 10 && hasKeyboardFocus (false))
        showBubble (true);

    KVXControl::arrowKey (event);
}

void KVXSlider::typedTextChanged (const String& text)
{
    if (getDescriptor().displayStyle != 10)
        return;

    typedEntryShown = text.isNotEmpty();
    // The bubble stays shown while typed text is present, even after showBubble(false) cleared
    // bubbleShown.
    sliderPainter->bubble.store (typedEntryShown || bubbleShown);
}

//==============================================================================
KVXSlider::ControlPainter::ControlPainter (KVXControl& control, const QNTParameterDescriptor& d,
                                           const QNTControlSettings& s, float normalised, const Geometry& g)
    : Painter (control, 7, d, s, normalised), geometry (g)
{
}

void KVXSlider::ControlPainter::drawControl (sk::SkCanvas* canvas, const Data& data)
{
    // The handle is read once, so the whole draw uses one consistent rectangle.
    const auto h = handle.load();
    const auto style = descriptor.displayStyle;
    const auto colour = controlColour (data.theme);
    const auto r = descriptor.cornerRadius;
    const auto outline = sk::SkRRect::MakeRectXY (sk::SkRect::MakeXYWH (h.x, h.y, h.width, h.height), r, r);

    const auto saved = canvas->save();
    // The transform uses the layer's height where the slider uses getHeight, together with the
    // same centre offset as hit testing.
    canvas->concat (toSkMatrix (handleTransform (geometry, h, float (scaffold->layerSize.y), true)));

    if (style != 11)
    {
        sk::SkPaint shadow;
        shadow.setAntiAlias (true);
        auto blur = 6.0f;

        // A style-1 shadow is an unblurred tint of the control colour, a style-10 shadow is darker
        // on theme 1 and blurred by 2, and other styles use a dark shadow blurred by 6.
        if (style == 1)
        {
            shadow.setColor (colour);
            shadow.setAlpha (0x1a);
            blur = 0.0f;
        }
        else if (style == 10)
        {
            shadow.setColor (data.theme == 1 ? 0xb2000000 : 0x47000000);
            blur = 2.0f;
        }
        else
        {
            shadow.setColor (0x26000000);
        }

        if (blur > 0.0f)
            shadow.setMaskFilter (
                sk::SkMaskFilter::MakeBlur (sk::kNormal_SkBlurStyle, sk::SkBlurMask::ConvertRadiusToSigma (blur)));

        canvas->save();
        canvas->drawRRect (outline, shadow);
        canvas->restore();
    }

    sk::SkPaint body;
    body.setAntiAlias (true);

    // kClear empties the pixels inside the outline first, so the translucent stroke and fill that
    // follow do not mix with what was drawn below them.
    if (style == 1)
    {
        sk::SkPaint clear;
        clear.setAntiAlias (true);
        clear.setBlendMode (sk::SkBlendMode::kClear);
        canvas->drawRRect (outline, clear);

        body.setStroke (true);
        body.setStrokeWidth (1.0f);
        body.setColor (colour);
        body.setAlpha (0xbf);
        canvas->drawRRect (outline, body);

        body.setStroke (false);
        body.setColor (scaffold->findColour (handleFillColourId));
        body.setAlpha (0xbf);
        canvas->drawRRect (outline, body);
    }
    else if (style != 11)
    {
        body.setColor (colour);
        canvas->drawRRect (outline, body);
    }

    if (data.text != nullptr)
    {
        const auto& line = data.text->lines[0];
        // Only the first text line is measured and drawn.
        const auto textWidth = textLineBounds (line, sk::SkRect::MakeWH (0, 0)).width();
        const auto box = sk::SkRect::MakeXYWH (h.x, h.y, h.width, h.height);

        if (style == 10)
        {
            // While the handle eases open, the text appears only once the handle is at least as
            // wide as it.
            if (bubble.load() && h.width >= textWidth)
                drawTextLine (line, canvas, box, 1.0f);
        }
        else if (style == 11)
        {
            // The result is vx+vw whenever that sum is not negative: a handle 100 wide ending a
            // rectangle at 80 gives 80, and so does one 60 wide. The accent line then runs from
            // 8.25 points in to 4 points before the text.
            const auto width = h.width - std::min (h.width, h.width - (geometry.vx + geometry.vw));
            drawTextLine (line, canvas, sk::SkRect::MakeXYWH (h.x, h.y, width, h.height), 1.0f);

            sk::SkPaint stroke;
            stroke.setAntiAlias (true);
            stroke.setStroke (true);
            stroke.setStrokeWidth (3.0f);
            stroke.setColor (parameterAccentColour (descriptor, data.theme, data.dimmed));
            const auto y = (box.top() + box.bottom()) / 2 - 0.5f;
            canvas->drawLine (box.left() + 8.25f, y, h.x + width - textWidth - 4.0f, y, stroke);
        }
        else
        {
            // A text wider than the handle (negative values with their unit) is made smaller to
            // stay inside the pill, clear of its rounded ends; only what is still too wide at the
            // smallest size is clipped.
            const auto scale = fittingTextScale (line, h.width, std::min (descriptor.cornerRadius, 4.0f));
            const auto clipped = canvas->save();

            // The clip is applied only when the text is still too wide at the scale chosen.
            if (textWidth * scale > h.width)
                canvas->clipRRect (outline, true);

            drawTextLine (line, canvas, box, scale);
            canvas->restoreToCount (clipped);
        }
    }

    canvas->restoreToCount (saved);
}
} // namespace juce
