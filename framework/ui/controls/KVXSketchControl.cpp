/*
 * Edits one parameter whose position and hits are set by a host display, not by this component's
 * own layout. Mouse events are forwarded to sketchHost in its own coordinates. hitTest uses the
 * painter's hitRect and cornerRadius. The painter runs an optional drawHook and then draws two
 * text lines in drawRect, rotated about its centre when rotation is non-zero. Each frame,
 * prepareFrame sets the tooltip to the parameter name, with the value added when tooltipShowsValue
 * is set.
 */
#include "framework/ui/controls/KVXSketchControl.h"

#include "framework/ui/canvas/geometry/SkMatrix.h"
#include "framework/ui/canvas/geometry/SkRRect.h"

#include <cmath>

namespace juce
{
namespace sk = corvane::sk;

namespace
{
// entryFormat is 2 for unitCode 0, 3 for unitCode 5 and 1 otherwise. Only unitCode 0 wraps steps,
// and key repeat is blocked when tapFactor is non-zero.
KVXControl::EntrySettings entryFor (const QNTParameterDescriptor& d, const QNTControlSettings& s)
{
    KVXControl::EntrySettings e;
    e.entryFormat = d.unitCode == 0 ? 2 : (d.unitCode == 5 ? 3 : 1);
    e.wrapSteps = d.unitCode == 0;
    e.gestureOnPress = true;
    e.invertWheel = false;
    e.blockKeyRepeat = s.tapFactor != 0.0f;
    return e;
}
} // namespace

// sketchHost may be null; every forward checks it first.
KVXSketchControl::KVXSketchControl (KVXAudioParameter* p, unsigned i, Component* host)
    : KVXControl (p, i, entryFor (QNTControlTable::descriptor (i), QNTControlTable::settings (i)),
                  TapSettings::forParameter (i)),
      sketchHost (host)
{
    // The display decides what is hit; a click may still focus the control.
    setInterceptsMouseClicks (false, false);
    focusRingData->inset.store (2.0f);

    // A typed pointer is kept so hitTest can read the painter's hitRect, cornerRadius and hidden.
    controlPainter = std::make_shared<ControlPainter> (*this, QNTControlTable::descriptor (i),
                                                       QNTControlTable::settings (i), getNormalisedValue());
    replacePainter (controlPainter);

    refreshParameterState();
    updateAnimations (true);
}

KVXSketchControl::~KVXSketchControl() = default;

// Clears mouseInside together with the tooltip.
void KVXSketchControl::hideShownTooltip()
{
    hideTooltip();
    mouseInside = false;
}

void KVXSketchControl::mouseMove (const MouseEvent& e)
{
    if (sketchHost != nullptr)
        sketchHost->mouseMove (e.getEventRelativeTo (sketchHost));
}

void KVXSketchControl::mouseEnter (const MouseEvent& e)
{
    mouseInside = true;

    // The tooltip opens on entry only when tooltips are enabled and it is not already showing.
    if (tooltipsEnabled && !isTooltipShown())
        showTooltip();

    if (sketchHost != nullptr)
        sketchHost->mouseEnter (e.getEventRelativeTo (sketchHost));
}

void KVXSketchControl::mouseExit (const MouseEvent& e)
{
    hideShownTooltip();

    if (sketchHost != nullptr)
        sketchHost->mouseExit (e.getEventRelativeTo (sketchHost));
}

void KVXSketchControl::mouseDown (const MouseEvent& e)
{
    hideShownTooltip();

    // With doubleClickKeyEntry 0, any click takes focus; otherwise a click must be the second or
    // later.
    if (getWantsKeyboardFocus() && isEnabled() && (doubleClickKeyEntry == 0 || e.getNumberOfClicks() >= 2))
        grabKeyboardFocus();

    // When the control did not end up focused, focus passes to the editor before the press is
    // forwarded.
    if (getCurrentlyFocusedComponent() != this)
        giveFocusToEditor();

    if (sketchHost != nullptr)
        sketchHost->mouseDown (e.getEventRelativeTo (sketchHost));
}

void KVXSketchControl::mouseDrag (const MouseEvent& e)
{
    if (sketchHost != nullptr)
        sketchHost->mouseDrag (e.getEventRelativeTo (sketchHost));
}

void KVXSketchControl::mouseUp (const MouseEvent& e)
{
    if (sketchHost != nullptr)
        sketchHost->mouseUp (e.getEventRelativeTo (sketchHost));
}

// A hidden painter blocks hits only while hiddenBlocksHits is set. Points in the cut-off corners
// of the rounded rectangle miss.
bool KVXSketchControl::hitTest (int x, int y)
{
    if (hiddenBlocksHits && controlPainter->hidden)
        return false;

    const Rect r = controlPainter->hitRect.load();
    Path shape;
    shape.addRoundedRectangle (r.x, r.y, r.width, r.height, controlPainter->cornerRadius);
    return shape.contains (static_cast<float> (x), static_cast<float> (y));
}

void KVXSketchControl::focusGained (FocusChangeType cause)
{
    // Raised above its siblings without taking focus before the base handles the gain.
    toFront (false);
    KVXControl::focusGained (cause);
}

void KVXSketchControl::prepareFrame()
{
    // Text is rebuilt while anything is typed, as well as on a reported change.
    if (takeTextChanged() || getTypedText().isNotEmpty())
        buildValueText();

    const auto& d = getDescriptor();
    String text = String::fromUTF8 (d.name);

    if (tooltipShowsValue)
        text << ": " << getParameter().getTextWithUnit (12, realValue());

    // While shown, setTooltip puts the new text live at once.
    setTooltip (text);
}

//==============================================================================
KVXSketchControl::ControlPainter::ControlPainter (KVXControl& control,
                                                  const QNTParameterDescriptor& parameterDescriptor,
                                                  const QNTControlSettings& controlSettings, float normalised)
    : Painter (control, 7, parameterDescriptor, controlSettings, normalised)
{
}

void KVXSketchControl::ControlPainter::drawControl (sk::SkCanvas* canvas, const Data& data)
{
    // The hook draws before the rotation and clip, in unrotated canvas coordinates.
    if (!hidden && drawHook)
        drawHook (canvas, *this);

    if (hidden)
        return;

    const Rect d = drawRect.load();

    // An empty or negative drawRect draws no text.
    if (d.width <= 0.0f || d.height <= 0.0f)
        return;

    const int saved = canvas->save();

    if (rotation != 0.0f)
    {
        const float c = std::cos (rotation), s = std::sin (rotation);
        const float cx = d.x + 0.5f * d.width, cy = d.y + 0.5f * d.height;
        // Rotation by the angle about the rectangle's centre. The translation terms leave the
        // centre fixed: c * cx - s * cy + (cx - cx * c + cy * s) = cx.
        const sk::SkScalar affine[6] = {c, s, -s, c, cx - cx * c + cy * s, cy - cx * s - cy * c};
        sk::SkMatrix m;
        m.setAffine (affine);
        canvas->concat (m);
    }

    canvas->clipRRect (
        sk::SkRRect::MakeRectXY (sk::SkRect::MakeXYWH (d.x, d.y, d.width, d.height), cornerRadius, cornerRadius),
        sk::SkClipOp::kIntersect, true);

    if (data.text != nullptr)
    {
        // The text box is inset 4 at the sides, raised 3 and 2 shorter, with sizes clamped at 0;
        // the second line sits 11.5 lower.
        const auto box = sk::SkRect::MakeXYWH (d.x + 4.0f, d.y - 3.0f, std::max (d.width - 8.0f, 0.0f),
                                               std::max (d.height - 2.0f, 0.0f));
        drawTextLine (data.text->lines[0], canvas, box, 1.0f);
        drawTextLine (data.text->lines[1], canvas, box.makeOffset (0.0f, 11.5f), 1.0f);
    }

    canvas->restoreToCount (saved);
}
} // namespace juce
