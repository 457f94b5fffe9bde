/*
 * Draws with the canvas on the CPU into a software JUCE image, then draws that image into a JUCE
 * Graphics context at logical size. The component keeps one image, a read-write lock on its pixels
 * and a raster surface over those pixels. It rebuilds all three when the component size, the
 * context's physical pixel scale or the image changes. The surface is released before the pixel
 * lock. paintWithSkia does the same work for a single call with a throwaway image.
 */
#include "framework/ui/skia/KVXSkiaJuceComponent.h"

#include "framework/ui/handover/ScopedCall.h"

#include <cmath>

namespace juce
{
using namespace corvane::sk;

namespace
{
// JUCE's ARGB images are premultiplied B, G, R, A in memory on little-endian machines.
sk_sp<SkSurface> surfaceOver (const Image::BitmapData& pixels)
{
    // MakeRasterDirect wraps the locked pixels without copying them, so the returned surface must
    // not outlive the BitmapData it was made from.
    return SkSurface::MakeRasterDirect (
        SkImageInfo::Make (pixels.width, pixels.height, kBGRA_8888_SkColorType, kPremul_SkAlphaType), pixels.data,
        static_cast<size_t> (pixels.lineStride));
}

void drawImage (Graphics& g, const Image& image, Rectangle<float> area)
{
    // The image is already at physical pixel size and is drawn about 1:1, so low-quality
    // resampling is enough.
    g.setImageResamplingQuality (Graphics::lowResamplingQuality);
    const Graphics::ScopedSaveState state (g);
    g.drawImage (image, area, RectanglePlacement::stretchToFit, false);
}

// Rounds up so a partial pixel is still covered: 101 logical at scale 1.5 is 151.5, which becomes
// 152 pixels.
int pixelsFor (float logicalSize, float scale) { return static_cast<int> (std::ceil (logicalSize * scale)); }
} // namespace

KVXSkiaJuceComponent::~KVXSkiaJuceComponent() { releaseImage(); }

void KVXSkiaJuceComponent::releaseImage()
{
    // The surface draws into the image's pixels: it goes first.
    surface = nullptr;
    imagePixels.reset();
    image = {};
}

void KVXSkiaJuceComponent::paintSkia (SkCanvas*) {}

void KVXSkiaJuceComponent::paint (Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const Point<int> size (getWidth(), getHeight());

    // A rebuild is needed on a resize, on a scale change such as moving to another display, or
    // when no image exists yet.
    if (size != imageComponentSize || image.isNull() || scale != imageScale)
    {
        imageComponentSize = size;
        releaseImage();

        // A zero-sized component keeps a null image and no surface, so the null check above forces
        // a rebuild on the next paint.
        if (size.x <= 0 || size.y <= 0)
        {
            imageScale = 1.0f;
            return;
        }

        // A software image, so its pixels stay where the surface points for as long as it lives.
        image = Image (Image::ARGB, pixelsFor (static_cast<float> (size.x), scale),
                       pixelsFor (static_cast<float> (size.y), scale), false, SoftwareImageType());
        imageScale = scale;
        imagePixels = std::make_unique<Image::BitmapData> (image, Image::BitmapData::readWrite);
        // The canvas is scaled once, here, so paintSkia draws in logical coordinates.
        surface = surfaceOver (*imagePixels);

        // This scale stays in the canvas's base state, because each paint restores only to a save
        // taken after it.
        if (surface != nullptr)
            surface->getCanvas()->scale (scale, scale);
    }

    if (surface == nullptr)
        return;

    auto* canvas = surface->getCanvas();
    // The save follows the base scale, so restoring undoes whatever paintSkia leaves behind but
    // keeps the scale.
    const auto saveCount = canvas->save();
    const ScopedCall restoreCanvas ([canvas, saveCount] { canvas->restoreToCount (saveCount); });

    // kSrc writes transparent over every pixel instead of blending, which clears the previous
    // frame.
    canvas->drawColor (SK_ColorTRANSPARENT, SkBlendMode::kSrc);
    paintSkia (canvas);
    // JUCE's GL renderer caches a texture per image and only uploads it again when told.
    image.getPixelData()->sendDataChangeMessage();

    // The image is drawn at its logical size, for example 152 / 1.5 ≈ 101.3, so the rounding up
    // spills at most a fraction of a logical pixel.
    drawImage (
        g, image,
        {static_cast<float> (image.getWidth()) / imageScale, static_cast<float> (image.getHeight()) / imageScale});
}

void paintWithSkia (Graphics& g, const std::function<void (SkCanvas*)>& draw, Rectangle<float> area)
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The area is rounded up before scaling: a width of 100.2 at scale 2 becomes 101, then 202
    // pixels. This image starts cleared.
    Image image (Image::ARGB, pixelsFor (std::ceil (area.getWidth()), scale),
                 pixelsFor (std::ceil (area.getHeight()), scale), true, SoftwareImageType());

    {
        // The lock and the surface live only in this block, so both are gone before the image is
        // drawn.
        const Image::BitmapData pixels (image, Image::BitmapData::readWrite);

        if (auto surface = surfaceOver (pixels))
        {
            surface->getCanvas()->scale (scale, scale);
            draw (surface->getCanvas());
        }
    }

    image.getPixelData()->sendDataChangeMessage();
    // The image is placed at the area's top-left corner, which matches the canvas origin the draw
    // function used.
    drawImage (g, image,
               {area.getX(), area.getY(), static_cast<float> (image.getWidth()) / scale,
                static_cast<float> (image.getHeight()) / scale});
}
} // namespace juce
