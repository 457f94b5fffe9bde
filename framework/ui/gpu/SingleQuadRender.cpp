/*
 * Draws one textured quad per call. The vertex shader maps a unit quad to the placement's
 * rectangle in GL's bottom-up coordinates and can mirror the texture rows, and the fragment shader
 * scales the sampled premultiplied colour by extraAlpha. The constructor builds the program and a
 * vertex array over one vertex buffer and one index buffer; draw binds that array only for its own
 * call. Uniform locations are looked up once and then set by position, so the names array and the
 * calls in draw must keep the same order.
 */
#include "framework/ui/gpu/SingleQuadRender.h"

#include "framework/ui/gpu/GLStateSaver.h"

#include <cmath>

namespace juce
{
using namespace gl;

namespace
{
// TextureScale.z of 1 turns texture y into 1 − y, which shows bottom-up storage upright. draw sets
// TextureScale.xy to 1, so the coordinates are the quad's plus the offset. Loc.xy is the top-left
// corner in bottom-up pixels and Loc.zw is the size.
const char* const vertexSource = R"(
        #version 330 core
        in vec3 position;
        in vec2 texcoord_in;
        out vec2 texcoord_from_vshader;

        uniform vec4 Loc;
        uniform vec2 ViewportSize;
        uniform vec2 TextureOffset;
        uniform vec3 TextureScale;

        void main()
        {
            vec2 tc = vec2(texcoord_in.x,  texcoord_in.y + TextureScale.z - 2.0 * texcoord_in.y * TextureScale.z);
            
            texcoord_from_vshader = (tc + TextureOffset) * TextureScale.xy;

            vec2 scaledPos = ((Loc.xy + (Loc.zw * position.xy)) / ViewportSize) * 2.0 - 1.0;

            gl_Position =  vec4(scaledPos.x, scaledPos.y, position.z, 1.0);
        }
        )";

// Scaling all four channels fades a premultiplied colour; texSampler keeps its default unit 0,
// which is the unit draw binds.
const char* const fragmentSource = R"(
        #version 330 core
        in vec2 texcoord_from_vshader;
        out vec4 outColor;

        uniform sampler2D texSampler;
        uniform float ExtraAlpha;
        void main()
        {
            outColor = texture(texSampler, texcoord_from_vshader);
            outColor *= ExtraAlpha;
            //outColor.a *= ExtraAlpha; // use this for unpremul alpha
            //outColor.a = 1.0; // set with wireframe viewing
        }
        )";

// A unit quad with its top-left corner at the origin, y pointing up: the vertex shader scales it
// to the texture's rectangle.
const GLfloat quadPositions[] = {0, 0, 0, 1, -1, 0, 0, -1, 0, 1, 0, 0};
// Corners run top-left, bottom-right, bottom-left, top-right; the top-left corner samples t 0, the
// first uploaded row, so an unflipped top-down texture shows upright.
const GLfloat quadTexCoords[] = {0, 0, 1, 1, 0, 1, 1, 0};
const GLuint quadIndices[] = {0, 1, 2, 0, 3, 1};
constexpr GLsizeiptr positionsBytes = sizeof (quadPositions);
// Texture coordinates follow the 48 bytes of positions in the same buffer, and their attribute
// starts at this offset.
constexpr GLsizeiptr texCoordsBytes = sizeof (quadTexCoords);

// Returns the shader even when compilation fails and reports the result through ok.
GLuint compile (GLenum type, const char* source, bool& ok)
{
    const auto shader = glCreateShader (type);
    glShaderSource (shader, 1, &source, nullptr);
    glCompileShader (shader);

    GLint status = GL_FALSE;
    glGetShaderiv (shader, GL_COMPILE_STATUS, &status);
    ok = status == GL_TRUE;

#if JUCE_DEBUG
    if (!ok)
    {
        GLchar log[1024] = {};
        glGetShaderInfoLog (shader, sizeof (log), nullptr, log);
        DBG ("SingleQuadRender: shader did not compile: " << log);
    }
#endif

    return shader;
}
} // namespace

SingleQuadRender::Shader::Shader()
{
    const auto vertex = compile (GL_VERTEX_SHADER, vertexSource, vertexCompiled);
    const auto fragment = compile (GL_FRAGMENT_SHADER, fragmentSource, fragmentCompiled);

    program = glCreateProgram();
    glAttachShader (program, vertex);
    glAttachShader (program, fragment);
    glLinkProgram (program);
    // Deleting after linking only flags the shaders; GL frees them once they are detached, and the
    // program keeps working.
    glDeleteShader (vertex);
    glDeleteShader (fragment);

    GLint status = GL_FALSE;
    glGetProgramiv (program, GL_LINK_STATUS, &status);
    programLinked = status == GL_TRUE;

#if JUCE_DEBUG
    if (!programLinked)
    {
        GLchar log[1024] = {};
        glGetProgramInfoLog (program, sizeof (log), nullptr, log);
        DBG ("SingleQuadRender: program did not link: " << log);
    }
#endif

    // The order of these names is the order in which draw sets the uniforms.
    const char* const names[] = {"Loc", "ViewportSize", "TextureOffset", "TextureScale", "ExtraAlpha"};

    for (size_t i = 0; i < uniformLocations.size(); ++i)
        uniformLocations[i] = getUniformLocation (names[i]);
}

