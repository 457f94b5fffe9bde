// The window's drawing without OpenGL: the same background, display and layers painted through
// a canvas, where OpenGL 3.2 is not usable or no render thread runs.
#include "framework/editor/window/KVXAudioProcessorEditor.h"

#include "framework/editor/diagnostics/KVXDiagnostics.h"
#include "framework/ui/skia/KVXRenderNode.h"
#include "framework/ui/skia/KVXSkiaJuceComponent.h"
#include "framework/ui/sketch/SkiaCanvasWithBackingTexture.h"

#include <cmath>

namespace juce
{
using namespace corvane::sk;

namespace
{
void drawComponentLayers (Component& component, SkCanvas* canvas)
{
    for (auto* child : component.getChildren())
    {
        if (!child->isVisible() || child->getWidth() <= 0 || child->getHeight() <= 0)
            continue;

        const auto saved = canvas->save();
        const auto position = child->getPosition().toFloat();
        canvas->translate (position.x, position.y);

        if (!child->getTransform().isIdentity())
        {
            const auto t = child->getTransform();
            const SkScalar affine[6] = {t.mat00, t.mat10, t.mat01, t.mat11, t.mat02, t.mat12};
            SkMatrix matrix;
            matrix.setAffine (affine);
            canvas->concat (matrix);
        }

        canvas->clipRect (
            SkRect::MakeWH (static_cast<float> (child->getWidth()), static_cast<float> (child->getHeight())),
            SkClipOp::kIntersect, true);

        if (auto* skia = dynamic_cast<KVXSkiaComponent*> (child))
        {
            if (auto painter = skia->scaffold->painter.load())
            {
                // A layer of its own, as in the OpenGL frame: a painter's blend modes act within
                // its layer, which is then laid over what lies below at the component's alpha.
                const auto layer =
                    canvas->saveLayerAlpha (nullptr, static_cast<unsigned> (std::lround (child->getAlpha() * 255.0f)));

                try
                {
                    painter->paint (canvas);
                }
                catch (...)
                {
                    // A painter that fails leaves its layer empty, as in the OpenGL frame.
                }

                canvas->restoreToCount (layer);
            }
        }

        drawComponentLayers (*child, canvas);
        canvas->restoreToCount (saved);
    }
}
} // namespace

void KVXAudioProcessorEditor::drawInSoftware (SkCanvas* canvas)
{
    // Painters read their component's geometry from its Scaffold, which a frame fills in; without
    // a render thread this is the only frame there is.
    for (const auto& node : collectRenderNodes (*this, {}))
        node.scaffold->applyRenderNode (node);

    // The ring's painter only draws what a frame handed it; without the OpenGL frame, this is it.
    focusRingParent->applyFrameRing (focusRingParent->focusedRing.load());

    advancedLayout->paintSkia (canvas);
    mainLayout->paintSkia (canvas);
    // While a render thread runs it owns the display; without one the message thread does.
    if (glState.load() == 1 && !openGLContext.isAttached() && !modalViewer->showing.load())
        drawDisplayInSoftware (canvas, uiScale.load());

    drawComponentLayers (*root, canvas);
}

void KVXAudioProcessorEditor::softwareDisplayFrame()
{
    sketchDriver->beginFrame();

    try
    {
        sketchHost->prepareFrame (nullptr, uiScale.load());
        sketchHost->compositeFrame();
    }
    catch (...)
    {
        // The display keeps what it showed; the next frame tries again.
    }
}

void KVXAudioProcessorEditor::drawDisplayInSoftware (SkCanvas* canvas, float s)
{
    auto* sketch = sketchHost->getSketch();

    if (sketch == nullptr || s <= 0.0f)
        return;

    for (const auto& view : sketch->getDrawList())
    {
        const auto& r = view->getBounds();
        const int w = static_cast<int> (std::ceil (r.width * s));
        const int h = static_cast<int> (std::ceil (r.height * s));

        // A raster surface without a texture; the view's layers follow its pixel size.
        if (view->offscreenCanvas == nullptr || view->offscreenCanvas->texture != nullptr ||
            view->offscreenCanvas->pixelWidth != w || view->offscreenCanvas->pixelHeight != h)
        {
            view->releaseGPUResources();
            view->offscreenCanvas = std::make_shared<SkiaCanvasWithBackingTexture> (0, 0, w, h, 0.0f, 0.0f, s, false);
            view->setLayerPixelSize (w, h);
            view->redrawAll = true;
        }

        const auto& surface = view->offscreenCanvas->surface;

        if (surface == nullptr)
            continue;

        auto* target = surface->getCanvas();
        const int count = target->save();
        target->drawColor (0, SkBlendMode::kSrc);
        view->draw (target, true);
        target->restoreToCount (count);
        view->redrawAll = false;
        view->compositeChanged = false;

        const int saved = canvas->save();
        canvas->translate (r.x, r.y);
        canvas->scale (1.0f / s, 1.0f / s);
        surface->draw (canvas, 0.0f, 0.0f, SkSamplingOptions(), nullptr);
        canvas->restoreToCount (saved);
    }
}

void KVXAudioProcessorEditor::paintOverChildren (Graphics& g)
{
    // Over the children: they are Skia components, opaque to JUCE and covering the whole window,
    // so JUCE would skip the window's own paint.
    if (glState.load() != 1)
        return;

    const auto scale = uiScale.load();

    // No render thread runs the display's frame any more: this paint is its frame, and the
    // drawing time the diagnostics show is this paint's.
    const bool ownFrame = !openGLContext.isAttached();

    if (ownFrame && drawingUsage != nullptr)
        KVXDiagnostics::beginDrawingMeasurement (*drawingUsage, steadyNowNs());

    if (ownFrame)
        softwareDisplayFrame();

    paintWithSkia (
        g,
        [this, scale] (SkCanvas* canvas)
        {
            canvas->scale (scale, scale);
            drawInSoftware (canvas);
        },
        getLocalBounds().toFloat());

    if (ownFrame && drawingUsage != nullptr)
        KVXDiagnostics::endDrawingMeasurement (*drawingUsage, steadyNowNs());
}
} // namespace juce
