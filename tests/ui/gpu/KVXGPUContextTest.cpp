/*
 * Tests the GPU texture, render-target and context types against a live GL context that all tests
 * share, checking results through GL queries and pixel read-back rather than through the types'
 * own accessors alone. Each test runs its body inside gl->run and releases most of what it makes
 * before returning, because anything left alive or bound carries into later tests on the same
 * context. The helpers snapshot the bindings the context must hand back, clear the bound target to
 * transparent black and read it back top-down. Within a test, push and pop order, and when release
 * is called, decide what each check sees.
 */
#include "ui/GLTestSupport.h"

#include "framework/ui/gpu/GLMultisampleFunctions.h"
#include "framework/ui/gpu/KVXGPUContext.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

using namespace juce;
using namespace juce::gl;

namespace
{
// One GL context for the whole program: making one per test would only slow the suite down.
class KVXGPUContextTest : public ::testing::Test
{
protected:
    // The context is made before the suite's first test and destroyed after its last. The static
    // inline pointer is what every test's gl refers to.
    static void SetUpTestSuite() { gl = std::make_unique<GLTestContext>(); }
    static void TearDownTestSuite() { gl.reset(); }

    static inline std::unique_ptr<GLTestContext> gl;
};

// Reads one integer of GL state from the current context. If the query generates an error, value
// keeps its initial 0.
GLint integer (GLenum query)
{
    GLint value = 0;
    glGetIntegerv (query, &value);
    return value;
}

// A snapshot of the three bindings the outermost pop must restore. The defaulted == lets EXPECT_EQ
// compare all three at once, and operator<< lets gtest print them when they differ.
struct Bindings
{
    GLint texture, vertexArray, framebuffer;
    bool operator== (const Bindings&) const = default;

    friend std::ostream& operator<< (std::ostream& out, const Bindings& b)
    {
        return out << "texture " << b.texture << ", vertex array " << b.vertexArray << ", framebuffer "
                   << b.framebuffer;
    }
};

Bindings currentBindings()
{
    // GL_TEXTURE_BINDING_2D reports the active texture unit only, and GL_FRAMEBUFFER_BINDING is
    // the draw framebuffer binding.
    return {integer (GL_TEXTURE_BINDING_2D), integer (GL_VERTEX_ARRAY_BINDING), integer (GL_FRAMEBUFFER_BINDING)};
}

using Pixel = std::array<uint8_t, 4>; // R, G, B, A

/** Every pixel of the bound framebuffer, rows top-down. */
std::vector<Pixel> readTarget (int width, int height)
{
    // One Pixel per target pixel. The product is computed as int before the cast.
    std::vector<Pixel> bottomUp (static_cast<size_t> (width * height));
    // An alignment of 1 means no padding between rows, so pixel (x, y) sits at index y * width +
    // x.
    glPixelStorei (GL_PACK_ALIGNMENT, 1);
    glReadPixels (0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());

    std::vector<Pixel> topDown (bottomUp.size());

    // glReadPixels fills the bottom row first, so rows are mirrored. With height 4, top-down row 0
    // takes bottom-up row 3.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            topDown[static_cast<size_t> (y * width + x)] = bottomUp[static_cast<size_t> ((height - 1 - y) * width + x)];

    return topDown;
}

void clearBound()
{
    // Transparent black is the value the quad test expects wherever no texel lands.
    glClearColor (0, 0, 0, 0);
    glClear (GL_COLOR_BUFFER_BIT);
}

// A 2 × 2 premultiplied texture whose four texels differ in every channel.
const std::array<Pixel, 4> texels{{{200, 0, 0, 200}, {0, 180, 0, 180}, {0, 0, 160, 160}, {100, 100, 100, 255}}};
} // namespace

TEST_F (KVXGPUContextTest, QuadShaderCompilesAndLinks)
{
    gl->run (
        []
        {
            // Building a context is enough to compile and link the quad shader. GL's own link
            // status must agree with the shader's flags.
            const KVXGPUContext context;
            const auto& shader = context.getQuadRenderer().getShader();
            EXPECT_TRUE (shader.compiled());
            EXPECT_TRUE (shader.linked());

            GLint status = GL_FALSE;
            glGetProgramiv (shader.getProgram(), GL_LINK_STATUS, &status);
            EXPECT_EQ (status, GL_TRUE);
        });
}