GLint SingleQuadRender::Shader::getUniformLocation (const char* uniformName)
{
    // Misses are cached too, so a missing uniform costs one GL query.
    const auto found = locationCache.find (uniformName);

    if (found != locationCache.end())
        return found->second;

    const auto location = glGetUniformLocation (program, uniformName);
    locationCache.emplace (uniformName, location);
    return location;
}

SingleQuadRender::SingleQuadRender()
{
    const GLStateSaver saver ({GL_VERTEX_ARRAY_BINDING, GL_ARRAY_BUFFER_BINDING, GL_ELEMENT_ARRAY_BUFFER_BINDING});

    shader = std::make_shared<Shader>();

    glGenBuffers (1, &indexBuffer);
    glGenBuffers (1, &vertexBuffer);
    glGenVertexArrays (1, &vertexArray);

    glBindVertexArray (vertexArray);
    glBindBuffer (GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData (GL_ARRAY_BUFFER, positionsBytes + texCoordsBytes, nullptr, GL_STATIC_DRAW);
    glBufferSubData (GL_ARRAY_BUFFER, 0, positionsBytes, quadPositions);
    glBufferSubData (GL_ARRAY_BUFFER, positionsBytes, texCoordsBytes, quadTexCoords);
    // The element array binding is stored in the vertex array, so draw only needs to bind the
    // array.
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData (GL_ELEMENT_ARRAY_BUFFER, sizeof (quadIndices), quadIndices, GL_STATIC_DRAW);

    const auto program = shader->getProgram();
    const auto positionAttribute = glGetAttribLocation (program, "position");

    // The location is −1 when the program lacks the input, as after a failed link.
    if (positionAttribute >= 0)
    {
        glVertexAttribPointer (static_cast<GLuint> (positionAttribute), 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray (static_cast<GLuint> (positionAttribute));

        const auto texCoordAttribute = glGetAttribLocation (program, "texcoord_in");

        if (texCoordAttribute >= 0)
        {
            glVertexAttribPointer (static_cast<GLuint> (texCoordAttribute), 2, GL_FLOAT, GL_FALSE, 0,
                                   reinterpret_cast<const void*> (positionsBytes));
            glEnableVertexAttribArray (static_cast<GLuint> (texCoordAttribute));
        }
    }
}

void SingleQuadRender::setViewport (Point<float> origin, Point<int> size) noexcept
{
    viewportOrigin = origin;
    viewportSize = size;
}

void SingleQuadRender::draw (const KVXTexture& texture, const Placement& placement)
{
    glUseProgram (shader->getProgram());
    shader->resetUniformSequence();

    const auto viewportHeight = static_cast<float> (viewportSize.y);
    const auto x = placement.position.x - viewportOrigin.x;
    // Top edge in bottom-up pixels: origin (0, 0), height 600 and position y 100 give 500, and the
    // quad reaches size.y down from there.
    const auto y = viewportOrigin.y - placement.position.y + viewportHeight;
    glUniform4f (shader->nextLocation(), x, y, placement.size.x, placement.size.y);
    glUniform2f (shader->nextLocation(), static_cast<float> (viewportSize.x), viewportHeight);
    // Offset in texture units: 16 texels of a 256-texel width is 0.0625.
    glUniform2f (shader->nextLocation(), placement.sourceOffset.x / static_cast<float> (texture.getWidth()),
                 placement.sourceOffset.y / static_cast<float> (texture.getHeight()));
    glUniform3f (shader->nextLocation(), 1.0f, 1.0f, placement.flipVertically ? 1.0f : 0.0f);
    glUniform1f (shader->nextLocation(), placement.extraAlpha);

    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, texture.getName());

    const auto whole = [] (float v) { return v == std::floor (v); };
    // Example: a 256×128 texture drawn at 256×128 at (10, 20) with no offset is sampled nearest;
    // at x 10.5, or at size 512×256, it is sampled bilinearly. x and y are taken after the
    // viewport shift, so a fractional origin also means bilinear sampling.
    texture.setNearestSampling (placement.size.x == static_cast<float> (texture.getWidth()) &&
                                placement.size.y == static_cast<float> (texture.getHeight()) && whole (x) &&
                                whole (y) && whole (placement.sourceOffset.x) && whole (placement.sourceOffset.y));

    GLint previousVertexArray = 0;
    // The caller's vertex array is bound again afterwards.
    glGetIntegerv (GL_VERTEX_ARRAY_BINDING, &previousVertexArray);
    glBindVertexArray (vertexArray);
    glDrawElements (GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray (static_cast<GLuint> (previousVertexArray));
}

void SingleQuadRender::release()
{
    if (vertexArray != 0)
        glDeleteVertexArrays (1, &vertexArray);

    if (vertexBuffer != 0)
        glDeleteBuffers (1, &vertexBuffer);

    if (indexBuffer != 0)
        glDeleteBuffers (1, &indexBuffer);

    // Zeroed so that a second release does nothing; the program is not deleted here.
    vertexArray = vertexBuffer = indexBuffer = 0;
}
} // namespace juce
