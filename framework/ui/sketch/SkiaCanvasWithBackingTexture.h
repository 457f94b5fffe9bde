#pragma once

#include "framework/ui/canvas/geometry/SkMatrix.h"
#include "framework/ui/canvas/surface/SkSurface.h"
#include "framework/ui/gpu/KVXRenderTarget.h"
#include "framework/ui/gpu/KVXTexture.h"
#include "vector/array/QNTArray.h"

#include <memory>

namespace juce
{
/** The offscreen target of one drawn view, placed at the view's device position, in one of two
    kinds. Raster: a surface over aligned pixels that the view's layers are composited into on the
    CPU, whose changed pixels are then uploaded into a texture. GPU: a framebuffer with a colour
    texture that the layers' own textures are composited into by GL; there are no view pixels.

    Made, used and released on the drawing thread; the GL objects belong to the context that was
    current when it was made.
*/
class SkiaCanvasWithBackingTexture
{
public:
    /** A target of width x height pixels placed at origin; drawing is translated by the fraction
        of the device position and scaled by scale (`deviceMatrix`). Makes its GL objects when
        makeTexture is set (GL context current); a raster target without them still draws. Throws
        std::bad_alloc when the raster pixels cannot be had.
    */
    SkiaCanvasWithBackingTexture (int originX, int originY, int width, int height, float fractionX, float fractionY,
                                  float scale, bool makeTexture, bool gpu = false);

    /** Raster: a texture, a surface with a canvas and pixels. GPU: a framebuffer with its texture. */
    bool isUsable() const noexcept;

    /** Uploads the pixels that changed since the last upload into the texture at the origin (raster
        only). GL context current. */
    void upload();

    /** Deletes the GL objects (framebuffer and texture); drawing thread, GL context current. */
    void release();

    bool gpu = false;
    int originX = 0, originY = 0;
    float extentX = 0.0f, extentY = 0.0f;
    int pixelWidth = 0, pixelHeight = 0;
    /** From view points to the target's pixels. */
    corvane::sk::SkMatrix deviceMatrix;
    corvane::sk::sk_sp<corvane::sk::SkSurface> surface;
    /** What the view is composited from: the uploaded texture, or the render target's colour. */
    std::shared_ptr<KVXTexture> texture;
    /** The framebuffer the layers are composited into (GPU only). */
    std::shared_ptr<KVXRenderTarget> renderTarget;
    QNTArray<char> pixels;
};
} // namespace juce
