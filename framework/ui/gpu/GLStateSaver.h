#pragma once

#include <juce_opengl/juce_opengl.h>

#include <map>
#include <vector>

namespace juce
{
/** Saves GL bindings and puts them back, because JUCE's renderer and our drawing share one GL
    context and each expects to find its bindings as it left them.

    Restores texture (GL_TEXTURE_2D), vertex-array, array-buffer, element-buffer and framebuffer
    bindings; other queries are saved but ignored on restore. A saver made with a query list
    restores itself when destroyed; a default-made one only when asked. Drawing thread, GL context
    current.
*/
class GLStateSaver
{
public:
    /** An inactive saver holding nothing. */
    GLStateSaver() = default;

    /** Captures `queries` now and restores them at destruction. */
    explicit GLStateSaver (std::vector<GLenum> queries);

    GLStateSaver (const GLStateSaver&) = delete;
    GLStateSaver& operator= (const GLStateSaver&) = delete;

    /** Restores when made with a query list. */
    ~GLStateSaver();

    /** Forgets what was saved and reads each query's value now. */
    void capture (const std::vector<GLenum>& queries);

    /** Binds every saved value again, in ascending enum order (the vertex array before the element
        buffer, whose binding belongs to it).
    */
    void restore() const;

    /** Forgets what was saved. */
    void clear() noexcept { saved.clear(); }

    /** True while something is saved. */
    bool holdsState() const noexcept { return !saved.empty(); }

private:
    bool active = false;
    std::map<GLenum, GLint> saved;
};
} // namespace juce
