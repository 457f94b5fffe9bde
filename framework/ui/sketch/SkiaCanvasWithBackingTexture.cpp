#include "framework/ui/sketch/SkiaCanvasWithBackingTexture.h"

namespace juce
{
namespace sk = corvane::sk;

SkiaCanvasWithBackingTexture::SkiaCanvasWithBackingTexture (int x, int y, int width, int height, float fractionX,
                                                            float fractionY, float scale, bool makeTexture)
    : originX (x),
      originY (y),
      pixelWidth (width),
      pixelHeight (height),
      pixels (static_cast<unsigned> (width) * static_cast<unsigned> (height) * 4u, true)
{
    if (width <= 0 || height <= 0)
        return;

    const auto info = sk::SkImageInfo::Make (width, height, sk::kRGBA_8888_SkColorType, sk::kPremul_SkAlphaType);
    surface = sk::SkSurface::MakeRasterDirect (info, pixels.data(), static_cast<size_t> (width) * 4);

    if (surface != nullptr)
    {
        auto* canvas = surface->getCanvas();
        canvas->translate (fractionX, fractionY);
        canvas->scale (scale, scale);
    }

    if (makeTexture)
    {
        texture = std::make_shared<KVXTexture> (width, height);
        texture->drawPosition = {static_cast<float> (x), static_cast<float> (y)};
    }
}

void SkiaCanvasWithBackingTexture::upload()
{
    if (isUsable())
        texture->updateChanged (pixels.data(), static_cast<float> (originX), static_cast<float> (originY));
}
} // namespace juce
