// The drawing-thread half of KVXSkiaComponent::Scaffold: applying the frame's snapshot, updating
// the raster layers and compositing them.

#include "framework/ui/skia/KVXSkiaComponent.h"

#include <cmath>

namespace juce
{
using namespace gl;
using namespace corvane::sk;

void KVXSkiaComponent::Scaffold::applyRenderNode (const KVXRenderNode& node)
{
    // A changed child list is found by count first and then by Scaffold identity in order, so
    // reordering the same children also counts.
    bool childrenChanged = node.children.size() != children.size();

    for (size_t i = 0; !childrenChanged && i < children.size(); ++i)
        childrenChanged = node.children[i].scaffold != children[i].scaffold;

    if (childrenChanged)
        needsComposite = true;

    opacity = node.opacity;
    visible = node.visible;
    focusState = node.focusState;
    bounds = node.bounds;
    editorPosition = node.editorPosition;
    clipArea = node.clipArea;
    // Copying the nodes shares the children's Scaffolds, so this Scaffold keeps them alive until
    // the next snapshot replaces the list.
    children = node.children;

    for (const auto& child : children)
        child.scaffold->applyRenderNode (child);
}

void KVXSkiaComponent::Scaffold::updateTree (KVXGPUContext* context)
{
    if (context == nullptr)
        return;

    updateLayer (*context);

    for (const auto& child : children)
        child.scaffold->updateTree (context);
}

void KVXSkiaComponent::Scaffold::updateLayer (KVXGPUContext& context)
{
    auto layerTexture = texture.lock();
    auto target = renderTarget.lock();

    // Device pixels per logical pixel: for example, a display scale of 2 and a UI scale of 1.25
    // give 2.5.
    const auto scale = context.displayScale * context.uiScale;
    const Point<int> size (bounds.getWidth(), bounds.getHeight());
    bool reallocated = false;

    // A missing texture, a new size or a new scale each mean a new layer, and `dirty` is raised so
    // the painter fills it.
    if (layerTexture == nullptr || size != layerSize || scale != layerScale)
    {
        needsComposite = true;
        layerSize = size;
        layerScale = scale;
        dirty.exchange (true);

        // An empty component keeps no surface or GPU objects; with the texture reset, each later
        // frame returns here until the size is positive again.
        if (size.x <= 0 || size.y <= 0)
        {
            surface = nullptr;

            if (layerTexture != nullptr)
                layerTexture->requestRelease();

            if (target != nullptr)
                target->requestRelease();

            texture.reset();
            renderTarget.reset();
            return;
        }

        const auto width = KVXTexture::layerPixels (size.x, scale);
        const auto height = KVXTexture::layerPixels (size.y, scale);

        auto newTexture = std::make_shared<KVXTexture> (width, height);

        if (layerTexture != nullptr)
            layerTexture->requestRelease();

        layerTexture = newTexture;
        texture = newTexture;
        context.registerResource (newTexture);

        // An existing render target is resized to the new pixel size rather than replaced.
        if (target != nullptr)
        {
            target->size = {static_cast<float> (width), static_cast<float> (height)};
            target->allocateTexture();
        }

        surface = nullptr; // it draws into the old pixels
        // Four bytes per RGBA pixel with a row stride of width times 4; for example, 250 by 100
        // pixels take 100000 bytes.
        pixels.allocateArray (static_cast<unsigned int> (width) * static_cast<unsigned int> (height) * 4u);
        surface =
            SkSurface::MakeRasterDirect (SkImageInfo::Make (width, height, kRGBA_8888_SkColorType, kPremul_SkAlphaType),
                                         pixels.data(), static_cast<size_t> (width) * 4u);

        // Later frames find the texture at the same size and scale and stop at the surface check,
        // so the layer stays unpainted until the size or scale changes.
        if (surface == nullptr || surface->getCanvas() == nullptr)
            return;

        reallocated = true;
    }

    // The render target is decided for a fresh layer that has no target, and again on any change
    // of opacity.
    if ((reallocated && target == nullptr) || opacity != layerOpacity)
    {
        needsComposite = true;
        layerOpacity = opacity;

        // A translucent or `ownLayer` subtree is drawn into its own target so its opacity applies
        // once to the whole group; at full opacity without `ownLayer` the target is dropped.
        if ((opacity < 1.0f || ownLayer) && target == nullptr)
        {
            target = KVXRenderTarget::createWithFramebuffer (
                layerTexture->drawPosition,
                {static_cast<float> (layerTexture->getWidth()), static_cast<float> (layerTexture->getHeight())});
            renderTarget = target;
            context.registerResource (target);
        }
        else if (opacity >= 1.0f && !ownLayer && target != nullptr)
        {
            target->requestRelease();
            renderTarget.reset();
            target = nullptr;
        }
    }

    if (surface == nullptr)
        return;

    auto* canvas = surface->getCanvas();
    // Taking `dirty` with an exchange means a flag raised by the message thread after this point
    // survives to the next frame.
    const bool wasDirty = dirty.exchange (false);
    // An invalid `lastClip` on the first frame counts as a changed clip.
    const bool clipChanged = !lastClip.isValid() || lastClip.get() != clipArea;
    lastClip = clipArea;

    // `editorPosition` already includes the UI scale, so only the display scale is applied: 10.3
    // logical at a display scale of 2 is 20.6 device pixels.
    const auto position = editorPosition * context.displayScale;

    if (!devicePosition.isValid() || devicePosition.get() != position)
    {
        devicePosition = position;

        if (wasDirty || clipChanged)
        {
            paintLayer (layerTexture.get(), target.get(), canvas, reallocated);
        }
        else
        {
            // Only moved: shift the texture now and paint at the exact sub-pixel place once it rests.
            needsComposite = true;
            // Suppose the last paint had offset 0.3 and the new position is 20.6. The texture goes
            // to 20.3, so content painted 0.3 in lands at 20.6, but it sits off the pixel grid
            // until the repaint.
            const auto shifted = position - paintOffset.get();
            layerTexture->drawPosition = shifted;

            if (target != nullptr)
            {
                target->position = shifted;

                if (const auto& colourTexture = target->getColourTexture())
                    colourTexture->drawPosition = shifted;
            }

            // The countdown is set to 1 here and rises by one per still frame; the repaint comes
            // at 3, so on the second frame without further movement. A new move sets it back to 1.
            moveRepaintCountdown = 1;
        }
    }
    else if (wasDirty || clipChanged)
    {
        paintLayer (layerTexture.get(), target.get(), canvas, reallocated);
    }
    else if (moveRepaintCountdown > 0)
    {
        if (moveRepaintCountdown < 3)
            ++moveRepaintCountdown;

        if (moveRepaintCountdown >= 3)
            paintLayer (layerTexture.get(), target.get(), canvas, reallocated);
    }

    // Group opacity is applied when the target's texture is composited, not in the layer's pixels;
    // setting it every frame lets a new target pick it up.
    if (target != nullptr)
        if (const auto& colourTexture = target->getColourTexture())
            colourTexture->extraAlpha = layerOpacity;
}

void KVXSkiaComponent::Scaffold::paintLayer (KVXTexture* layerTexture, KVXRenderTarget* target, SkCanvas* canvas,
                                             bool reallocated)
{
    needsComposite = true;

    const auto position = devicePosition.get();
    // Splits the device position into whole pixels and a fraction: 20.6 gives 20 and 0.6. Because
    // trunc rounds toward zero, -3.4 gives -3 and -0.4.
    const Point<float> whole (std::trunc (position.x), std::trunc (position.y));
    const auto fraction = position - whole;

    bool resetTransform = false;

    // The canvas matrix persists between paints and is rebuilt only for a new surface or a new
    // fraction.
    if (!paintOffset.isValid() || paintOffset.get() != fraction)
    {
        paintOffset = fraction;
        resetTransform = true;
    }

    if (reallocated || resetTransform)
    {
        canvas->resetMatrix();
        canvas->translate (fraction.x, fraction.y);
        canvas->scale (layerScale, layerScale);
    }

    // A paint ends any pending repaint after a move.
    moveRepaintCountdown = 0;

    const auto saveCount = canvas->save();
    // The kSrc blend replaces every pixel with transparent instead of blending over the last
    // paint; the antialiased clip that follows is in logical coordinates, after the scale.
    canvas->drawColor (SK_ColorTRANSPARENT, SkBlendMode::kSrc);
    const auto clip = lastClip.get();
    canvas->clipRect (SkRect::MakeXYWH (clip.getX(), clip.getY(), clip.getWidth(), clip.getHeight()),
                      SkClipOp::kIntersect, true);

    try
    {
        if (const auto currentPainter = painter.load())
            currentPainter->paint (canvas);

        // Restoring pops the clip, so the next paint starts from the bare matrix.
        canvas->restoreToCount (saveCount);
    }
    catch (...)
    {
        // Nothing above us on JUCE's GL thread catches: an escaping exception would end the host.
        // What the painter drew before it threw is wiped; the rest of the frame goes on.
        canvas->restoreToCount (saveCount);
        canvas->drawColor (SK_ColorTRANSPARENT, SkBlendMode::kSrc);
    }

    // The whole layer is uploaded and placed at the integer position, because the fraction is
    // already in the pixels.
    layerTexture->update (pixels.data(), whole.x, whole.y);

    if (target != nullptr)
    {
        target->position = whole;

        if (const auto& colourTexture = target->getColourTexture())
            colourTexture->drawPosition = whole;
    }
}

bool KVXSkiaComponent::Scaffold::needsRedraw() const
{
    // Depth first; this returns at the first Scaffold in the subtree that needs compositing.
    if (needsComposite)
        return true;

    for (const auto& child : children)
        if (child.scaffold->needsRedraw())
            return true;

    return false;
}

void KVXSkiaComponent::Scaffold::compositeTree (KVXGPUContext& context)
{
    const auto layerTexture = texture.lock();

    if (const auto target = renderTarget.lock())
    {
        // A subtree with its own target is rendered into it again only when something in it
        // changed; otherwise the target's last texture is drawn as it is.
        if (needsRedraw())
        {
            context.pushRenderTarget (target.get());
            glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
            glClear (GL_COLOR_BUFFER_BIT);

            if (layerTexture != nullptr)
                context.drawTexture (*layerTexture);

            // Cleared before the children composite and clear their own flags, so the next frame's
            // `needsRedraw` sees an idle subtree.
            needsComposite = false;

            for (const auto& child : children)
                child.scaffold->compositeTree (context);

            context.popRenderTarget();
        }

        // Drawn every frame into the enclosing target, with the `extraAlpha` set by `updateLayer`
        // giving the group its opacity.
        if (const auto& colourTexture = target->getColourTexture())
            context.drawTexture (*colourTexture);

        return;
    }

    if (layerTexture != nullptr)
        context.drawTexture (*layerTexture);

    needsComposite = false;

    for (const auto& child : children)
        child.scaffold->compositeTree (context);
}
} // namespace juce
