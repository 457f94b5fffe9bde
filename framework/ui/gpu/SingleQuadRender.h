#pragma once

#include "framework/ui/gpu/KVXTexture.h"

#include <array>
#include <memory>
#include <string>
#include <unordered_map>

namespace juce
{
/** Draws one texture at a time as a quad into the current render target, with its placement,
    vertical flip and extra alpha. Blending is the caller's.

    Drawing thread; needs an OpenGL 3.2 core context current (GLSL 330).
*/
class SingleQuadRender
{
public:
    /** The quad's program with its uniform locations looked up once. Drawing thread. */
    class Shader
    {
    public:
        /** Compiles and links the quad shaders. A failure leaves a program that draws nothing;
            `compiled` and `linked` tell.
        */
        Shader();

        /** The location of a uniform, −1 when the program has none; asks GL once per name. */
        GLint getUniformLocation (const char* uniformName);

        /** The linked GL program. */
        GLuint getProgram() const noexcept { return program; }

        /** True when both shaders compiled. */
        bool compiled() const noexcept { return vertexCompiled && fragmentCompiled; }

        /** True when the program linked. */
        bool linked() const noexcept { return programLinked; }

        /** The next cached uniform location, in the order draw sets them. */
        GLint nextLocation() noexcept { return uniformLocations[nextUniform++]; }

        /** Starts the uniform sequence of a draw again. */
        void resetUniformSequence() noexcept { nextUniform = 0; }

    private:
        GLuint program = 0;
        size_t nextUniform = 0;
        std::array<GLint, 5> uniformLocations{};
        std::unordered_map<std::string, GLint> locationCache;
        bool vertexCompiled = false, fragmentCompiled = false, programLinked = false;
    };

    /** Where and how a texture is drawn: its placement fields, copied. */
    struct Placement
    {
        Point<float> position;     ///< top-left corner, target pixels (top-down)
        Point<float> size;         ///< target pixels
        Point<float> sourceOffset; ///< texels
        bool flipVertically = false;
        float extraAlpha = 1.0f;

        /** The texture's own placement. */
        static Placement of (const KVXTexture& texture) noexcept
        {
            return {texture.drawPosition, texture.drawSize, texture.sourceOffset, texture.flipVertically,
                    texture.extraAlpha};
        }

        bool operator== (const Placement&) const = default;
    };

    /** Makes the shader, the quad's buffers and its vertex array; leaves the vertex-array and buffer
        bindings as they were.
    */
    SingleQuadRender();

    SingleQuadRender (const SingleQuadRender&) = delete;
    SingleQuadRender& operator= (const SingleQuadRender&) = delete;

    /** Where the current target lies (its position) and its size in pixels. */
    void setViewport (Point<float> origin, Point<int> size) noexcept;

    /** Draws `texture` at its draw position and size, offset by the viewport origin. Leaves the
        texture bound to unit 0 and the vertex-array binding as it was.
    */
    void draw (const KVXTexture& texture) { draw (texture, Placement::of (texture)); }

    /** Draws `texture` as `placement` says. A texture that lands texel for pixel on the target is
        sampled unfiltered: bilinear sampling at texel centres gives the same colours, only slower.
    */
    void draw (const KVXTexture& texture, const Placement& placement);

    /** Deletes the vertex array and both buffers (the program goes with the GL context). */
    void release();

    /** The quad's program. */
    const Shader& getShader() const noexcept { return *shader; }

private:
    GLuint vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
    Point<int> viewportSize;
    std::shared_ptr<Shader> shader;
    Point<float> viewportOrigin;
};
} // namespace juce