TEST_F (KVXGPUContextTest, TextureReleaseDeletesItsNameOnce)
{
    gl->run (
        []
        {
            KVXTexture first (8, 4);
            EXPECT_EQ (first.getWidth(), 8);
            EXPECT_EQ (first.getHeight(), 4);
            // A new texture's drawSize starts at its pixel size.
            EXPECT_EQ (first.drawSize, Point<float> (8.0f, 4.0f));
            const auto firstName = first.getName();
            EXPECT_EQ (glIsTexture (firstName), GL_TRUE);

            // release deletes the GL texture and zeroes the stored name. Because the name is
            // zeroed, a later release has nothing left to delete.
            first.release();
            EXPECT_EQ (first.getName(), 0u);
            EXPECT_EQ (glIsTexture (firstName), GL_FALSE);

            // GL may hand the freed name out again: a second release must not delete the new owner's.
            KVXTexture second (8, 4);
            first.release();
            EXPECT_EQ (glIsTexture (second.getName()), GL_TRUE);
            second.release();
        });
}

TEST_F (KVXGPUContextTest, TextureCallsLeaveTheTextureBindingAlone)
{
    gl->run (
        []
        {
            // outer stands in for whatever the caller had bound. The checks below require that
            // creating and updating another texture puts that binding back.
            KVXTexture outer (2, 2);
            glBindTexture (GL_TEXTURE_2D, outer.getName());

            KVXTexture texture (2, 2);
            EXPECT_EQ (integer (GL_TEXTURE_BINDING_2D), static_cast<GLint> (outer.getName()));

            // The last two arguments of update become drawPosition.
            texture.update (texels.data(), 3.5f, 7.0f);
            EXPECT_EQ (integer (GL_TEXTURE_BINDING_2D), static_cast<GLint> (outer.getName()));
            EXPECT_EQ (texture.drawPosition, Point<float> (3.5f, 7.0f));

            glBindTexture (GL_TEXTURE_2D, 0);
            texture.release();
            outer.release();
        });
}

TEST_F (KVXGPUContextTest, LayerTargetsAreOnePixelLargerThanTheScaledComponent)
{
    gl->run (
        []
        {
            // Worked rows of ceil(size × scale + 1): 33 × 1.5 + 1 = 50.5 gives 51, 7 × 1.5 + 1 =
            // 11.5 gives 12, and 1 × 1.25 + 1 = 2.25 gives 3.
            const struct Case
            {
                int width, height;
                float scale;
                int expectedWidth, expectedHeight; // exact: ceil(size × scale + 1)
            } cases[] = {
                {100, 40, 1.0f, 101, 41},
                {100, 40, 2.0f, 201, 81},
                {33, 7, 1.5f, 51, 12},
                {1, 1, 1.25f, 3, 3},
            };

            for (const auto& c : cases)
            {
                SCOPED_TRACE (std::to_string (c.width) + " x " + std::to_string (c.height) + " at " +
                              std::to_string (c.scale));
                const auto w = KVXTexture::layerPixels (c.width, c.scale);
                const auto h = KVXTexture::layerPixels (c.height, c.scale);
                ASSERT_EQ (w, c.expectedWidth);
                ASSERT_EQ (h, c.expectedHeight);

                // The target's position must reach its colour texture's drawPosition, and its size
                // must reach the stored texture size exactly.
                auto target = KVXRenderTarget::createWithFramebuffer ({5.0f, 6.0f},
                                                                      {static_cast<float> (w), static_cast<float> (h)});
                const auto& colour = target->getColourTexture();
                ASSERT_NE (colour, nullptr);

                GLint storedWidth = 0, storedHeight = 0;
                // The texture is bound only to read its level-0 size, then unbound so later checks
                // start from binding 0.
                glBindTexture (GL_TEXTURE_2D, colour->getName());
                glGetTexLevelParameteriv (GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &storedWidth);
                glGetTexLevelParameteriv (GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &storedHeight);
                glBindTexture (GL_TEXTURE_2D, 0);
                EXPECT_EQ (storedWidth, c.expectedWidth);
                EXPECT_EQ (storedHeight, c.expectedHeight);
                EXPECT_EQ (colour->drawPosition, Point<float> (5.0f, 6.0f));
                // Framebuffer-backed colour textures are flagged flipVertically;
                // RenderTargetContentsCompositeUpright checks the result of drawing one.
                EXPECT_TRUE (colour->flipVertically);

                target->release();
            }
        });
}

