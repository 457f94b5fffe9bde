#pragma once

#include "framework/ui/canvas/SkSurface.h"
#include "framework/ui/gpu/KVXTexture.h"
#include "vector/array/QNTArray.h"

#include <memory>

namespace juce
{
/** The offscreen target of one drawn view: a raster surface over aligned pixels whose contents are
    uploaded into a texture placed at the view's device position, for the quad renderer.

    Made, used and dropped on the drawing thread; the texture is a GL object of the context that
    was current when it was made.
*/
class SkiaCanvasWithBackingTexture
{
public:
    /** A surface of width x height pixels placed at origin; its canvas is translated by the
        fraction of the device position and scaled by scale. Makes a texture when makeTexture is
        set (GL context current). Throws std::bad_alloc when the pixels cannot be had.
    */
    SkiaCanvasWithBackingTexture (int originX, int originY, int width, int height, float fractionX, float fractionY,
                                  float scale, bool makeTexture);

    /** A texture, a surface with a canvas and pixels. */
    bool isUsable() const noexcept { return texture != nullptr && surface != nullptr && pixels.size() != 0; }

    /** Uploads the pixels that changed since the last upload into the texture at the origin. GL
        context current. */
    void upload();

    bool gpu = false;
    int originX = 0, originY = 0;
    float extentX = 0.0f, extentY = 0.0f;
    int pixelWidth = 0, pixelHeight = 0;
    corvane::sk::sk_sp<corvane::sk::SkSurface> surface;
    std::shared_ptr<KVXTexture> texture;
    QNTArray<char> pixels;
};
} // namespace juce
