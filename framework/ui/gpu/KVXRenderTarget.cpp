/*
 * Wraps a framebuffer and its colour texture. createWithFramebuffer makes both, allocateTexture
 * builds the texture again at the current size, and release deletes the framebuffer only when this
 * target made it.
 */
#include "framework/ui/gpu/KVXRenderTarget.h"

#include "framework/ui/gpu/GLStateSaver.h"

namespace juce
{
using namespace gl;

KVXRenderTarget::KVXRenderTarget (GLuint fb, bool owns, Point<float> pos, Point<float> sz)
    : position (pos), size (sz), framebuffer (fb), ownsFramebuffer (owns)
{
}

std::shared_ptr<KVXRenderTarget> KVXRenderTarget::createWithFramebuffer (Point<float> position, Point<float> size)
{
    GLuint fb = 0;
    glGenFramebuffers (1, &fb);

    auto target = std::make_shared<KVXRenderTarget> (fb, true, position, size);
    target->allocateTexture();
    return target;
}

KVXRenderTarget::~KVXRenderTarget() = default;

void KVXRenderTarget::allocateTexture()
{
    if (framebuffer == 0)
        return;

    // The saver binds the previous framebuffer again when this method returns, so attaching the
    // texture here does not disturb the caller's target.
    const GLStateSaver saver ({GL_FRAMEBUFFER_BINDING});

    if (colourTexture != nullptr)
        colourTexture->release();

    colourTexture = std::make_shared<KVXTexture> (static_cast<int> (size.x), static_cast<int> (size.y));
    colourTexture->drawPosition = position;

    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTexture->getName(), 0);
    // GL stores rendered rows bottom-up, so the texture is marked to be drawn flipped.
    colourTexture->flipVertically = true;
}

void KVXRenderTarget::release()
{
    if (ownsFramebuffer && framebuffer != 0)
    {
        glDeleteFramebuffers (1, &framebuffer);
        // With the name at 0, a later allocateTexture does nothing.
        framebuffer = 0;
    }

    if (colourTexture != nullptr)
    {
        colourTexture->release();
        colourTexture.reset();
    }
}
} // namespace juce