TEST_F (KVXGPUContextTest, AllocatingReplacesTheColourAttachment)
{
    gl->run (
        []
        {
            auto target = KVXRenderTarget::createWithFramebuffer ({}, {16.7f, 9.2f});
            const auto old = target->getColourTexture();
            // The fractional size 16.7 × 9.2 is truncated, not rounded up, giving 16 × 9.
            EXPECT_EQ (old->getWidth(), 16);
            EXPECT_EQ (old->getHeight(), 9);
            const auto oldName = old->getName();

            GLuint elsewhere = 0;
            glGenFramebuffers (1, &elsewhere);
            // elsewhere is bound so the check below can show that allocateTexture puts the
            // caller's framebuffer binding back.
            glBindFramebuffer (GL_FRAMEBUFFER, elsewhere);

            // Reallocating deletes the old colour texture and attaches a new one, and the
            // framebuffer must still be complete.
            target->allocateTexture();
            EXPECT_EQ (integer (GL_FRAMEBUFFER_BINDING), static_cast<GLint> (elsewhere));
            EXPECT_EQ (glIsTexture (oldName), GL_FALSE);

            const auto& fresh = target->getColourTexture();
            ASSERT_NE (fresh, old);
            glBindFramebuffer (GL_FRAMEBUFFER, target->getFramebuffer());
            GLint attached = 0;
            glGetFramebufferAttachmentParameteriv (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                   GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
            EXPECT_EQ (attached, static_cast<GLint> (fresh->getName()));
            EXPECT_EQ (glCheckFramebufferStatus (GL_FRAMEBUFFER), static_cast<GLenum> (GL_FRAMEBUFFER_COMPLETE));

            const auto framebuffer = target->getFramebuffer();
            const auto freshName = fresh->getName();
            // release deletes both the owned framebuffer and its colour texture and clears the
            // colour pointer.
            target->release();
            EXPECT_EQ (glIsFramebuffer (framebuffer), GL_FALSE);
            EXPECT_EQ (glIsTexture (freshName), GL_FALSE);
            EXPECT_EQ (target->getColourTexture(), nullptr);

            glBindFramebuffer (GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers (1, &elsewhere);
        });
}

TEST_F (KVXGPUContextTest, TargetOverAForeignFramebufferKeepsIt)
{
    gl->run (
        []
        {
            GLuint foreign = 0;
            glGenFramebuffers (1, &foreign);

            // Over framebuffer 0, allocateTexture makes no colour texture.
            KVXRenderTarget windowTarget (0, false, {}, {32.0f, 32.0f});
            windowTarget.allocateTexture();
            EXPECT_EQ (windowTarget.getColourTexture(), nullptr);

            // A target built over an existing framebuffer name gets a colour texture of its own.
            // On release it deletes only that texture and keeps the framebuffer name.
            KVXRenderTarget borrowed (foreign, false, {}, {4.0f, 4.0f});
            borrowed.allocateTexture();
            const auto colourName = borrowed.getColourTexture()->getName();
            borrowed.release();
            glBindFramebuffer (GL_FRAMEBUFFER, foreign); // a name only becomes a framebuffer once bound
            EXPECT_EQ (glIsFramebuffer (foreign), GL_TRUE);
            EXPECT_EQ (borrowed.getFramebuffer(), foreign);
            EXPECT_EQ (glIsTexture (colourName), GL_FALSE);

            glBindFramebuffer (GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers (1, &foreign);
        });
}

// Each push binds the target's framebuffer and sizes the viewport to it, and each inner pop does
// the same for the target beneath. Releases requested during a frame wait for the outermost pop,
// which also restores the bindings saved at the outermost push.
TEST_F (KVXGPUContextTest, OutermostPopRestoresBindingsAndReleasesRequestedObjects)
{
    gl->run (
        []
        {
            KVXGPUContext context;

            // What JUCE might have bound before our frame.
            GLuint outerFramebuffer = 0, outerVertexArray = 0;
            glGenFramebuffers (1, &outerFramebuffer);
            glGenVertexArrays (1, &outerVertexArray);
            KVXTexture outerTexture (2, 2);
            glBindFramebuffer (GL_FRAMEBUFFER, outerFramebuffer);
            glBindVertexArray (outerVertexArray);
            glBindTexture (GL_TEXTURE_2D, outerTexture.getName());
            const auto before = currentBindings();

            auto frame = KVXRenderTarget::createWithFramebuffer ({}, {8.0f, 8.0f});
            auto layer = KVXRenderTarget::createWithFramebuffer ({2.0f, 2.0f}, {4.0f, 4.0f});
            auto doomed = std::make_shared<KVXTexture> (2, 2);
            auto kept = std::make_shared<KVXTexture> (2, 2);
            // Registered resources are what the outermost pop scans for release requests and what
            // releaseGPUResources deletes.
            context.registerResource (doomed);
            context.registerResource (kept);
            const auto doomedName = doomed->getName();

            context.pushRenderTarget (frame.get());
            EXPECT_EQ (integer (GL_FRAMEBUFFER_BINDING), static_cast<GLint> (frame->getFramebuffer()));
            // The request is only recorded here. The texture stays valid through the inner pop, as
            // the check after it shows.
            doomed->requestRelease();

            context.pushRenderTarget (layer.get());
            EXPECT_EQ (integer (GL_FRAMEBUFFER_BINDING), static_cast<GLint> (layer->getFramebuffer()));
            std::array<GLint, 4> viewport{};
            glGetIntegerv (GL_VIEWPORT, viewport.data());
            // The viewport starts at 0, 0 even though the layer sits at 2, 2: only the target's
            // size sets it.
            EXPECT_EQ (viewport, (std::array<GLint, 4>{0, 0, 4, 4}));
            context.drawTexture (*kept);

            context.popRenderTarget();
            EXPECT_EQ (integer (GL_FRAMEBUFFER_BINDING), static_cast<GLint> (frame->getFramebuffer()));
            glGetIntegerv (GL_VIEWPORT, viewport.data());
            EXPECT_EQ (viewport, (std::array<GLint, 4>{0, 0, 8, 8}));
            EXPECT_EQ (glIsTexture (doomedName), GL_TRUE) << "released at an inner pop";
            EXPECT_EQ (context.getResources().size(), 2u);

            context.drawTexture (*kept);
            context.popRenderTarget();
            // The outermost pop restores all three bindings, deletes the requested texture and
            // drops it from the list, leaving kept registered and valid.
            EXPECT_EQ (currentBindings(), before);
            EXPECT_EQ (glIsTexture (doomedName), GL_FALSE);
            ASSERT_EQ (context.getResources().size(), 1u);
            EXPECT_EQ (context.getResources().front(), kept);
            EXPECT_EQ (glIsTexture (kept->getName()), GL_TRUE);

            // The next frame saves afresh.
            glBindFramebuffer (GL_FRAMEBUFFER, 0);
            const auto next = currentBindings();
            // If the first frame's snapshot were reused, this pop would rebind outerFramebuffer
            // instead of leaving framebuffer 0 bound.
            context.pushRenderTarget (frame.get());
            context.popRenderTarget();
            EXPECT_EQ (currentBindings(), next);

            const auto keptName = kept->getName();
            // releaseGPUResources deletes every remaining registered resource, whether or not
            // release was requested, and empties the list.
            context.releaseGPUResources();
            EXPECT_EQ (glIsTexture (keptName), GL_FALSE);
            EXPECT_TRUE (context.getResources().empty());

            frame->release();
            layer->release();
            outerTexture.release();
            glBindVertexArray (0);
            glDeleteVertexArrays (1, &outerVertexArray);
            glDeleteFramebuffers (1, &outerFramebuffer);
        });
}

TEST_F (KVXGPUContextTest, QuadRendererPlacesFlipsAndFadesTextures)
{
    gl->run (
        []
        {
            const struct Case
            {
                const char* name;
                Point<float> targetPosition, drawPosition;
                bool flip;
                float extraAlpha;
                // left and top equal drawPosition minus targetPosition. For the target offset
                // case, (12, 21) − (10, 20) gives 2, 1.
                int left, top; // where texel (0, 0) lands, in target pixels, top-down
            } cases[] = {
                {"upright", {0, 0}, {1, 1}, false, 1.0f, 1, 1},
                {"target offset", {10, 20}, {12, 21}, false, 1.0f, 2, 1},
                {"flipped", {0, 0}, {1, 1}, true, 1.0f, 1, 1},
                {"half alpha", {0, 0}, {0, 2}, false, 0.5f, 0, 2},
            };

            KVXGPUContext context;
            KVXTexture texture (2, 2);
            // One texture is reused for every case; its position, flip and alpha are reset before
            // each draw.
            texture.update (texels.data(), 0, 0);

            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.name);
                auto target = KVXRenderTarget::createWithFramebuffer (c.targetPosition, {4.0f, 4.0f});
                texture.drawPosition = c.drawPosition;
                texture.flipVertically = c.flip;
                texture.extraAlpha = c.extraAlpha;

                context.pushRenderTarget (target.get());
                clearBound();
                context.drawTexture (texture);
                // Pixels are read while the target is still bound, because the pop rebinds the
                // framebuffer beneath.
                const auto pixels = readTarget (4, 4);
                context.popRenderTarget();

                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x)
                    {
                        const auto tx = x - c.left, ty = y - c.top;
                        Pixel expected{0, 0, 0, 0};

                        if (tx >= 0 && tx < 2 && ty >= 0 && ty < 2)
                        {
                            // A flipped draw shows texture row 1 at the top, so output row ty
                            // takes source row 1 − ty.
                            const auto sourceRow = c.flip ? 1 - ty : ty;
                            expected = texels[static_cast<size_t> (sourceRow * 2 + tx)];

                            // The texels are premultiplied, so extraAlpha scales every channel,
                            // alpha included. At 0.5, 200 gives 100 and 255 gives lround(127.5) =
                            // 128. The tolerance of 1 allows for GPU rounding.
                            for (auto& channel : expected)
                                channel = static_cast<uint8_t> (std::lround (channel * c.extraAlpha));
                        }

                        const auto& actual = pixels[static_cast<size_t> (y * 4 + x)];

                        for (size_t channel = 0; channel < 4; ++channel)
                            EXPECT_NEAR (actual[channel], expected[channel], 1)
                                << "pixel " << x << ", " << y << " channel " << channel;
                    }

                target->release();
            }

            texture.release();
            context.releaseGPUResources();
        });
}

