#pragma once

#include "framework/ui/gpu/KVXGPUReleasable.h"

#include <juce_opengl/juce_opengl.h>

#include <cmath>

namespace juce
{
/** An RGBA8 GL texture with the placement the quad renderer draws it with.

    Made, updated and released on the drawing thread with the GL context current; each of these
    saves and restores the GL_TEXTURE_2D binding it disturbs. The placement fields belong to the
    drawing thread too.
*/
class KVXTexture : public KVXGPUReleasable
{
public:
    /** A texture of width × height pixels with undefined contents, clamped, linearly filtered. */
    KVXTexture (int width, int height);

    /** Pixels a layer needs along one side: ceil(size × scale + 1), one more than the scaled
        component, as room for its sub-pixel offset. Any thread.
    */
    static int layerPixels (int logicalSize, float scale) noexcept
    {
        return static_cast<int> (std::ceil (static_cast<float> (logicalSize) * scale + 1.0f));
    }

    /** Uploads a whole block of width × height premultiplied RGBA pixels, rows top-down, and sets
        the draw position (target pixels, top-down).
    */
    void update (const void* pixels, float x, float y);

    /** Deletes the GL texture once. */
    void release () override;

    /** The GL name; 0 once released. */
    GLuint getName () const noexcept { return name; }

    /** Storage size in pixels. */
    int getWidth () const noexcept { return width; }
    int getHeight () const noexcept { return height; }

    /** Where drawing starts inside the texture, in texels. */
    Point<float> sourceOffset;

    /** Size of the drawn quad, in target pixels; the storage size at first. */
    Point<float> drawSize;

    /** Top-left corner of the drawn quad, in target pixels (top-down). */
    Point<float> drawPosition;

    /** Set for textures whose rows are stored bottom-up (a render target's colour texture). */
    bool flipVertically = false;

    /** Factor the premultiplied colour, alpha included, is multiplied by when drawn. */
    float extraAlpha = 1.0f;

private:
    GLuint name = 0;
    int width = 0, height = 0;
};
} // namespace juce
