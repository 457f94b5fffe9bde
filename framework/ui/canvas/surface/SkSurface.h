#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): raster surfaces.

#include "framework/ui/canvas/surface/SkCanvas.h"
#include "framework/ui/canvas/surface/SkImageInfo.h"

#include <memory>

namespace corvane::sk
{
/** A canvas over caller-owned premultiplied pixels. The caller keeps the pixels alive (and does
    not move them) for the surface's life; after each drawing call they hold the result in the
    surface's byte order. Drawing-thread only. */
class SkSurface final : public SkRefCnt
{
public:
    /** A surface over `pixels` with `rowBytes` bytes per row. Null for a colour type other than
        RGBA_8888 or BGRA_8888, an alpha type other than premultiplied, a size that is not positive
        or above 32767 (Cairo's limit), a row length below width × 4 or not a multiple of 4, or
        null or misaligned (not 4-byte) pixels. BGRA_8888 is Cairo's own order and costs nothing
        extra; RGBA_8888 costs two byte swaps of the area each drawing call touches. */
    static sk_sp<SkSurface> MakeRasterDirect (const SkImageInfo& info, void* pixels, size_t rowBytes);

    ~SkSurface() override;

    /** The canvas drawing into this surface; owned by the surface, never null. */
    SkCanvas* getCanvas() { return canvas.get(); }
    const SkImageInfo& imageInfo() const { return info; }
    int width() const { return info.width(); }
    int height() const { return info.height(); }

    /** Draws this surface's pixels onto `target` with their top-left corner at (x, y) in the
        target's local coordinates, through the matrix and clip, with `paint`'s alpha, blend mode
        and anti-aliasing (edges of the image rectangle) when given. */
    void draw (SkCanvas* target, SkScalar x, SkScalar y, const SkSamplingOptions& sampling, const SkPaint* paint);

private:
    friend class SkCanvas;
    SkSurface (const SkImageInfo& info, void* pixels, size_t rowBytes);

    SkImageInfo info;
    void* pixels;
    size_t rowBytes;
    _cairo_surface* cairoSurface = nullptr;
    std::unique_ptr<SkCanvas> canvas;
};
} // namespace corvane::sk
