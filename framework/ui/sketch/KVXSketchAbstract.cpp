/*
 * Keeps a display of meter views in step with the host's parameter values and draws it frame by
 * frame. updateParameterValues reads packed {latest, earlier} value slots, raises rose and fell
 * flags and glides the shown values toward the targets; targetValues and shownValues point into
 * these arrays. prepareSurfaces then builds the draw list from pane culling and hidden layout ids,
 * gives each drawn view an offscreen canvas and calls its updateFrame. composite renders the views
 * that need it, by the raster or GPU path, and draws their textures, and nextFrameTime then tells
 * the caller when to come back. Mouse events go to the topmost hit view, which opens a gesture for
 * each requested parameter and closes them all on release; keys move focus or reach the controls
 * that controlLookup finds.
 */
#include "framework/ui/sketch/KVXSketchAbstract.h"

#include "framework/ui/controls/KVXControl.h"
#include "framework/ui/gpu/GLStateSaver.h"
#include "framework/ui/sketch/KVXSketchClock.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"
#include "vector/frontend/elementwise/vQNT_ScalarVector.h"
#include "vector/vQNT_dazftzSentry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace juce
{
namespace sk = corvane::sk;

namespace
{
/** Parameter index of "Reset Meters". */
constexpr unsigned resetMetersIndex = 19;

/** The real value of a normalised one by the product formula without the display step, for the
    frames of a glide (the stepped value would move in visible jumps).
*/
float glidingReal (unsigned index, float v)
{
    // A descriptor without ids falls through to the linear mapping at the end.
    const auto& d = QNT0007Parameters::descriptor (index);
    const char* id = d.ids.empty() ? "" : d.ids.front();

    // Exponential curve: v 0 gives 0.125, v 0.5 gives 0.125 * 8 = 1.0, and v 1 gives 8.
    if (std::strcmp (id, "cat") == 0 || std::strcmp (id, "cre") == 0)
        return 0.125f * std::pow (64.0f, v);
    // v 0 gives 20 and v 1 gives 20 * 12.5 = 250.
    if (std::strcmp (id, "scf") == 0)
        return 20.0f * std::pow (12.5f, v);
    if (std::strcmp (id, "tbr") == 0)
        return 11.0f * v;

    // Linear between the descriptor's bounds: with minimum 0 and maximum 10, v 0.3 gives 3.
    return d.minimum + v * (d.maximum - d.minimum);
}
} // namespace

// Both floats travel as raw bits in one 64-bit word, so a slot is read and replaced by a single
// atomic operation. The latest value sits in the low half and the earlier one in the high half.
// memcpy keeps the exact bit pattern, so -0.0 and NaN payloads survive the round trip.
uint64_t KVXSketchAbstract::packValues (float latest, float earlier) noexcept
{
    uint32_t a, b;
    std::memcpy (&a, &latest, 4);
    std::memcpy (&b, &earlier, 4);
    return static_cast<uint64_t> (a) | (static_cast<uint64_t> (b) << 32);
}

float KVXSketchAbstract::latestOf (uint64_t pair) noexcept
{
    // The low 32 bits are turned back into a float bit for bit.
    const auto bits = static_cast<uint32_t> (pair);
    float v;
    std::memcpy (&v, &bits, 4);
    return v;
}

float KVXSketchAbstract::earlierOf (uint64_t pair) noexcept
{
    // The high 32 bits, shifted down, hold the earlier value.
    const auto bits = static_cast<uint32_t> (pair >> 32);
    float v;
    std::memcpy (&v, &bits, 4);
    return v;
}

KVXSketchAbstract::KVXSketchAbstract (Size sizeRecord) : size (sizeRecord)
{
    // Each ParameterView points into the member arrays. The arrays live inside the object and the
    // class cannot be copied, so the pointers stay valid for its whole life.
    for (unsigned i = 0; i < numParameters; ++i)
    {
        targetValues.push_back ({&targetReal[i], &targetChanged[i], &targetRose[i], &targetFell[i]});
        shownValues.push_back ({&shownReal[i], &shownChanged[i], &shownRose[i], &shownFell[i]});
    }

    // Room for twice the parameter count, so adding held gestures in handleMouse does not
    // reallocate in the usual case.
    heldParameters.reserve (2 * numParameters);
    valueAnimation.setDuration (100.0f);
    // The one-second full-redraw tick counts from construction.
    lastTick = KVXSketchClock::now();
}

KVXSketchAbstract::~KVXSketchAbstract() = default;

// Only the tempo is passed on; the position argument is dropped.
void KVXSketchAbstract::setHostTimeInfo (double, double tempo) { hostTimeChanged (tempo); }

void KVXSketchAbstract::addView (std::shared_ptr<QNTSketch> view)
{
    views.push_back (std::move (view));
    // A stable sort keeps views of equal drawingOrder in the order they were added. A later one is
    // therefore drawn above the earlier and tested first by handleMouse, which walks the list
    // backwards.
    std::stable_sort (views.begin(), views.end(),
                      [] (const auto& a, const auto& b) { return a->drawingOrder < b->drawingOrder; });
    // Reserving here keeps prepareSurfaces from reallocating drawList while it pushes each frame.
    drawList.reserve (views.size());
}

//==============================================================================
void KVXSketchAbstract::applyValue (unsigned i, float v) noexcept
{
    const float old = targetNormalised[i];

    // An equal value leaves every flag as it is, so an edge already flagged this tick is kept.
    if (v == old)
        return;

    // The flags only accumulate during one call. With old 0.2, earlier 0.5 and latest 0.2, the
    // first call raises rose and the second raises fell. The shown flags copy the target flags at
    // once, even while the shown value still glides.
    targetRose[i] = targetRose[i] || v > old;
    targetFell[i] = targetFell[i] || v < old;
    shownRose[i] = targetRose[i];
    shownFell[i] = targetFell[i];
    targetNormalised[i] = v;
    targetReal[i] = denormaliseParameter (i, v);
    targetChanged[i] = true;
}

void KVXSketchAbstract::updateParameterValues (bool newValues, ValueSlots& slots)
{
    // Every flag is cleared on each call, so each one describes the current frame only.
    targetChanged.fill (false);
    shownChanged.fill (false);
    targetRose.fill (false);
    shownRose.fill (false);
    targetFell.fill (false);
    shownFell.fill (false);

    // On the first call both target and shown jump to the slot's latest value without a glide, the
    // earlier half is ignored, and every parameter reports changed.
    if (firstValuesPending)
    {
        for (unsigned i = 0; i < numParameters; ++i)
        {
            const float v = latestOf (slots[i].load());
            targetNormalised[i] = shownNormalised[i] = v;
            targetReal[i] = shownReal[i] = denormaliseParameter (i, v);
            targetChanged[i] = shownChanged[i] = true;
        }

        firstValuesPending = false;
    }
    else if (newValues)
    {
        for (unsigned i = 0; i < numParameters; ++i)
        {
            uint64_t pair = slots[i].load();
            const float latest = latestOf (pair);
            const float earlier = earlierOf (pair);

            // The == test catches values that differ; the memcmp also catches values that compare
            // equal but differ in bits, such as 0.0 and -0.0. A NaN never compares equal, so the
            // branch runs for it as well.
            if (latest != earlier || std::memcmp (&latest, &earlier, 4) != 0)
            {
                // The earlier half first, so that a change and its return in one tick still
                // raise both flags.
                applyValue (i, earlier);
                // The slot becomes {latest, latest} only if it still holds the pair read above, so
                // a value the host stored in between is not overwritten. If the exchange fails,
                // the newer pair is handled on the next frame.
                slots[i].compare_exchange_strong (pair, packValues (latest, latest));
            }

            // latest is applied to every parameter; for one that did not move, applyValue returns
            // at once.
            applyValue (i, latest);
        }

        // The glide restarts on every frame that brings new values.
        valueAnimation.settledStart = skipNextGlide;
        valueAnimation.start();
    }

    // Listeners of the glide's end would be told here; the sketch keeps none.
    valueAnimation.takeFinished();
    skipNextGlide = false;

    const bool running = valueAnimation.isRunning();

    // While the glide runs, every parameter still away from its target reports shownChanged, so
    // views keep redrawing it.
    if (running)
        for (unsigned i = 0; i < numParameters; ++i)
            shownChanged[i] = shownChanged[i] || shownNormalised[i] != targetNormalised[i];

    // When no glide runs, or the glide has reached its end value, the shown values snap exactly to
    // the targets.
    if (!running || valueAnimation.getValue() == 1.0f)
    {
        shownNormalised = targetNormalised;
    }
    else
    {
        const float d = valueAnimation.getDecayFactor();
        // Works in place on shownNormalised, pairing the target with weight 1 - d and the current
        // shown value with d.
        vQNT_vsMulsMulAdd (targetNormalised.data(), 1.0f - d, shownNormalised.data(), d, shownNormalised.data(),
                           numParameters);
    }

    // Mid-glide values use glidingReal so the real value moves smoothly; a settled value goes
    // through denormaliseParameter, the same conversion the targets use.
    for (unsigned i = 0; i < numParameters; ++i)
        if (shownChanged[i])
            shownReal[i] = shownNormalised[i] != targetNormalised[i] ? glidingReal (i, shownNormalised[i])
                                                                     : denormaliseParameter (i, shownNormalised[i]);

    // Fires only on a frame with new values in which Reset Meters rose, not while it merely stays
    // high.
    if (newValues && targetRose[resetMetersIndex])
        restartMeters();
}

void KVXSketchAbstract::setElementStates (const std::map<int, std::map<int, bool>>& states)
{
    for (const auto& [layoutId, flags] : states)
    {
        // A layout dims while any of its flags is set; an empty inner map gives false and undims
        // it. Layout ids missing from states keep their current dim.
        bool on = false;

        for (const auto& entry : flags)
            on = on || entry.second;

        for (auto& view : views)
            if (view->meterId == layoutId && view->externalDim != on)
                view->setExternalDim (on);
    }
}

void KVXSketchAbstract::restartMeters()
{
    for (auto& view : views)
        view->restartMeter();

    // Forces a full redraw, so even soft-dirty layers render this frame, and restarts the
    // one-second tick from now.
    fullRedrawThisFrame = true;
    lastTick = KVXSketchClock::now();
}

//==============================================================================
bool KVXSketchAbstract::isCulledByPane (const QNTSketch& view) const noexcept
{
    const auto& d = *view.descriptor;

    // Views without flagB are never culled. Views with it are all culled while the pane is closed;
    // while it is open, only kind 4 views are tested against the pane's horizontal extent.
    if (!d.flagB)
        return false;

    if (!advancedPaneOpen.load())
        return true;

    if (d.kind != 4)
        return false;

    // With bounds.x 500, width 20 and paneOffset 0, left is 8 and right 28, so the view is drawn.
    // With paneOffset -40, right is -12 and the view is culled.
    const float left = d.bounds.x + paneOffset - paneX;
    const float right = left + d.bounds.width;
    return !(right > 0.0f && left < paneWidth);
}

void KVXSketchAbstract::makeSurface (QNTSketch& view)
{
    const auto& r = view.getBounds();
    // Needs ownGPUContext; prepareSurfaces calls this only when one exists.
    const float s = ownGPUContext->displayScale * ownGPUContext->uiScale;
    const float px = r.x * s, py = r.y * s;
    const float w = r.width * s, h = r.height * s;
    // The origin is floored and the far edge ceiled, so the surface covers every partly touched
    // pixel. With x 10.3, width 5 and s 2: px is 20.6, ox 20, width ceil(30.6 - 20) = 11, and the
    // offset passed on is 0.6.
    const float ox = std::floor (px), oy = std::floor (py);
    const int width = static_cast<int> (std::ceil (px + w - ox));
    const int height = static_cast<int> (std::ceil (py + h - oy));

    auto canvas = std::make_shared<SkiaCanvasWithBackingTexture> (static_cast<int> (ox), static_cast<int> (oy), width,
                                                                  height, px - ox, py - oy, s, true, size.gpu);
    canvas->extentX = w + (px - ox);
    canvas->extentY = h + (py - oy);
    view.offscreenCanvas = std::move (canvas);
    view.setLayerPixelSize (width, height);
    view.redrawAll = true;
}

void KVXSketchAbstract::prepareSurfaces (OpenGLContext* context, float scale, bool geometryChanged)
{
    // With an inactive context the call returns before the tick, the draw list and updateFrame, so
    // nothing of the frame moves.
    if (context != nullptr && !context->isActive())
        return;

    // A scale change counts only together with a geometry change. After releaseGPUResources
    // lastDisplayScale is 0, so any later non-zero scale counts as a change.
    const bool scaleChanged = geometryChanged && scale != lastDisplayScale;

    if (geometryChanged)
    {
        if (scaleChanged)
        {
            // Releasing every view's resources makes the loop below build new canvases at the new
            // scale.
            for (auto& view : views)
                view->releaseGPUResources();

            lastDisplayScale = scale;
        }

        if (context != nullptr)
        {
            // The GPU context is made lazily and only with a GL context; tests that pass none get
            // no surfaces.
            if (ownGPUContext == nullptr)
                ownGPUContext = std::make_unique<KVXGPUContext>();

            ownGPUContext->displayScale = lastDisplayScale;
        }
    }

    const vQNT_dazftzSentry denormalGuard;

    renderedThisFrame = false;
    const double now = KVXSketchClock::now();

    // Once a second or more has passed since the last tick, the frame becomes a full redraw, so
    // soft-dirty layers render.
    if (now - lastTick >= 1.0)
    {
        fullRedrawThisFrame = true;
        lastTick = now;
    }

    updateViews();

    drawList.clear();

    for (auto& view : views)
    {
        if (isCulledByPane (*view))
        {
            if (scaleChanged)
                view->releaseGPUResources();

            // shownChanged is called only when the flag flips, once per transition.
            if (view->shown)
            {
                view->shown = false;
                view->shownChanged();
            }

            continue;
        }

        // Hidden layout ids skip the view without touching its shown flag.
        if (hiddenLayoutIds.count (view->meterId) != 0)
            continue;

        drawList.push_back (view);

        if (!view->shown)
        {
            view->shown = true;
            view->shownChanged();
            // A view that comes back into the list redraws everything, since its canvas may hold
            // old content.
            view->redrawAll = true;
        }
    }

    for (auto& view : drawList)
    {
        // A missing or unusable canvas is made again, but only while a GPU context exists.
        if (ownGPUContext != nullptr && (view->offscreenCanvas == nullptr || !view->offscreenCanvas->isUsable()))
            makeSurface (*view);

        // Each drawn view advances by a fixed 1/60 s, whatever time actually passed.
        view->updateFrame (1.0f / 60.0f);
    }

    framePrepared();
}

//==============================================================================
bool KVXSketchAbstract::needsRendering (QNTSketch& view) const
{
    bool layerNeeds = false;

    for (auto& layer : view.getLayers())
    {
        // Every layer's redrawCheck runs, because the loop never stops early, and a true result
        // promotes the layer to hardDirty.
        if (layer.redrawCheck && layer.redrawCheck())
            layer.dirty = QNTSketch::hardDirty;

        // A hardDirtyOnly view renders soft-dirty layers only on full-redraw frames.
        if (fullRedrawThisFrame || !view.hardDirtyOnly)
            layerNeeds = layerNeeds || layer.dirty != QNTSketch::clean;
        else
            layerNeeds = layerNeeds || layer.dirty == QNTSketch::hardDirty;
    }

    return view.redrawAll || view.compositeChanged || layerNeeds;
}

void KVXSketchAbstract::renderView (SkiaCanvasWithBackingTexture& canvas, QNTSketch& view, bool fullRedraw)
{
    // A view whose smoothed draw time reached the limit is skipped, and its average decays by
    // drawTimeSmoothing, so it is tried again once the average falls below the limit.
    if (view.drawTimeAverage >= drawTimeLimit)
    {
        view.drawTimeAverage *= QNTSketch::drawTimeSmoothing;
        return;
    }

    if (canvas.gpu)
    {
        renderViewOnGPU (canvas, view, fullRedraw);
        return;
    }

    auto* target = canvas.surface->getCanvas();
    // The state is saved and restored around the draw; drawColor with kSrc and colour 0 clears the
    // surface to transparent first.
    const int count = target->save();
    target->drawColor (0, sk::SkBlendMode::kSrc);
    const double start = KVXSketchClock::now();
    view.draw (target, fullRedraw);
    canvas.upload();
    const auto t = static_cast<float> ((KVXSketchClock::now() - start) * 1000.0);
    // The average becomes avg * k + t * (1 - k): were k 0.9, an average of 2 and a draw of 6 ms
    // give (2 - 6) * 0.9 + 6 = 2.4.
    view.drawTimeAverage = (view.drawTimeAverage - t) * QNTSketch::drawTimeSmoothing + t;
    view.redrawAll = false;
    view.compositeChanged = false;
    target->restoreToCount (count);
}

void KVXSketchAbstract::renderViewOnGPU (SkiaCanvasWithBackingTexture& canvas, QNTSketch& view, bool fullRedraw)
{
    using namespace juce::gl;

    // The frame's clear colour, scissor and blending are the editor's; only the view's own
    // framebuffer sees these settings.
    GLfloat clearColour[4] = {};
    glGetFloatv (GL_COLOR_CLEAR_VALUE, clearColour);
    const bool scissor = glIsEnabled (GL_SCISSOR_TEST) == GL_TRUE;
    GLint scissorBox[4] = {};
    glGetIntegerv (GL_SCISSOR_BOX, scissorBox);
    const bool blend = glIsEnabled (GL_BLEND) == GL_TRUE;

    const double start = KVXSketchClock::now();
    // A view that must redraw everything or recomposite takes the whole canvas as changed, not
    // just the layers' rectangle.
    const bool recomposite = view.redrawAll || view.compositeChanged;

    const Rectangle<int> whole (canvas.pixelWidth, canvas.pixelHeight);
    // Clipped to the canvas, so the scissor never reaches outside the view's framebuffer.
    auto changed = view.renderLayerTextures (canvas.deviceMatrix, fullRedraw).getIntersection (whole);

    if (recomposite)
        changed = whole;

    // Only where a layer changed is composited again and counts as changed, so the window redraws
    // no more than the raster path's upload would make it. A view whose layers came out as they
    // were keeps its framebuffer as it is.
    if (!changed.isEmpty())
    {
        // The framebuffer's rows, like the scissor's, count from the bottom.
        const Rectangle<int> stored (changed.getX(), canvas.pixelHeight - changed.getBottom(), changed.getWidth(),
                                     changed.getHeight());
        ownGPUContext->pushRenderTarget (canvas.renderTarget.get(), false);
        glEnable (GL_SCISSOR_TEST);
        glScissor (stored.getX(), stored.getY(), stored.getWidth(), stored.getHeight());
        glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
        glClear (GL_COLOR_BUFFER_BIT);
        glEnable (GL_BLEND);
        glBlendEquation (GL_FUNC_ADD);
        // Premultiplied-alpha source-over blending of the layers onto the transparent clear.
        glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        view.compositeLayerTextures (*ownGPUContext, canvas.renderTarget->position);
        glDisable (GL_SCISSOR_TEST);
        ownGPUContext->popRenderTarget();
        // The texture is marked in bottom-up rows: with pixelHeight 100, a change at y 10 of
        // height 20 ends at 30 and is stored at y 70.
        canvas.texture->markContentChanged (stored);
    }

    // The time covers layer rendering and compositing but not the state restore below.
    const auto t = static_cast<float> ((KVXSketchClock::now() - start) * 1000.0);

    // The clear colour and scissor box are put back as the editor set them.
    glClearColor (clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glScissor (scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);

    if (scissor)
        glEnable (GL_SCISSOR_TEST);

    if (!blend)
        glDisable (GL_BLEND);

    view.drawTimeAverage = (view.drawTimeAverage - t) * QNTSketch::drawTimeSmoothing + t;
    view.redrawAll = false;
    view.compositeChanged = false;
}

void KVXSketchAbstract::composite (KVXRenderTarget* target, int lowest, int highest, KVXWindowCompositor* compositor)
{
    using namespace juce::gl;

    // Without a GPU context nothing is drawn, and fullRedrawThisFrame stays set for a later frame.
    if (ownGPUContext == nullptr)
        return;

    // The saver puts the draw-framebuffer binding back when the call returns.
    const GLStateSaver savedFramebuffer ({GL_DRAW_FRAMEBUFFER_BINDING});
    std::unique_ptr<KVXRenderTarget> frameTarget;

    if (target == nullptr)
    {
        // Without a target, the framebuffer currently bound and the viewport are wrapped in a
        // temporary render target that lives until the end of the call.
        GLint viewport[4] = {};
        GLint framebuffer = 0;
        glGetIntegerv (GL_VIEWPORT, viewport);
        glGetIntegerv (GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
        frameTarget = std::make_unique<KVXRenderTarget> (
            static_cast<GLuint> (framebuffer), false,
            Point<float> (static_cast<float> (viewport[0]), static_cast<float> (viewport[1])),
            Point<float> (static_cast<float> (viewport[2]), static_cast<float> (viewport[3])));
        ownGPUContext->pushRenderTarget (frameTarget.get());
    }
    else
    {
        ownGPUContext->pushRenderTarget (target);
    }

    ownGPUContext->setWindowCompositor (compositor);

    for (auto& view : drawList)
    {
        if (hiddenLayoutIds.count (view->meterId) != 0 || view->drawingOrder < lowest || view->drawingOrder > highest)
            continue;

        const bool paneBound = view->descriptor->kind == 4;

        // Pane-bound views go only into an explicit target and all others only into the current
        // framebuffer, so a full frame takes one call of each kind.
        if (paneBound != (target != nullptr))
            continue;

        auto canvas = view->offscreenCanvas;

        if (canvas == nullptr || !canvas->isUsable())
            continue;

        if (needsRendering (*view))
        {
            // Setting renderedThisFrame makes nextFrameTime ask for another frame at once.
            renderView (*canvas, *view, fullRedrawThisFrame);
            renderedThisFrame = true;
        }

        // The raster target has the dim drawn into its pixels; the GPU one is dimmed as a whole
        // when composited, as a layer of that opacity would be.
        if (canvas->gpu)
            canvas->texture->extraAlpha = view->dimmed ? dimOpacity : 1.0f;

        // Premultiplied-alpha source-over for the view's texture on the window or target.
        glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        ownGPUContext->drawTexture (*canvas->texture);
    }

    ownGPUContext->popRenderTarget();
    ownGPUContext->setWindowCompositor (nullptr);
    // Cleared here, so later frames render only dirty layers until the tick or a restart sets it
    // again.
    fullRedrawThisFrame = false;
}

double KVXSketchAbstract::nextFrameTime() const
{
    // Whatever was drawn this frame may move on in the next one (an easing, a scrolling curve):
    // the views mark their layers only when what they show changed, so a frame that renders
    // nothing is the first one that can be left out.
    if (renderedThisFrame || valueAnimation.isRunning())
        return 0.0;

    // Tracks whether any drawn view has a soft-dirty layer, which renders only on the next tick.
    bool waitsForTick = false;

    for (const auto& view : drawList)
    {
        const auto pending = view->pendingRedraw();

        if (pending == QNTSketch::hardDirty)
            return 0.0;

        waitsForTick = waitsForTick || pending == QNTSketch::softDirty;
    }

    // With lastTick 12.0 and only soft marks left, the next frame is due at 13.0.
    return waitsForTick ? lastTick + 1.0 : std::numeric_limits<double>::infinity();
}

void KVXSketchAbstract::releaseGPUResources()
{
    // The views are released first, then the context.
    for (auto& view : views)
        view->releaseGPUResources();

    if (ownGPUContext != nullptr)
        ownGPUContext->releaseGPUResources();

    ownGPUContext.reset();
    // A scale of 0 makes the next geometry change count as a scale change, so new surfaces are
    // made.
    lastDisplayScale = 0.0f;
}

//==============================================================================
bool KVXSketchAbstract::dispatch (unsigned index, int kind, const MouseEvent& event,
                                  std::vector<QNTSketch::Request>& requests)
{
    // index must be a valid position in views; handleMouse passes only indices it found there or
    // stored earlier.
    auto& view = *views[index];
    const auto& r = view.getBounds();
    // Pane-bound views are shifted by paneOffset - paneX: with r.x 500 and paneOffset 0, dx is 8,
    // and an event at x 20 reaches the view at 12.
    const float dx = r.x + (view.descriptor->kind == 4 ? paneOffset - paneX : 0.0f);
    const auto relative = event.withNewPosition (event.position - Point<float> (dx, r.y));

    // releaseAllKeys runs before the view sees the press.
    if (kind == QNTSketch::mouseDown)
        releaseAllKeys();

    const bool taken = view.handleMouseEvent (kind, relative, requests);

    // Presses forwarded by a control that hosts part of the sketch leave the focus to the control.
    if (kind == QNTSketch::mouseDown && taken && dynamic_cast<KVXControl*> (event.originalComponent) == nullptr)
    {
        const bool doubleClick = event.getNumberOfClicks() >= 2;

        // In double-click mode a single click on another view clears the focus, a single click on
        // the focused view keeps it, and a double click takes it; otherwise every taken press
        // focuses the view.
        if (!doubleClickFocusMode.load() || doubleClick)
            focusedElement.store (static_cast<int> (index));
        else if (focusedElement.load() != static_cast<int> (index))
            focusedElement.store (-1);
    }

    return taken;
}

bool KVXSketchAbstract::handleMouse (int kind, const MouseEvent& event, std::vector<QNTSketch::Request>& requests,
                                     std::vector<Gesture>& gestures)
{
    int target = -1;
    const auto p = event.position;

    // Walking from the end finds the view drawn topmost first. Views linked to a parameter, fully
    // hidden views and pane-culled views are not hit-tested.
    for (int i = static_cast<int> (views.size()) - 1; i >= 0; --i)
    {
        auto& view = *views[static_cast<size_t> (i)];

        if (view.getLinkedParameter().isValid() || view.allLayersHidden() || isCulledByPane (view))
            continue;

        const auto& r = view.getBounds();
        const float dx = r.x + (view.descriptor->kind == 4 ? paneOffset - paneX : 0.0f);

        if (view.hitTest (p.x - dx, p.y - r.y))
        {
            target = i;
            break;
        }
    }

    bool taken = false;
    const auto previous = requests.size();

    if (target < 0)
    {
        // Nothing hit: the view hovered so far gets its exit.
        if (underMouse)
            dispatch (hoverIndex, QNTSketch::mouseExit, event, requests);

        underMouse = false;
    }
    else
    {
        const auto index = static_cast<unsigned> (target);
        const bool wasUnder = underMouse && hoverIndex == index;

        if (underMouse && hoverIndex != index)
            dispatch (hoverIndex, QNTSketch::mouseExit, event, requests);

        // An exit for a view that was not hovered is not passed on but still counts as taken.
        if (!(kind == QNTSketch::mouseExit && !wasUnder))
        {
            // Reaching a new view makes up an enter before the event itself.
            if (!wasUnder && kind != QNTSketch::mouseEnter)
                dispatch (index, QNTSketch::mouseEnter, event, requests);

            const bool viewTook = dispatch (index, kind, event, requests);
            // A press counts only when the view took it; the editor gets the others.
            taken = kind != QNTSketch::mouseDown || viewTook;
        }
        else
        {
            taken = true;
        }

        if (kind == QNTSketch::mouseExit)
        {
            underMouse = false;
        }
        else
        {
            underMouse = true;
            hoverIndex = index;
            hoverKind = kind;
        }
    }

    // Only requests appended by this event are checked, and each parameter opens at most one
    // gesture until release.
    for (auto i = previous; i < requests.size(); ++i)
    {
        const auto parameter = static_cast<unsigned> (requests[i].parameterIndex);

        if (std::find (heldParameters.begin(), heldParameters.end(), parameter) == heldParameters.end())
        {
            gestures.push_back ({parameter, true});
            heldParameters.push_back (parameter);
        }
    }

    // A release closes every held gesture, in the order they were opened, whatever view took it.
    if (kind == QNTSketch::mouseUp)
    {
        for (const auto parameter : heldParameters)
            gestures.push_back ({parameter, false});

        heldParameters.clear();
    }

    return taken;
}

//==============================================================================
bool KVXSketchAbstract::moveFocusFromElement (bool backwards)
{
    const int element = focusedElement.load();

    // Focus can move only from a valid focused element with a lookup available.
    if (element < 0 || static_cast<size_t> (element) >= views.size() || !controlLookup)
        return false;

    const auto linked = views[static_cast<size_t> (element)]->getLinkedParameter();

    if (!linked.isValid())
        return false;

    auto* control = controlLookup (linked.get());

    if (control == nullptr)
        return false;

    Component* next = control;

    // Backwards focuses the linked control itself; forwards asks that control's focus traverser
    // for the component after it.
    if (!backwards)
    {
        auto traverser = control->createKeyboardFocusTraverser();
        next = traverser != nullptr ? traverser->getNextComponent (control) : nullptr;
    }

    if (next == nullptr)
        return false;

    next->grabKeyboardFocus();
    return true;
}

bool KVXSketchAbstract::keyDown (const KeyEvent& event)
{
    // Without a focused element every key is left to the editor.
    if (!hasFocusedElement())
        return false;

    const int code = event.key.getKeyCode();

    if (code == KeyPress::tabKey)
        return moveFocusFromElement (event.key.getModifiers().isShiftDown());

    if (code == KeyPress::escapeKey)
    {
        // The walk stops at the nearest AudioProcessorEditor. If that editor takes focus and is
        // enabled it gets the focus; otherwise whatever has focus gives it away. The key counts as
        // handled either way.
        for (auto* c = event.originatingComponent; c != nullptr; c = c->getParentComponent())
        {
            if (auto* editor = dynamic_cast<AudioProcessorEditor*> (c))
            {
                if (editor->getWantsKeyboardFocus() && editor->isEnabled())
                {
                    editor->grabKeyboardFocus();
                    return true;
                }

                break;
            }
        }

        if (auto* focused = Component::getCurrentlyFocusedComponent())
            focused->giveAwayKeyboardFocus();

        return true;
    }

    if (event.key.getTextCharacter() == '`')
    {
        // The backtick focuses the linked control, and when that fails the originating component
        // lets go of focus.
        if (!moveFocusFromElement (true) && event.originatingComponent != nullptr)
            event.originatingComponent->giveAwayKeyboardFocus();

        return true;
    }

    const bool arrow =
        code == KeyPress::upKey || code == KeyPress::downKey || code == KeyPress::leftKey || code == KeyPress::rightKey;

    if (!arrow || !controlLookup)
        return false;

    const int element = focusedElement.load();

    if (element < 0 || static_cast<size_t> (element) >= views.size())
        return false;

    const auto linked = views[static_cast<size_t> (element)]->getLinkedParameter();

    if (!linked.isValid())
        return false;

    auto* control = controlLookup (linked.get());

    if (control == nullptr)
        return false;

    control->arrowKey (event);
    // The parameter is recorded under the key code, so keyUp reaches the same control even after
    // the focus moved. Each key-down of that key appends an entry.
    keyTargets[code].push_back (linked.get());
    return true;
}

bool KVXSketchAbstract::keyUp (const KeyEvent& event)
{
    const auto found = keyTargets.find (event.key.getKeyCode());

    if (found == keyTargets.end())
        return false;

    // Copied before the erase, which would otherwise destroy the vector being iterated. keyUp runs
    // once per recorded entry, and the key counts as handled even without a lookup.
    const auto parameters = found->second;
    keyTargets.erase (found);

    if (controlLookup)
        for (const auto parameter : parameters)
            if (auto* control = controlLookup (parameter))
                control->keyUp (event);

    return true;
}
void KVXSketchAbstract::setControls (const std::vector<std::shared_ptr<KVXSketchControl>>& controls)
{
    // Each view gets the full list and picks out its own.
    for (auto& view : views)
        view->setControls (controls);
}
} // namespace juce
