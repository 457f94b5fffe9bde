/*
 * Saves integer GL state by query enum into an ordered map and binds it again later. Each query is
 * read with glGetIntegerv, and only five binding queries are turned back into a bind call.
 */
#include "framework/ui/gpu/GLStateSaver.h"

namespace juce
{
using namespace gl;

GLStateSaver::GLStateSaver (std::vector<GLenum> queries) : active (true) { capture (queries); }

GLStateSaver::~GLStateSaver()
{
    if (active)
        restore();
}

void GLStateSaver::capture (const std::vector<GLenum>& queries)
{
    // A second capture replaces what the first saved; it does not add to it.
    saved.clear();

    for (const auto query : queries)
    {
        GLint value = 0;
        glGetIntegerv (query, &value);
        saved[query] = value;
    }
}

void GLStateSaver::restore() const
{
    for (const auto& [query, value] : saved)
    {
        // Binding queries report object names as GLint, and the cast gives the unsigned name that
        // the bind calls take.
        const auto name = static_cast<GLuint> (value);

        switch (query)
        {
            case GL_TEXTURE_BINDING_2D:
                glBindTexture (GL_TEXTURE_2D, name);
                break;
            case GL_VERTEX_ARRAY_BINDING:
                glBindVertexArray (name);
                break;
            case GL_ARRAY_BUFFER_BINDING:
                glBindBuffer (GL_ARRAY_BUFFER, name);
                break;
            case GL_ELEMENT_ARRAY_BUFFER_BINDING:
                glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, name);
                break;
            case GL_FRAMEBUFFER_BINDING:
                glBindFramebuffer (GL_FRAMEBUFFER, name);
                break;
            default:
                break;
        }
    }
}
} // namespace juce
