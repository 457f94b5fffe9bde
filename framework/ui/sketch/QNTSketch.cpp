/*
 * Implements the base meter view: each view resolves its descriptor once at construction and keeps
 * a deque of layers, each with a draw function and a dirty level. needsRendering decides which
 * layers are re-rasterised on the CPU into surfaces over their own pixel buffers. The raster path
 * (draw) then composites those surfaces through each layer's compose and blit hooks. The GPU path
 * uploads them with renderLayerTextures and afterwards draws them with compositeLayerTextures, in
 * that order. Dropping surfaces, through releaseGPUResources or a new layer pixel size, makes
 * renderLayer build them again the next time the layer renders.
 */
#include "framework/ui/sketch/QNTSketch.h"

#include "framework/ui/gpu/KVXGPUContext.h"
#include "framework/ui/sketch/SkiaCanvasWithBackingTexture.h"

#include "framework/ui/canvas/fonts/SkFontMetrics.h"
#include "framework/ui/controls/KVXSketchControl.h"
#include "framework/ui/text/fonts/KVXFont.h"
#include "product/metering/QNT0007Meters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace juce
{
namespace sk = corvane::sk;

namespace
{
/** The editor's side strip, points; views inside it never take the dark theme. */
constexpr QNTRect sideStrip{430.0f, 0.0f, 62.0f, 388.0f};

// True only when the whole rectangle lies in the strip, edges included; {440, 10, 20, 20} ends at
// x 460 ≤ 492 and y 30 ≤ 388, so it is inside, while any rectangle starting at x 420 is not.
bool insideSideStrip (const QNTRect& r)
{
    return r.x >= sideStrip.x && r.y >= sideStrip.y && r.x + r.width <= sideStrip.x + sideStrip.width &&
           r.y + r.height <= sideStrip.y + sideStrip.height;
}
} // namespace

QNTSketch::SkiaDrawLayer::SkiaDrawLayer()
{
    // The paint is handed on only when usePaint is set, so a layer without it is blitted with no
    // paint at all.
    compose = [this] (sk::SkCanvas* canvas, CanvasDrawFunction& drawFunction)
    { drawFunction (canvas, usePaint ? &paint : nullptr, sampling); };

    blit = [this] (sk::SkCanvas* canvas, sk::SkPaint* layerPaint, sk::SkSamplingOptions options)
    {
        // A layer that has not been rendered yet, or whose surface was dropped, has nothing to
        // draw.
        if (surface == nullptr)
            return;

        const int count = canvas->save();
        // The surface pixels already carry the device matrix from renderLayer, so drawing them
        // through the canvas's current transform would apply it twice; restoreToCount puts the
        // caller's matrix back.
        canvas->resetMatrix();
        surface->draw (canvas, 0.0f, 0.0f, options, layerPaint);
        canvas->restoreToCount (count);
    };
}

// Low byte non-zero makes the view interactive, high byte non-zero makes it hardDirtyOnly; 0x0100
// gives a non-interactive, hard-dirty-only view. inSideStrip reads descriptor, which is declared
// before it and so is already set.
QNTSketch::QNTSketch (int id, uint16_t flags)
    : meterId (id), interactive ((flags & 0xFF) != 0), hardDirtyOnly ((flags >> 8) != 0),
      descriptor (&QNT0007Meters::descriptor (id)), inSideStrip (insideSideStrip (descriptor->bounds))
{
}

QNTSketch::QNTSketch (const QNTMeterDescriptor& d, uint16_t flags)
    : meterId (d.index), interactive ((flags & 0xFF) != 0), hardDirtyOnly ((flags >> 8) != 0), descriptor (&d),
      inSideStrip (insideSideStrip (d.bounds))
{
}

QNTSketch::~QNTSketch() = default;

void QNTSketch::updateFrame (float) {}

// GL objects are released before the pointers are dropped; the layers keep their draw functions,
// dirty levels and pixel buffers.
void QNTSketch::releaseGPUResources()
{
    if (offscreenCanvas != nullptr)
        offscreenCanvas->release();

    offscreenCanvas.reset();

    for (auto& layer : layers)
    {
        layer.surface = nullptr;

        if (layer.texture != nullptr)
            layer.texture->release();

        layer.texture = nullptr;
    }
}

bool QNTSketch::handleMouseEvent (int kind, const MouseEvent& event, std::vector<Request>& requests)
{
    if (!interactive)
        return false;

    if (kind == mouseDown)
    {
        const auto mods = event.mods;
#if JUCE_MAC
        const bool commandDown = mods.isCommandDown();
#else
        const bool commandDown = false; // JUCE's command key is ctrl here, which makes a popup click
#endif
        // Right button or ctrl without shift, alt or command counts as a popup click and is left
        // to the host; ctrl with shift still resets.
        const bool popupClick =
            (mods.isRightButtonDown() || mods.isCtrlDown()) && !(mods.isShiftDown() || mods.isAltDown() || commandDown);

        if (popupClick)
            return false;

        // pressed pairs the press with exactly one later request of 0, so a release or exit
        // without a press sends nothing.
        requests.push_back ({resetMetersParameter, 1.0f, 0});
        pressed = true;
        return true;
    }

    if ((kind == mouseUp || kind == mouseExit) && pressed)
    {
        requests.push_back ({resetMetersParameter, 0.0f, 0});
        pressed = false;
        return true;
    }

    return false;
}

QNTChecked<unsigned> QNTSketch::getLinkedParameter() const
{
    if (descriptor->hasParameter)
        return static_cast<unsigned> (descriptor->parameter);

    return {};
}

// Checks run in priority order: redrawAll overrides both the active and the hard-dirty-only rules.
// A hardDirtyOnly view's soft-dirty layer renders only when forced: unforced it returns false,
// forced it returns true.
bool QNTSketch::needsRendering (const SkiaDrawLayer& layer, bool force) const noexcept
{
    if (!layer.draw)
        return false;

    if (redrawAll)
        return true;

    if (layer.onlyWhileActive && !active)
        return false;

    if (hardDirtyOnly && !force)
        return layer.dirty == hardDirty;

    return layer.dirty != clean;
}

void QNTSketch::renderLayer (SkiaDrawLayer& layer, const sk::SkMatrix& deviceMatrix, sk::SkColorType colourType)
{
    if (layer.surface == nullptr)
    {
        // Without a set pixel size, bounds of 62.5 x 20 give 63 x 20 pixels, that is 5040 bytes.
        const int width = layerPixelWidth > 0 ? layerPixelWidth : static_cast<int> (std::ceil (getBounds().width));
        const int height = layerPixelHeight > 0 ? layerPixelHeight : static_cast<int> (std::ceil (getBounds().height));
        const auto bytes = static_cast<unsigned> (width) * static_cast<unsigned> (height) * 4u;

        // The buffer is reallocated only when the byte count differs, so a surface remade at the
        // same size reuses it.
        if (layer.pixels.size() != bytes)
            layer.pixels = QNTArray<char> (bytes, true);

        // Layer pixels share the target's byte order, so composing them is a plain blend with no
        // converted copy.
        const auto info = sk::SkImageInfo::Make (width, height, colourType, sk::kPremul_SkAlphaType);
        layer.surface = sk::SkSurface::MakeRasterDirect (info, layer.pixels.data(), static_cast<size_t> (width) * 4);

        // The layer stays dirty, so the surface is tried again on the next render.
        if (layer.surface == nullptr)
            return;

        layer.pixelWidth = width;
        layer.pixelHeight = height;
        auto* canvas = layer.surface->getCanvas();
        canvas->resetMatrix();
        // The device matrix is applied once when the surface is made; a later matrix takes effect
        // only after the surface is dropped.
        canvas->concat (deviceMatrix);
    }

    auto* canvas = layer.surface->getCanvas();
    // kSrc replaces the old pixels with transparent ones instead of blending over them.
    canvas->drawColor (0, sk::SkBlendMode::kSrc);
    // Saving around the draw function keeps its matrix and clip changes from leaking into the next
    // render.
    const int count = canvas->save();
    layer.draw (canvas);
    canvas->restoreToCount (count);
    layer.dirty = clean;
}

Rectangle<int> QNTSketch::renderLayers (const sk::SkMatrix& deviceMatrix, sk::SkColorType colourType, bool force,
                                        bool upload)
{
    Rectangle<int> changed;

    for (auto& layer : layers)
    {
        if (!needsRendering (layer, force))
            continue;

        renderLayer (layer, deviceMatrix, colourType);

        if (!upload || layer.surface == nullptr)
            continue;

        if (layer.texture == nullptr)
            layer.texture = std::make_shared<KVXTexture> (layer.pixelWidth, layer.pixelHeight);

        // Comparing content stamps tells whether the upload actually changed texels; a layer whose
        // pixels came out the same adds nothing to the result.
        const auto stamp = layer.texture->getContentStamp();
        layer.texture->updateChanged (layer.pixels.data(), 0.0f, 0.0f);
        if (layer.texture->getContentStamp() != stamp)
            changed =
                changed.isEmpty() ? layer.texture->getLastChange() : changed.getUnion (layer.texture->getLastChange());
    }

    return changed;
}

void QNTSketch::draw (sk::SkCanvas* canvas, bool force)
{
    // With no canvas, only the draw functions run, so state advances and dirty flags clear without
    // any pixels.
    if (canvas == nullptr)
    {
        for (auto& layer : layers)
        {
            if (needsRendering (layer, force))
            {
                layer.draw (nullptr);
                layer.dirty = clean;
            }
        }

        return;
    }

    // Layers are rendered with the target canvas's own matrix and colour type, so their pixels
    // line up with it.
    renderLayers (canvas->getLocalToDeviceAs3x3(), canvas->imageInfo().colorType(), force, false);

    const int count = canvas->save();

    if (dimmed)
        canvas->saveLayerAlpha (nullptr, sk::SkColor4f{0.0f, 0.0f, 0.0f, 0.4f}.toSkColor() >> 24);

    for (auto& layer : layers)
    {
        if (layer.surface == nullptr || layer.hidden || (layer.onlyWhileActive && !active))
            continue;

        layer.compose (canvas, layer.blit);
    }

    canvas->restoreToCount (count);
}

Rectangle<int> QNTSketch::renderLayerTextures (const sk::SkMatrix& deviceMatrix, bool force)
{
    // The texture upload wants R, G, B, A bytes.
    return renderLayers (deviceMatrix, sk::kRGBA_8888_SkColorType, force, true);
}

void QNTSketch::compositeLayerTextures (KVXGPUContext& gpu, Point<float> origin)
{
    for (auto& layer : layers)
    {
        if (layer.surface == nullptr || layer.texture == nullptr || layer.hidden || (layer.onlyWhileActive && !active))
            continue;

        // The raster path's compose hook draws through a canvas; here the layer's paint only
        // lends its opacity, the one thing it can change about a 1:1 copy of the layer.
        layer.texture->drawPosition = origin;
        // A paint alpha of 128 gives an extra alpha of about 0.502.
        layer.texture->extraAlpha = layer.usePaint ? static_cast<float> (layer.paint.getAlpha()) / 255.0f : 1.0f;
        gpu.drawTexture (*layer.texture);
    }
}

void QNTSketch::setDimmed (bool shouldBeDimmed)
{
    ownDim = shouldBeDimmed;
    // The combined dim is the OR of both flags; turning the own dim on while the external dim is
    // already on changes nothing and recomposites nothing.
    const bool now = ownDim || externalDim;

    if (now != dimmed)
        compositeChanged = true;

    dimmed = now;
}

void QNTSketch::setExternalDim (bool shouldBeDimmed)
{
    externalDim = shouldBeDimmed;
    const bool now = ownDim || externalDim;

    if (now != dimmed)
        compositeChanged = true;

    dimmed = now;
}

bool QNTSketch::hitTest (float x, float y) const
{
    const auto& r = getBounds();

    // A view with no width or height is never hit; otherwise, with a width of 62, x = 62 still
    // hits.
    if (r.width <= 0.0f || r.height <= 0.0f)
        return false;

    return x >= 0.0f && x <= r.width && y >= 0.0f && y <= r.height;
}

void QNTSketch::setLayersHidden (bool shouldBeHidden)
{
    for (auto& layer : layers)
        layer.hidden = shouldBeHidden;

    // redrawAll makes every layer with a draw function render, whatever its dirty level or the
    // active state.
    redrawAll = true;
}

void QNTSketch::setLayerFunction (unsigned index, std::function<void (sk::SkCanvas*)> drawFunction)
{
    // A deque keeps existing layers in place as it grows, which the layer hooks capturing their
    // own layer rely on.
    while (layers.size() < index + 1)
        layers.emplace_back();

    auto& layer = layers[index];
    layer.dirty = hardDirty;
    layer.onlyWhileActive = descriptor->flagA;
    // The swap moves the new function in; the old one ends up in the parameter and is destroyed
    // with it.
    std::swap (layer.draw, drawFunction);
}

int QNTSketch::pendingRedraw() const
{
    if (redrawAll || compositeChanged)
        return hardDirty;

    int pending = clean;

    for (const auto& layer : layers)
    {
        // The first layer that would render unforced returns at once, so the redraw checks of
        // later layers do not run.
        if ((layer.redrawCheck && layer.redrawCheck()) || needsRendering (layer, false))
            return hardDirty;

        // A layer that renders only when forced makes the result soft dirty unless a later layer
        // is hard.
        if (needsRendering (layer, true))
            pending = softDirty;
    }

    return pending;
}

void QNTSketch::markDirty (unsigned index, int level)
{
    // std::max never lowers a level: marking hard and then soft leaves the layer hard.
    if (index < layers.size())
        layers[index].dirty = std::max (layers[index].dirty, level);
}

void QNTSketch::setLayerPixelSize (int width, int height) noexcept
{
    // An unchanged size keeps the surfaces, so setting it every frame costs nothing.
    if (width == layerPixelWidth && height == layerPixelHeight)
        return;

    layerPixelWidth = width;
    layerPixelHeight = height;

    // Surfaces of the old size would be composited misplaced. Textures exist only where a GL
    // context is current (the drawing thread makes the new size).
    for (auto& layer : layers)
    {
        layer.surface = nullptr;

        if (layer.texture != nullptr)
            layer.texture->release();

        layer.texture = nullptr;
    }
}

bool QNTSketch::allLayersHidden() const noexcept
{
    for (const auto& layer : layers)
        if (!layer.hidden)
            return false;

    // An empty layer list counts as not hidden, so views without layers stay in mouse routing.
    return !layers.empty();
}

std::pair<float, float> QNTSketch::drawMeterText (sk::SkCanvas* canvas, const char* text, sk::SkColor colour,
                                                  int alignment, sk::SkPoint topLeft, sk::SkPoint bottomRight,
                                                  float size)
{
    const KVXFont font (4, colour, alignment, 0xFF111111, 0, size);
    const auto length = std::strlen (text);
    const float width = font.font.measureText (text, length, sk::SkTextEncoding::kUTF8);
    sk::SkFontMetrics metrics;
    font.font.getMetrics (&metrics);
    const float capHeight = metrics.fCapHeight;

    float x = topLeft.fX + (bottomRight.fX - topLeft.fX) / 2.0f - width / 2.0f;

    // Centred by default; alignment 0 starts at the left edge, 2 ends at the right edge.
    if (alignment == 0)
        x = topLeft.fX;
    else if (alignment == 2)
        x = bottomRight.fX - width;

    // The baseline lies half a cap height below the middle; top 0, bottom 20 and a cap height of 7
    // give 13.5.
    const float y = topLeft.fY + (bottomRight.fY - topLeft.fY) / 2.0f + capHeight / 2.0f;

    // A null canvas only measures, which lets callers lay out text before drawing it.
    if (canvas != nullptr)
    {
        sk::SkPaint paint;
        paint.setAntiAlias (true);
        paint.setColor (colour);
        canvas->drawString (text, x, y, font.font, paint);
    }

    return {width, capHeight};
}
void QNTSketch::setControls (const std::vector<std::shared_ptr<KVXSketchControl>>& all)
{
    // Clearing first means a view without a linked parameter ends up with no controls.
    controls.clear();

    if (!descriptor->hasParameter)
        return;

    for (const auto& control : all)
        if (control != nullptr && static_cast<int32_t> (control->getIndex()) == descriptor->parameter)
            controls.push_back (control);
}

bool QNTSketch::ownsControl (const Component* component) const noexcept
{
    // Matches by pointer identity; null is never owned.
    return component != nullptr &&
           std::any_of (controls.begin(), controls.end(), [component] (const auto& c) { return c.get() == component; });
}
} // namespace juce