TEST_F (KVXGPUContextTest, RenderTargetContentsCompositeUpright)
{
    gl->run (
        []
        {
            KVXGPUContext context;
            KVXTexture texture (2, 2);
            texture.update (texels.data(), 1, 1);

            // Both targets are 4 × 4 and sit at the origin, so compositing the layer into the
            // frame maps pixels one to one.
            auto layer = KVXRenderTarget::createWithFramebuffer ({}, {4.0f, 4.0f});
            auto frame = KVXRenderTarget::createWithFramebuffer ({}, {4.0f, 4.0f});

            context.pushRenderTarget (frame.get());
            clearBound();
            context.pushRenderTarget (layer.get());
            clearBound();
            context.drawTexture (texture);
            const auto direct = readTarget (4, 4);
            context.popRenderTarget();
            // The layer's colour texture carries the flipVertically flag, so this draw must undo
            // the bottom-up storage and match the direct draw exactly.
            context.drawTexture (*layer->getColourTexture());
            const auto composited = readTarget (4, 4);
            context.popRenderTarget();

            EXPECT_EQ (composited, direct);
            // The texture was drawn at 1, 1, so top-down pixel index 1 × 4 + 1 holds texel 0.
            EXPECT_EQ (direct[1 * 4 + 1], texels[0]);

            texture.release();
            layer->release();
            frame->release();
            context.releaseGPUResources();
        });
}

TEST_F (KVXGPUContextTest, MultisampleFunctionsAreFoundAndKept)
{
    gl->run (
        []
        {
            // The first lookup must find both the multisample texture call and the framebuffer
            // blit.
            GLMultisampleFunctions functions;
            lookUpGLMultisampleFunctions (functions);
            EXPECT_NE (functions.glTexImage2DMultisample, nullptr);
            EXPECT_NE (functions.glBlitFramebuffer, nullptr);

            // A pointer already found is never looked up again.
            const GLMultisampleFunctions::BlitFramebuffer keep = [] (GLint, GLint, GLint, GLint, GLint, GLint, GLint,
                                                                     GLint, GLbitfield, GLenum) {};
            functions.glBlitFramebuffer = keep;
            lookUpGLMultisampleFunctions (functions);
            EXPECT_EQ (functions.glBlitFramebuffer, keep);
        });
}
