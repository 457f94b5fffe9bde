#pragma once

#include <juce_opengl/juce_opengl.h>

namespace juce
{
/** The two GL entry points that multisampled layers need, looked up at run time because JUCE's
    function table does not carry them.
*/
struct GLMultisampleFunctions
{
    using TexImage2DMultisample = void (*) (GLenum, GLsizei, GLenum, GLsizei, GLsizei, GLboolean);
    using BlitFramebuffer = void (*) (GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);

    TexImage2DMultisample glTexImage2DMultisample = nullptr;
    BlitFramebuffer glBlitFramebuffer = nullptr;
};

/** Fills each pointer of `functions` that is still null, by name through the GL library's own
    lookup (a process-wide symbol search can miss them when a host loads the plug-in with local
    symbols). Drawing thread, once per GL context.
*/
void lookUpGLMultisampleFunctions (GLMultisampleFunctions& functions);
} // namespace juce
