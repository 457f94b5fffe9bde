/*
 * Builds one view's offscreen target: a GPU target gets a framebuffer whose colour texture is the
 * composite source. A raster target wraps its own pixel buffer in a direct surface whose canvas
 * carries the device transform, with a texture that upload fills from the changed pixels. isUsable
 * tells whether the pieces for the chosen kind exist.
 */
#include "framework/ui/sketch/SkiaCanvasWithBackingTexture.h"

namespace juce
{
namespace sk = corvane::sk;

// Pixels are allocated only for a raster target of positive size; 62 x 20 gives 4960 bytes. The
// device matrix scales first, then translates: with scale 2 and fraction 0.5, point 10 maps to
// 20.5.
SkiaCanvasWithBackingTexture::SkiaCanvasWithBackingTexture (int x, int y, int width, int height, float fractionX,
                                                            float fractionY, float scale, bool makeTexture,
                                                            bool gpuTarget)
    : gpu (gpuTarget), originX (x), originY (y), pixelWidth (width), pixelHeight (height),
      deviceMatrix (
          sk::SkMatrix::Concat (sk::SkMatrix::Translate (fractionX, fractionY), sk::SkMatrix::Scale (scale, scale))),
      pixels (gpuTarget || width <= 0 || height <= 0
                  ? 0u
                  : static_cast<unsigned> (width) * static_cast<unsigned> (height) * 4u,
              true)
{
    // A zero or negative size leaves every object empty, so isUsable is false.
    if (width <= 0 || height <= 0)
        return;

    if (gpu)
    {
        if (makeTexture)
        {
            renderTarget =
                KVXRenderTarget::createWithFramebuffer ({static_cast<float> (x), static_cast<float> (y)},
                                                        {static_cast<float> (width), static_cast<float> (height)});
            texture = renderTarget->getColourTexture();
        }

        return;
    }

    const auto info = sk::SkImageInfo::Make (width, height, sk::kRGBA_8888_SkColorType, sk::kPremul_SkAlphaType);
    surface = sk::SkSurface::MakeRasterDirect (info, pixels.data(), static_cast<size_t> (width) * 4);

    if (surface != nullptr)
    {
        auto* canvas = surface->getCanvas();
        // The canvas gets the same translate-then-scale as deviceMatrix.
        canvas->translate (fractionX, fractionY);
        canvas->scale (scale, scale);
    }

    if (makeTexture)
    {
        texture = std::make_shared<KVXTexture> (width, height);
        texture->drawPosition = {static_cast<float> (x), static_cast<float> (y)};
    }
}

bool SkiaCanvasWithBackingTexture::isUsable() const noexcept
{
    if (gpu)
        return renderTarget != nullptr && renderTarget->getFramebuffer() != 0 && texture != nullptr &&
               texture->getName() != 0;

    return texture != nullptr && surface != nullptr && pixels.size() != 0;
}

void SkiaCanvasWithBackingTexture::upload()
{
    // GPU targets have no pixels to upload, and an unusable raster target uploads nothing.
    if (!gpu && isUsable())
        texture->updateChanged (pixels.data(), static_cast<float> (originX), static_cast<float> (originY));
}

void SkiaCanvasWithBackingTexture::release()
{
    // The texture is released directly only when there is no render target.
    if (renderTarget != nullptr)
        renderTarget->release();
    else if (texture != nullptr)
        texture->release();
}
} // namespace juce
