/*
 * Runs a multi-state button. The message-thread side keeps each state's content, the current
 * state, hover, focus, clicks and passive states. It publishes content through a shared slot and
 * on, alpha, hover, shape and pop data through the mover. The painter draws the chosen shape with
 * a pop scale and an eased on-fade, then the state's text, drawing or paragraph. updateAnimations
 * turns the blink slot into a brightness, reports ended slots and marks the scaffold dirty; paint
 * advances the slots after drawing.
 */
#include "framework/ui/widgets/text/KVXTextButton.h"

#include "framework/ui/canvas/paint/SkBlurMask.h"
#include "framework/ui/canvas/paint/SkImageFilters.h"
#include "framework/ui/canvas/geometry/SkPath.h"
#include "framework/ui/canvas/geometry/SkRRect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace juce
{
namespace sk = corvane::sk;

namespace
{
constexpr float pi = MathConstants<float>::pi;

// JUCE's ARGB word and SkColor share one layout, so the colour passes through as is.
sk::SkColor toSk (Colour colour) { return static_cast<sk::SkColor> (colour.getARGB()); }

sk::SkPaint fillPaint (Colour colour)
{
    sk::SkPaint paint;
    paint.setAntiAlias (true);
    paint.setColor (toSk (colour));
    return paint;
}

sk::SkPaint strokePaint (Colour colour, float width)
{
    auto paint = fillPaint (colour);
    paint.setStroke (true);
    paint.setStrokeWidth (width);
    return paint;
}

sk::SkMatrix toSk (const AffineTransform& t)
{
    // JUCE stores the matrix by rows, while Skia's affine array wants scaleX, skewY, skewX,
    // scaleY, transX, transY; hence this order.
    const sk::SkScalar affine[6] = {t.mat00, t.mat10, t.mat01, t.mat11, t.mat02, t.mat12};
    sk::SkMatrix matrix;
    matrix.setAffine (affine);
    return matrix;
}

/** The check mark, fitted into a 1.5 × 0.75 box, and the transform that stretches it onto the
    tick area of a box of side `side` whose top is `top`. */
void drawTick (sk::SkCanvas* canvas, float side, float top, Colour colour)
{
    Path tick;
    tick.startNewSubPath (6.3382f, 4.6474f);
    tick.lineTo (7.7486f, 3.9422f);
    tick.lineTo (9.7197f, 7.8844f);
    tick.lineTo (8.3092f, 7.8844f);
    tick.lineTo (12.2514f, 0.0f);
    tick.lineTo (13.6618f, 0.7052f);
    tick.lineTo (9.0145f, 10.0f);
    tick.closeSubPath();
    // The tick is normalised into a 1.5 × 0.75 box keeping its proportions, so the stretch below
    // depends only on that box.
    tick.applyTransform (tick.getTransformToScaleToFit (0.0f, 0.0f, 1.5f, 0.75f, true));

    // The tick area starts 4.5 points in and 5 below the box top. It measures side - 8 by side -
    // 10 and does not keep proportions: side 16.5 gives 8.5 × 6.5, and negative sizes become 0.
    const auto onto = tick.getTransformToScaleToFit (
        Rectangle<float> (4.5f, top + 5.0f, std::max (side - 8.0f, 0.0f), std::max (side - 10.0f, 0.0f)), false);

    sk::SkPath path;
    path.setFillType (sk::SkPathFillType::kWinding);

    // Only moves, lines and closes are copied, the only element types this path holds.
    for (Path::Iterator it (tick); it.next();)
    {
        if (it.elementType == Path::Iterator::startNewSubPath)
            path.moveTo (it.x1, it.y1);
        else if (it.elementType == Path::Iterator::lineTo)
            path.lineTo (it.x1, it.y1);
        else if (it.elementType == Path::Iterator::closePath)
            path.close();
    }

    // The transform stays confined to the tick.
    const int saveCount = canvas->save();
    canvas->concat (toSk (onto));
    canvas->drawPath (path, fillPaint (colour));
    canvas->restoreToCount (saveCount);
}

/** Width and height of the union of the elements' boxes (a box of no size stands in for its path's
    bounds); its position does not matter, the drawing is centred by its size. */
sk::SkPoint drawingSize (const KVDrawingList& drawing)
{
    bool any = false;
    sk::SkRect all;

    for (const auto& element : drawing.elements)
    {
        auto box = element.bounds;

        // An element given no box size is measured by its path.
        if (box.width() <= 0.0f || box.height() <= 0.0f)
            box = element.path.getBounds();

        // Only elements with neither width nor height are skipped; a flat line still counts.
        if (box.width() <= 0.0f && box.height() <= 0.0f)
            continue;

        all = any ? sk::SkRect::MakeLTRB (std::min (all.fLeft, box.fLeft), std::min (all.fTop, box.fTop),
                                          std::max (all.fRight, box.fRight), std::max (all.fBottom, box.fBottom))
                  : box;
        any = true;
    }

    // With nothing measurable the size is zero.
    return any ? sk::SkPoint{all.width(), all.height()} : sk::SkPoint{};
}
} // namespace

// KVXTextButton ---------------------------------------------------------------------------------

KVXTextButton::KVXTextButton (unsigned int id, unsigned int count)
    : stateAlphas (std::max (count, 1u), 1.0f), buttonId (id), stateCount (std::max (count, 1u)),
      painterOwner (std::make_shared<Painter>()), painter (painterOwner.get()), stateContents (stateCount)
{
    // Clicks take no focus unless the owner asks for it.
    setMouseClickGrabsKeyboardFocus (false);

    // In paint, colours 0 and 1 are fill and outline when off, 2 and 3 when on, and 4 and 5 the
    // hover or focus overlays. Only buttons with two or more states get a visible on look.
    const bool multiState = stateCount >= 2;
    scaffold->setColour (0, 0x00000000);
    scaffold->setColour (1, 0x00000000);
    scaffold->setColour (2, multiState ? 0x66000000u : 0x00000000u);
    scaffold->setColour (3, multiState ? 0x40000000u : 0x00000000u);
    scaffold->setColour (4, 0x1a000000);
    scaffold->setColour (5, 0x00000000);

    setPainter (painterOwner);
    // Publishes the first state's alpha and full brightness, so the first frame has data.
    painter->mover.writerData.alpha = stateAlphas[0];
    painter->mover.writerData.brightness = 1.0f;
    painter->mover.publish();
    painter->content.store (stateContents[0]);

    // Slot 0 drives the pop and on-fade of a change, and slot 1 the blink, whose end emits
    // blinkFinishedSignal with this button's id.
    painter->animations.at (0).setDuration (125.0f);
    painter->animations.at (1).setDuration (500.0f);
    painter->animations.at (1).finishedSignal.connect ([this] { blinkFinishedSignal.emit (buttonId); }, this);
}

KVXTextButton::~KVXTextButton() = default;

void KVXTextButton::setText (const std::string& text, const KVXFont& font, bool animate)
{
    auto data = std::make_shared<ButtonData>();
    data->text = std::make_unique<KVXTextLine>();
    appendTextRun (*data->text, text, font);
    // The line is marked ready with release ordering after it is complete, for the drawing thread.
    data->text->ready.store (true, std::memory_order_release);

    // One content is shared by every state.
    for (auto& slot : stateContents)
        slot = data;

    setButtonData (currentState, data, animate);
}

void KVXTextButton::setStateText (unsigned int state, const std::string& text, const KVXFont& font, bool animate)
{
    if (state >= stateCount)
        return;

    auto data = std::make_shared<ButtonData>();
    data->text = std::make_unique<KVXTextLine>();
    appendTextRun (*data->text, text, font);
    data->text->ready.store (true, std::memory_order_release);
    setButtonData (state, std::move (data), animate);
}

void KVXTextButton::setButtonData (unsigned int state, std::shared_ptr<ButtonData> data, bool animate)
{
    if (state >= stateCount)
        return;

    stateContents[state] = std::move (data);

    // Only the current state's content reaches the painter now; the others wait for setState.
    if (state == currentState)
        painter->content.store (stateContents[state]);

    if (animate)
        painter->animations.at (0).start();

    // changed makes the next updateAnimations report a frame and mark the scaffold dirty.
    changed = true;
}

void KVXTextButton::setState (unsigned int state, bool animate)
{
    if (state >= stateCount)
        return;

    // The pop starts even when the state stays the same, so a non-cycling click still animates.
    if (animate)
        painter->animations.at (0).start();

    if (state == currentState)
        return;

    currentState = state;
    painter->content.store (stateContents[state]);
    painter->mover.writerData.on = state != 0;
    painter->mover.writerData.alpha = stateAlphas[state];
    painter->mover.publish();
    // Whether clicks are taken depends on the state, so it is worked out again.
    applyClickInterception();
    changed = true;
}

void KVXTextButton::addPassiveState (int state)
{
    // Passive states are kept without duplicates. Clicks are re-evaluated at once in case the
    // current state is the one added.
    if (std::find (passiveStates.begin(), passiveStates.end(), state) == passiveStates.end())
        passiveStates.push_back (state);

    applyClickInterception();
    changed = true;
}

void KVXTextButton::applyClickInterception()
{
    const bool passive = std::find (passiveStates.begin(), passiveStates.end(), static_cast<int32_t> (currentState)) !=
                         passiveStates.end();
    // A disabled button takes no clicks either, whatever its state: enabling it again must not
    // make a passive state clickable, nor leaving a passive state make a disabled button so.
    const bool takesClicks = !passive && isEnabled();
    setInterceptsMouseClicks (takesClicks, takesClicks);
}

void KVXTextButton::enablementChanged()
{
    KVXComponent::enablementChanged();
    applyClickInterception();
}

void KVXTextButton::publishHovered (bool hovered)
{
    painter->mover.writerData.hovered = hovered;
    painter->mover.publish();
}

void KVXTextButton::mouseEnter (const MouseEvent&)
{
    publishHovered (true);

    if (pointingHandCursor)
        setMouseCursor (MouseCursor::PointingHandCursor);

    mouseInside = true;

    if (tooltipsEnabled)
        showTooltip();

    changed = true;
}

void KVXTextButton::setTooltipsEnabled (bool enabled)
{
    tooltipsEnabled = enabled;

    if (!enabled)
        hideTooltip();
}

void KVXTextButton::mouseExit (const MouseEvent&) { resetInteractionState(); }

void KVXTextButton::resetInteractionState()
{
    hideTooltip();
    mouseInside = false;
    publishHovered (false);
    setMouseCursor (MouseCursor::NormalCursor);
    changed = true;
}

void KVXTextButton::mouseDown (const MouseEvent& event)
{
    // A click takes the focus away from wherever it was (a text field, a control) to the editor,
    // so the editor's own keys work again, unless this button keeps the focus itself.
    if (!(getWantsKeyboardFocus() && isEnabled()))
    {
        Component* editor = this;

        // Walks up the parents to the nearest AudioProcessorEditor; with none, the focus is left
        // as it is.
        while (editor != nullptr && dynamic_cast<AudioProcessorEditor*> (editor) == nullptr)
            editor = editor->getParentComponent();

        if (editor != nullptr)
        {
            // An editor that cannot take focus still clears it from whatever holds it.
            if (editor->getWantsKeyboardFocus() && editor->isEnabled())
                editor->grabKeyboardFocus();
            else if (auto* focused = Component::getCurrentlyFocusedComponent())
                focused->giveAwayKeyboardFocus();
        }
    }

    // The tooltip stays hidden after a click until the mouse enters again.
    mouseInside = false;
    hideTooltip();

    // The right button only: on Linux Control is Command, so a Control mask would turn every
    // Command-click into a popup click.
    if (event.mods.isPopupMenu())
    {
        KVXComponent::mouseDown (event);
        return;
    }

    // Exactly Command or exactly Alt picks a special signal; with any other keys held, Shift
    // included, the click is plain.
    const auto keys = event.mods.withoutMouseButtons();

    if (keys == ModifierKeys (ModifierKeys::commandModifier))
        commandClickSignal.emit (buttonId);
    else if (keys == ModifierKeys (ModifierKeys::altModifier))
        optionClickSignal.emit (buttonId);
    else
        click();
}

void KVXTextButton::click()
{
    // With cycling and two states the state goes 0, 1, 0; a non-cycling button keeps its state but
    // still pops.
    const auto next = cycling ? (currentState + 1) % stateCount : currentState;
    setState (next, true);
    // The signal is emitted after the change, so listeners see the new state.
    clickSignal.emit (currentState, buttonId);
}

bool KVXTextButton::keyPressed (const KeyPress& key)
{
    if (isEnabled() && key.getKeyCode() == KeyPress::returnKey)
    {
        click();
        return true;
    }

    if (key.getKeyCode() == KeyPress::tabKey)
    {
        // Tab moves forward unless the modifiers are exactly Shift, which moves back; the backtick
        // key also moves back.
        moveKeyboardFocusToSibling (key.getModifiers() != ModifierKeys (ModifierKeys::shiftModifier));
        return true;
    }

    if (key.getTextCharacter() == '`')
    {
        moveKeyboardFocusToSibling (false);
        return true;
    }

    return false;
}

// Redraws for the focus overlay and outline that the painter draws.
void KVXTextButton::focusGained (FocusChangeType) { changed = true; }

void KVXTextButton::focusLost (FocusChangeType) { changed = true; }

void KVXTextButton::resized()
{
    const auto area = getWidth() * getHeight();
    // The pop enlarges the content by popAmplitude at its peak. A 100 × 25 button has an area of
    // 2500, giving 5 / 50 = 0.1, so it grows up to 10% larger.
    painter->mover.writerData.popAmplitude = 5.0f / std::sqrt (static_cast<float> (area));
    painter->mover.publish();
}

bool KVXTextButton::updateAnimations (bool force)
{
    auto& slots = painter->animations;
    // Consumes changed, so each change reports one frame here.
    bool result = std::exchange (changed, false);

    if (force || std::any_of (slots.begin(), slots.end(), [] (const KVXAnimation& s) { return s.isRunning(); }))
        result = true;

    if (auto& blink = slots.at (1); blink.isRunning())
    {
        // Brightness is 0.35 + 0.65 cos²(πe): 1 at the start, 0.35 halfway and 1 again at the end.
        const float e = blink.getValue();
        const float c = std::cos ((e == 1.0f ? 1.0f : e) * pi);
        painter->mover.writerData.brightness = 0.35f + 0.65f * c * c;
        painter->mover.publish();
        result = true;
    }
    else if (painter->mover.writerData.brightness != 1.0f)
    {
        // A blink that ran out (or was stopped) between two ticks was last seen dimmed: without
        // this the button would stay dim until its next blink.
        painter->mover.writerData.brightness = 1.0f;
        painter->mover.publish();
        result = true;
    }

    for (auto& slot : slots)
    {
        // A slot keeps running one frame past its end to show its final state and reports the end
        // again when it stops: only the report of a stopped slot counts, so each run ends once.
        if (slot.takeFinished() && !slot.isRunning())
            slot.finishedSignal.emit();

        slot.settledStart = false;
    }

    if (result)
        scaffold->dirty.store (true);

    return result;
}

// Painter ---------------------------------------------------------------------------------------

KVXTextButton::Painter::Painter()
{
    animations = std::vector<KVXAnimation> (2);
    animations[1].settledStart = false;
}

void KVXTextButton::Painter::paint (sk::SkCanvas* canvas)
{
    if (canvas == nullptr || scaffold == nullptr)
        return;

    // Before anything is published, the painter falls back to default data.
    static const Data defaults;
    const auto* read = mover.read();
    const Data& data = read != nullptr ? *read : defaults;
    const float width = static_cast<float> (scaffold->bounds.getWidth());
    const float height = static_cast<float> (scaffold->bounds.getHeight());
    auto& change = animations[0];

    float pop = 0.0f;

    // pop = sin(π sin(πv/2)) is 0 at v = 0 and at v = 1. It peaks at 1 where sin(πv/2) = 0.5,
    // which is v = 1/3.
    if (change.isRunning())
        pop = std::sin (std::sin (change.getValue() * pi / 2.0f) * pi);

    const float scale = 1.0f + data.popAmplitude * pop;

    // onAmount goes through the change slot's ease toward 1 when on and 0 when off, and is clamped
    // to mix the off and on colours.
    onAmount = change.ease (onAmount, data.on ? 1.0f : 0.0f);
    const float mix = std::clamp (onAmount, 0.0f, 1.0f);

    auto fill = Colour (scaffold->findColour (0)).interpolatedWith (Colour (scaffold->findColour (2)), mix);
    auto outline = Colour (scaffold->findColour (1)).interpolatedWith (Colour (scaffold->findColour (3)), mix);

    // Hover or focus lays colours 4 and 5 over the mixed ones.
    if (data.hovered || scaffold->focusState == 1)
    {
        fill = fill.overlaidWith (Colour (scaffold->findColour (4)));
        outline = outline.overlaidWith (Colour (scaffold->findColour (5)));
    }

    switch (data.shape)
    {
        case 0:
        {
            canvas->drawCircle (width / 2.0f, height / 2.0f, width / 2.0f, fillPaint (fill));

            if (data.outline)
            {
                // The outline circle's diameter is half a point less than the width, and its
                // centre stays at the box centre.
                const float radius = std::max (width - 0.5f, 0.0f) / 2.0f;
                canvas->drawCircle (radius + 0.25f, std::max (height - 0.5f, 0.0f) / 2.0f + 0.25f, radius,
                                    strokePaint (outline, 1.0f));
            }
            break;
        }
        case 1:
        {
            const auto box = sk::SkRRect::MakeRectXY (sk::SkRect::MakeWH (width, height), 2.0f, 2.0f);
            canvas->drawRRect (box, fillPaint (fill));

            if (data.outline)
            {
                sk::SkRRect inner;
                // The outline is inset by half its 1-point stroke, so it stays inside the box.
                box.inset (0.5f, 0.5f, &inner);
                canvas->drawRRect (inner, strokePaint (outline, 1.0f));
            }
            break;
        }
        case 3:
            canvas->drawRect (sk::SkRect::MakeWH (width, height), fillPaint (fill));
            break;
        // Shape 2 and every unlisted value draw a check box of side min(15, 0.75 h) × 1.1, centred
        // vertically; h = 26 gives side 16.5 at top 4.75.
        default:
        {
            const float side = std::min (15.0f, 0.75f * height) * 1.1f;
            const float top = (height - side) / 2.0f;

            if (data.outline)
            {
                const bool focused = scaffold->focusState == 1;
                // The outline uses the text editor's outline colours, focused or not, and is 2
                // points wide when focused.
                const auto colour = Colour (
                    scaffold->findColour (focused ? TextEditor::focusedOutlineColourId : TextEditor::outlineColourId));
                canvas->drawRRect (
                    sk::SkRRect::MakeRectXY (sk::SkRect::MakeLTRB (0.5f, top, 0.5f + side, top + side), 2.0f, 2.0f),
                    strokePaint (colour, focused ? 2.0f : 1.0f));
            }

            if (data.on)
                drawTick (canvas, side, top, Colour (scaffold->findColour (ToggleButton::tickColourId)));
            break;
        }
    }

    if (const auto shown = content.load())
    {
        const int saveCount = canvas->save();
        // The blink dims through alpha: a full alpha at brightness 0.35 draws at 0.35, which
        // becomes layer alpha 89.
        const float alpha = data.alpha * data.brightness;

        // A layer is opened only when the content is faded or shadowed.
        if (alpha != 1.0f || data.shadow)
        {
            sk::SkPaint layer;

            if (data.shadow)
            {
                // The shadow is a 1-point blur with no offset in translucent black.
                const auto sigma = sk::SkBlurMask::ConvertRadiusToSigma (1.0f);
                layer.setImageFilter (sk::SkImageFilters::DropShadow (0.0f, 0.0f, sigma, sigma,
                                                                      sk::SkColorSetARGB (0x2b, 0, 0, 0), nullptr));
            }

            if (alpha != 1.0f)
                layer.setAlpha (static_cast<unsigned> (std::lround (std::clamp (alpha, 0.0f, 1.0f) * 255.0f)));

            canvas->saveLayer (nullptr, &layer);
        }

        canvas->translate (data.contentOffset[0], data.contentOffset[1]);
        const auto box = sk::SkRect::MakeWH (width, height);

        if (shown->text != nullptr)
        {
            drawTextLine (*shown->text, canvas, box, scale);
        }
        else if (shown->drawing != nullptr)
        {
            // A drawing is centred by its scaled size, then scaled from that placement.
            const auto size = drawingSize (*shown->drawing);
            canvas->translate (width / 2.0f - scale * size.fX / 2.0f, height / 2.0f - scale * size.fY / 2.0f);
            canvas->scale (scale, scale);
            shown->drawing->draw (canvas);
        }
        else if (shown->paragraph != nullptr)
        {
            // A paragraph is scaled about the button's centre.
            if (scale != 1.0f)
            {
                canvas->translate (width / 2.0f, height / 2.0f);
                canvas->scale (scale, scale);
                canvas->translate (-width / 2.0f, -height / 2.0f);
            }

            shown->paragraph->paint (canvas, box, 1, 1);
        }

        canvas->restoreToCount (saveCount);
    }

    // The slots advance after this frame has used their values.
    for (auto& slot : animations)
        slot.advance();
}
} // namespace juce
