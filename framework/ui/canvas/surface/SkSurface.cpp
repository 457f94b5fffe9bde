/*
 * Wraps caller-owned pixels in a Cairo ARGB32 image surface with one canvas drawing into it.
 * MakeRasterDirect checks format, size, alignment and row length first, and returns null if Cairo
 * still reports an error.
 */
#include "framework/ui/canvas/surface/SkSurface.h"

#include <cairo.h>

#include <climits>

namespace corvane::sk
{
namespace
{
// Cairo's largest image side.
constexpr int kMaxSide = 32767;
} // namespace

sk_sp<SkSurface> SkSurface::MakeRasterDirect (const SkImageInfo& info, void* pixels, size_t rowBytes)
{
    const bool knownFormat = info.colorType() == kRGBA_8888_SkColorType || info.colorType() == kBGRA_8888_SkColorType;
    // Cairo takes the stride as an int. Example: width 100 needs rowBytes of at least 400, and a
    // multiple of 4.
    if (!knownFormat || info.alphaType() != kPremul_SkAlphaType || info.width() <= 0 || info.height() <= 0 ||
        info.width() > kMaxSide || info.height() > kMaxSide || pixels == nullptr ||
        reinterpret_cast<uintptr_t> (pixels) % 4 != 0 || rowBytes < info.minRowBytes() || rowBytes % 4 != 0 ||
        rowBytes > static_cast<size_t> (INT_MAX))
        return nullptr;
    sk_sp<SkSurface> surface (new SkSurface (info, pixels, rowBytes));
    // On this path the sk_sp drops the surface, whose destructor frees the failed Cairo surface.
    if (cairo_surface_status (surface->cairoSurface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return surface;
}

SkSurface::SkSurface (const SkImageInfo& imageInfo, void* pixelData, size_t bytesPerRow)
    : info (imageInfo), pixels (pixelData), rowBytes (bytesPerRow),
      cairoSurface (cairo_image_surface_create_for_data (static_cast<unsigned char*> (pixelData), CAIRO_FORMAT_ARGB32,
                                                         imageInfo.width(), imageInfo.height(),
                                                         static_cast<int> (bytesPerRow)))
{
    // The flag tells the canvas the pixels are in RGBA byte order.
    canvas.reset (new SkCanvas (cairoSurface, info.width(), info.height(), info.colorType() == kRGBA_8888_SkColorType));
}

SkSurface::~SkSurface()
{
    // The body runs before members are destroyed, so the canvas must be released before the Cairo
    // surface it draws into.
    canvas.reset();
    cairo_surface_destroy (cairoSurface);
}

void SkSurface::draw (SkCanvas* target, SkScalar x, SkScalar y, const SkSamplingOptions& sampling, const SkPaint* paint)
{
    if (target != nullptr)
        target->drawSurface (*this, x, y, sampling, paint);
}
} // namespace corvane::sk
