#include "framework/ui/gpu/KVXTexture.h"

#include "framework/ui/gpu/GLStateSaver.h"

namespace juce
{
using namespace gl;

KVXTexture::KVXTexture (int w, int h)
    : drawSize (static_cast<float> (w), static_cast<float> (h)), width (w), height (h)
{
    const GLStateSaver saver ({GL_TEXTURE_BINDING_2D});

    glGenTextures (1, &name);
    glBindTexture (GL_TEXTURE_2D, name);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}

void KVXTexture::update (const void* pixels, float x, float y)
{
    const GLStateSaver saver ({GL_TEXTURE_BINDING_2D});

    glBindTexture (GL_TEXTURE_2D, name);
    glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    drawPosition = {x, y};
}

void KVXTexture::release ()
{
    if (name == 0)
        return;

    glDeleteTextures (1, &name);
    name = 0;
}
} // namespace juce
