#pragma once

#include "framework/ui/gpu/KVXTexture.h"

#include <memory>

namespace juce
{
/** A GL framebuffer with a colour texture, to draw into and to composite from.

    Either owns a framebuffer made for it (a layer's target) or stands for one owned elsewhere (the
    window's framebuffer 0 for a frame). Drawing thread, GL context current; the colour texture
    belongs to the target alone.
*/
class KVXRenderTarget : public KVXGPUReleasable
{
public:
    /** A target over `framebuffer`, at `position` in the coordinates of the target it is composited
        into, `size` pixels large. No GL call.
    */
    KVXRenderTarget (GLuint framebuffer, bool ownsFramebuffer, Point<float> position, Point<float> size);

    /** A target with a new framebuffer of its own and its colour texture allocated. */
    static std::shared_ptr<KVXRenderTarget> createWithFramebuffer (Point<float> position, Point<float> size);

    /** Drops the colour texture reference; no GL call. */
    ~KVXRenderTarget() override;

    /** Replaces the colour texture by a new one of `size` (truncated) placed at `position` and
        attaches it; nothing for framebuffer 0. Saves and restores the framebuffer binding.
    */
    void allocateTexture();

    /** Deletes an owned framebuffer and releases the colour texture; a framebuffer owned elsewhere
        is kept.
    */
    void release() override;

    /** The GL framebuffer name; 0 for the default framebuffer or once released. */
    GLuint getFramebuffer() const noexcept { return framebuffer; }

    /** True when the framebuffer was made for this target. */
    bool ownsItsFramebuffer() const noexcept { return ownsFramebuffer; }

    /** The colour texture, empty before `allocateTexture` and after `release`. */
    const std::shared_ptr<KVXTexture>& getColourTexture() const noexcept { return colourTexture; }

    /** Top-left corner in the coordinates of the target this one is composited into. */
    Point<float> position;

    /** Width and height in pixels. */
    Point<float> size;

private:
    GLuint framebuffer = 0;
    bool ownsFramebuffer = false;
    std::shared_ptr<KVXTexture> colourTexture;
};
} // namespace juce
