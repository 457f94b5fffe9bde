#pragma once

#include "framework/ui/gpu/KVXGPUReleasable.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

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

    /** Like `update`, but uploads only the rectangle that holds every pixel differing from the last
        block given to this call (all of it the first time), and nothing when none differs: the
        content stamp then stays as it was. Keeps a copy of the block to compare with.
    */
    void updateChanged (const void* pixels, float x, float y);

    /** Notes that the pixels changed (an upload, or drawing into the target that owns it), so
        whoever kept a picture made from the old ones redraws it. Drawing thread.
    */
    void markContentChanged() noexcept { markChanged ({width, height}); }

    /** Notes that only these texels changed (storage rows, as uploaded or as GL stores a
        framebuffer's rows). Drawing thread.
    */
    void markContentChanged (Rectangle<int> texels) noexcept { markChanged (texels); }

    /** A stamp unique to these pixels: no other texture, and no other content of this one, has
        the same. Drawing thread.
    */
    uint64_t getContentStamp() const noexcept { return contentStamp; }

    /** The stamp before the latest change, and the texels that change touched: a picture made from
        the texture when it had the previous stamp differs from one made now only there.
    */
    uint64_t getPreviousStamp() const noexcept { return previousStamp; }
    Rectangle<int> getLastChange() const noexcept { return lastChange; }

    /** A new stamp, never handed out before. Any thread. */
    static uint64_t nextContentStamp() noexcept;

    /** Samples texel centres unfiltered (true) or bilinearly (false); changes the GL state only when
        it differs. The texture must be bound to the active unit. Drawing thread.
    */
    void setNearestSampling (bool nearest) const;

    /** Deletes the GL texture once. */
    void release() override;

    /** The GL name; 0 once released. */
    GLuint getName() const noexcept { return name; }

    /** Storage size in pixels. */
    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }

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
    void markChanged (Rectangle<int> texels) noexcept;

    GLuint name = 0;
    int width = 0, height = 0;
    uint64_t contentStamp = 0, previousStamp = 0;
    Rectangle<int> lastChange;
    std::vector<uint8_t> lastBlock;
    mutable bool sampledNearest = false;
};
} // namespace juce
