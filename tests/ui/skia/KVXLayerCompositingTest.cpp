// The layer frame under a virtual X server, through the snapshot renderer: what reaches the
// framebuffer, which painters run in which frame, and what happens to the GL objects.

#include "tools/snapshot/SnapshotRenderer.h"
#include "tools/snapshot/SnapshotScenes.h"

#include "dsp/handover/QNTChecked.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace juce;
using namespace juce::gl;
using namespace corvane::sk;
using namespace corvane::snapshot;

namespace
{
// One GL context for the whole program: making one per test would only slow the suite down.
class KVXLayerCompositingTest : public ::testing::Test
{
protected:
    // The renderer is built once for all tests. A constructor exception is caught and its message
    // kept, so each test then fails in SetUp with that message rather than the whole program
    // aborting.
    static void SetUpTestSuite()
    {
        try
        {
            renderer = std::make_unique<SnapshotRenderer>();
        }
        catch (const std::exception& error)
        {
            setupError = error.what();
        }
    }

    // Drops the shared renderer after the last test of the suite.
    static void TearDownTestSuite() { renderer.reset(); }

    // The fatal assertion ends the test before its body dereferences a null renderer, and it
    // prints why setup failed.
    void SetUp() override { ASSERT_NE (renderer, nullptr) << setupError; }

    // Shared by every test of the fixture, so every test renders and reads back through the same
    // renderer.
    static inline std::unique_ptr<SnapshotRenderer> renderer;
    static inline std::string setupError;
};

// Returns a painter that fills its whole canvas with one colour. The colour is captured by value
// so the painter can run after this call returns.
std::function<void (SkCanvas*)> solid (SkColor colour)
{
    return [colour] (SkCanvas* canvas) { canvas->drawColor (colour); };
}

// A painter that draws nothing, for a container whose layer should show only its children.
const std::function<void (SkCanvas*)> nothing = [] (SkCanvas*) {};

constexpr Rgba black{0, 0, 0, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
    white{255, 255, 255, 255};

/** A pixel and the colour it must have, ±1 per channel. */
struct Probe
{
    int x, y;
    Rgba expected;
};

// Each RGBA channel may differ by 1 to absorb rounding in blending and upload. The failure message
// names the channel by indexing the string "RGBA".
void expectPixels (const Pixels& pixels, const std::vector<Probe>& probes)
{
    for (const auto& probe : probes)
    {
        const auto actual = pixels.at (probe.x, probe.y);

        for (size_t channel = 0; channel < 4; ++channel)
            EXPECT_NEAR (actual[channel], probe.expected[channel], 1)
                << "pixel (" << probe.x << ", " << probe.y << ") channel "
                << "RGBA"[channel];
    }
}

// Locks the scaffold's weak texture pointer. The result is null once the renderer has released the
// texture. The tests call it inside onGLThread.
std::shared_ptr<KVXTexture> textureOf (const KVXSkiaComponent& component) { return component.scaffold->texture.lock(); }

// Reads one integer of GL state. The tests call it only from the GL thread, where the context is
// current.
GLint integer (GLenum query)
{
    GLint value = 0;
    glGetIntegerv (query, &value);
    return value;
}
} // namespace

// Layout traced in root pixels. The red child covers (8,8) to (40,32). The green grandchild sits
// at child (4,4), which is root (12,12) to (20,20). The white sibling covers (30,20) to (50,40).
// (35,25) lies inside both red and white and reads white because white was added later. (60,45)
// lies outside every child.
TEST_F (KVXLayerCompositingTest, ThreeLevelTreeDrawsChildrenOverParentsAndSiblingsInChildOrder)
{
    SceneComponent root ({0, 0, 64, 48}, solid (SK_ColorBLUE));
    auto& child = root.addChild ({8, 8, 32, 24}, solid (SK_ColorRED));
    child.addChild ({4, 4, 8, 8}, solid (SK_ColorGREEN));
    root.addChild ({30, 20, 20, 20}, solid (SK_ColorWHITE));

    renderer->renderFrame (root);

    // Red reads back as red: the layer's R, G, B, A bytes reach GL's RGBA upload in that order.
    expectPixels (renderer->readPixels(), {{2, 2, blue},    // root alone
                                           {9, 9, red},     // child over root
                                           {14, 14, green}, // grandchild over child
                                           {35, 25, white}, // the later sibling over the earlier one
                                           {45, 35, white},
                                           {60, 45, blue}});
}

// The counts are running totals. The first frame paints every layer, an unchanged frame paints
// none, a dirty flag repaints only its own layer, and an alpha change repaints that component.
TEST_F (KVXLayerCompositingTest, PaintsEveryLayerInItsFirstFrameThenOnlyDirtyOnes)
{
    SceneComponent root ({0, 0, 40, 40}, solid (SK_ColorBLACK));
    auto& first = root.addChild ({0, 0, 10, 10}, solid (SK_ColorRED));
    auto& second = root.addChild ({20, 20, 10, 10}, solid (SK_ColorGREEN));

    struct Case
    {
        const char* frame;
        std::function<void()> change;
        int rootPaints, firstPaints, secondPaints; // totals after the frame
    };

    const Case cases[] = {
        {"first frame: setPainter alone asks for it", [] {}, 1, 1, 1},
        {"nothing changed", [] {}, 1, 1, 1},
        {"second marked dirty", [&] { second.scaffold->dirty.exchange (true); }, 1, 1, 2},
        {"first's alpha changed", [&] { first.setAlpha (0.9f); }, 1, 2, 2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frame);
        // The change is applied before the frame so that this frame is the one that must react to
        // it.
        c.change();
        renderer->renderFrame (root);
        EXPECT_EQ (root.getPainter().paints.load(), c.rootPaints);
        EXPECT_EQ (first.getPainter().paints.load(), c.firstPaints);
        EXPECT_EQ (second.getPainter().paints.load(), c.secondPaints);
    }
}

// At alpha 0.5 the red over black reads 128. The green child also reads 128 with no red mixed in,
// because the subtree is flattened in its own target first and then blended as one.
TEST_F (KVXLayerCompositingTest, TranslucentSubtreeGoesThroughItsOwnTargetWhileBelowFullOpacity)
{
    SceneComponent root ({0, 0, 48, 48}, solid (SK_ColorBLACK));
    auto& subtree = root.addChild ({8, 8, 32, 32}, solid (SK_ColorRED));
    subtree.addChild ({8, 8, 8, 8}, solid (SK_ColorGREEN));
    subtree.setAlpha (0.5f);

    renderer->renderFrame (root);

    // The child is drawn into the subtree's target over its parent, and the whole target at half
    // alpha: no red shows through the green.
    expectPixels (renderer->readPixels(), {{4, 4, black}, {10, 10, {128, 0, 0, 255}}, {20, 20, {0, 128, 0, 255}}});

    // Held weakly so the test does not keep the target alive; its expiry then shows that the
    // renderer dropped it.
    const std::weak_ptr<KVXRenderTarget> target = subtree.scaffold->renderTarget;
    ASSERT_FALSE (target.expired());
    GLuint framebuffer = 0;
    // The framebuffer name is read on the GL thread so that the end of the test can check that GL
    // deleted it.
    renderer->onGLThread ([&] (KVXGPUContext&) { framebuffer = target.lock()->getFramebuffer(); });

    subtree.setAlpha (1.0f);
    renderer->renderFrame (root);

    expectPixels (renderer->readPixels(), {{10, 10, red}, {20, 20, green}});
    EXPECT_TRUE (target.expired()) << "the target is released at the end of the frame it stopped being needed in";
    renderer->onGLThread ([&] (KVXGPUContext&) { EXPECT_EQ (glIsFramebuffer (framebuffer), GL_FALSE); });
}

// The container paints nothing, and ownLayer gives it a render target even at full opacity. Red
// spans 10 to 30 and green spans 15 to 35, so (20,20) is green. Once lower is brought to the
// front, (20,20) must read red.
TEST_F (KVXLayerCompositingTest, OwnLayerAtFullOpacityRecompositesWhenTheChildOrderChanges)
{
    SceneComponent root ({0, 0, 48, 48}, solid (SK_ColorBLACK));
    auto& container = root.addChild ({0, 0, 40, 40}, nothing);
    container.scaffold->ownLayer = true;
    auto& lower = container.addChild ({10, 10, 20, 20}, solid (SK_ColorRED));
    container.addChild ({15, 15, 20, 20}, solid (SK_ColorGREEN));

    renderer->renderFrame (root);
    EXPECT_NE (container.scaffold->renderTarget.lock(), nullptr);
    expectPixels (renderer->readPixels(), {{12, 12, red}, {20, 20, green}, {32, 32, green}, {44, 44, black}});

    // No layer changes: only the new child order can make the container's target be redrawn.
    lower.toFront (false);
    // Only the child order differs from the previous frame, yet the readback must change.
    renderer->renderFrame (root);
    expectPixels (renderer->readPixels(), {{12, 12, red}, {20, 20, red}, {32, 32, green}});
}

// The root's transform moves it a quarter pixel per frame. While it moves, the existing texture is
// drawn at the offset without repainting. After the offset has held at 0.75 for the frames shown,
// the painter runs once more at the sub-pixel place, and the texture returns to x 0.
TEST_F (KVXLayerCompositingTest, MovedComponentIsShiftedEachFrameAndRepaintedOnceItRests)
{
    // The root moves through its transform, by a quarter pixel per frame, then rests.
    SceneComponent root ({0, 0, 40, 20},
                         [] (SkCanvas* canvas)
                         {
                             canvas->drawColor (SK_ColorBLACK);
                             SkPaint paint;
                             paint.setColor (SK_ColorWHITE);
                             paint.setAntiAlias (true);
                             canvas->drawRect (SkRect::MakeXYWH (10, 0, 10, 20), paint);
                         });

    struct Case
    {
        float offset;  // the root's x position
        int paints;    // painter runs so far
        float drawnAt; // the layer texture's x position
    };

    const Case cases[] = {
        {0.0f, 1, 0.0f},                                         // first paint
        {0.25f, 1, 0.25f},                                       // moving: shifted as a texture
        {0.5f, 1, 0.5f},   {0.75f, 1, 0.75f}, {0.75f, 1, 0.75f}, // resting, counting 2
        {0.75f, 2, 0.0f}, // counting 3: painted at the sub-pixel place, the texture back on whole pixels
        {0.75f, 2, 0.0f},
    };

    int frame = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("frame " + std::to_string (frame++));
        // The transform is set every frame, including the rest frames, where it is unchanged.
        root.setTransform (AffineTransform::translation (c.offset, 0.0f));
        renderer->renderFrame (root);
        EXPECT_EQ (root.getPainter().paints.load(), c.paints);
        // drawPosition belongs to a GL-side texture object, so it is read on the GL thread.
        renderer->onGLThread ([&] (KVXGPUContext&) { EXPECT_FLOAT_EQ (textureOf (root)->drawPosition.x, c.drawnAt); });
    }

    // The rectangle now spans x 10.75 to 20.75: a quarter of column 10 and three quarters of 20.
    expectPixels (renderer->readPixels(),
                  {{10, 5, {64, 64, 64, 255}}, {15, 5, white}, {20, 5, {191, 191, 191, 255}}, {21, 5, black}});
}

// With ownLayer the root has both a texture and a render target. Size 0 must release both, delete
// the GL texture and leave no resource still waiting for release. Restoring the size must make a
// new registered texture and paint a second time.
TEST_F (KVXLayerCompositingTest, ZeroSizeReleasesTheGPUObjectsAndTheOldSizeMakesNewOnes)
{
    SceneComponent root ({0, 0, 40, 30}, solid (SK_ColorRED));
    root.scaffold->ownLayer = true;

    renderer->renderFrame (root);
    const std::weak_ptr<KVXTexture> oldTexture = root.scaffold->texture;
    const std::weak_ptr<KVXRenderTarget> oldTarget = root.scaffold->renderTarget;
    ASSERT_FALSE (oldTexture.expired());
    ASSERT_FALSE (oldTarget.expired());
    GLuint textureName = 0;
    renderer->onGLThread ([&] (KVXGPUContext&) { textureName = oldTexture.lock()->getName(); });

    root.setSize (0, 0);
    renderer->renderFrame (root);

    EXPECT_TRUE (oldTexture.expired());
    EXPECT_TRUE (oldTarget.expired());
    renderer->onGLThread (
        [&] (KVXGPUContext& gpu)
        {
            EXPECT_EQ (glIsTexture (textureName), GL_FALSE);

            // No resource is still flagged for release, so the release finished within the frame
            // that saw the zero size.
            for (const auto& resource : gpu.getResources())
                EXPECT_FALSE (resource->isReleaseRequested());
        });

    root.setSize (40, 30);
    renderer->renderFrame (root);

    EXPECT_EQ (root.getPainter().paints.load(), 2);
    EXPECT_NE (root.scaffold->renderTarget.lock(), nullptr);
    renderer->onGLThread (
        [&] (KVXGPUContext& gpu)
        {
            const auto texture = textureOf (root);
            ASSERT_NE (texture, nullptr);
            EXPECT_EQ (glIsTexture (texture->getName()), GL_TRUE);
            EXPECT_NE (std::find (gpu.getResources().begin(), gpu.getResources().end(), texture),
                       gpu.getResources().end());
        });
    expectPixels (renderer->readPixels(), {{1, 1, red}, {38, 28, red}});
}

TEST_F (KVXLayerCompositingTest, DestroyedComponentHandsItsTextureBackAtTheEndOfTheNextFrame)
{
    SceneComponent root ({0, 0, 40, 30}, solid (SK_ColorBLACK));
    // Owned through a unique_ptr so that it can be destroyed while the root lives on.
    auto child = std::make_unique<SceneComponent> (Rectangle<int> (5, 5, 10, 10), solid (SK_ColorRED));
    root.addAndMakeVisible (*child);

    renderer->renderFrame (root);
    const std::weak_ptr<KVXTexture> texture = child->scaffold->texture;
    GLuint textureName = 0;
    renderer->onGLThread ([&] (KVXGPUContext&) { textureName = texture.lock()->getName(); });

    // The child is destroyed between frames. By the end of the next frame its texture must have
    // expired and its GL name been deleted, and its area shows the root's black.
    child.reset();
    renderer->renderFrame (root);

    EXPECT_TRUE (texture.expired());
    renderer->onGLThread ([&] (KVXGPUContext&) { EXPECT_EQ (glIsTexture (textureName), GL_FALSE); });
    expectPixels (renderer->readPixels(), {{8, 8, black}});
}

// Layer size is ceil (size × scale + 1). The root is 33 × 17 points: at 1.5, 49.5 + 1 becomes 51
// and 25.5 + 1 becomes 27. The child is 10 × 6: at 2, that gives 21 × 13. Each scale change must
// repaint both layers and free the child's previous texture.
TEST_F (KVXLayerCompositingTest, DisplayScaleSizesLayersAndPlacesPixels)
{
    struct Case
    {
        float scale;
        Point<int> rootLayer, childLayer; // ceil (size × scale + 1)
    };

    const Case cases[] = {{1.0f, {34, 18}, {11, 7}}, {2.0f, {67, 35}, {21, 13}}, {1.5f, {51, 27}, {16, 10}}};

    SceneComponent root ({0, 0, 33, 17}, solid (SK_ColorBLACK));
    auto& child = root.addChild ({5, 5, 10, 6}, solid (SK_ColorRED));
    int expectedPaints = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("scale " + std::to_string (c.scale));
        // Taken before the frame. On the first pass it is an empty weak pointer, which already
        // counts as expired.
        const std::weak_ptr<KVXTexture> previous = child.scaffold->texture;

        renderer->renderFrame (root, c.scale);

        // A new scale reallocates and repaints every layer.
        EXPECT_EQ (child.getPainter().paints.load(), ++expectedPaints);
        EXPECT_EQ (root.getPainter().paints.load(), expectedPaints);
        EXPECT_TRUE (previous.expired());

        renderer->onGLThread (
            [&] (KVXGPUContext&)
            {
                EXPECT_EQ (Point<int> (textureOf (root)->getWidth(), textureOf (root)->getHeight()), c.rootLayer);
                EXPECT_EQ (Point<int> (textureOf (child)->getWidth(), textureOf (child)->getHeight()), c.childLayer);
            });

        // The first and last pixels wholly inside the child, and the nearest wholly outside it.
        const auto firstIn = [&] (float edge) { return static_cast<int> (std::ceil (edge * c.scale)); };
        // The child spans 5 to 15 by 5 to 11 points. At scale 1.5 its left edge is at 7.5: the
        // first pixel inside is ceil → 8 and the last outside is floor − 1 → 6. Its right edge is
        // at 22.5: the last pixel inside is floor − 1 → 21 and the first outside is ceil → 23.
        const auto lastIn = [&] (float edge) { return static_cast<int> (std::floor (edge * c.scale)) - 1; };
        const auto outBefore = [&] (float edge) { return static_cast<int> (std::floor (edge * c.scale)) - 1; };
        const auto outAfter = [&] (float edge) { return static_cast<int> (std::ceil (edge * c.scale)); };
        expectPixels (renderer->readPixels(), {{firstIn (5), firstIn (5), red},
                                               {outBefore (5), outBefore (5), black},
                                               {lastIn (15), lastIn (11), red},
                                               {outAfter (15), outAfter (11), black}});
    }
}

// runLayerFrame is called directly, with the test's own texture, vertex array and framebuffer
// bound. All three bindings must read the same afterwards.
TEST_F (KVXLayerCompositingTest, FrameLeavesTextureVertexArrayAndFramebufferBindingsAsItFoundThem)
{
    SceneComponent root ({0, 0, 32, 32}, solid (SK_ColorBLACK));
    auto& translucent = root.addChild ({4, 4, 16, 16}, solid (SK_ColorRED));
    translucent.setAlpha (0.5f);
    renderer->renderFrame (root);

    // Both layers are marked dirty so the direct frame really paints, including through the
    // translucent child's target.
    root.scaffold->dirty.exchange (true);
    translucent.scaffold->dirty.exchange (true);
    // The node tree is built on the test thread, before the GL-thread call that consumes it.
    const std::vector<KVXRenderNode> nodes{makeRenderNode (root, root.getLocalBounds().toFloat())};

    renderer->onGLThread (
        [&] (KVXGPUContext& gpu)
        {
            GLuint texture = 0, vertexArray = 0, framebuffer = 0;
            glGenTextures (1, &texture);
            glGenVertexArrays (1, &vertexArray);
            glGenFramebuffers (1, &framebuffer);
            glBindTexture (GL_TEXTURE_2D, texture);
            glBindVertexArray (vertexArray);
            glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);

            runLayerFrame (gpu, *renderer->getFrameTarget(), nodes);

            EXPECT_EQ (integer (GL_TEXTURE_BINDING_2D), static_cast<GLint> (texture));
            EXPECT_EQ (integer (GL_VERTEX_ARRAY_BINDING), static_cast<GLint> (vertexArray));
            EXPECT_EQ (integer (GL_FRAMEBUFFER_BINDING), static_cast<GLint> (framebuffer));

            // Everything is unbound before deletion so that the context is left with no bindings
            // to the deleted names.
            glBindFramebuffer (GL_FRAMEBUFFER, 0);
            glBindVertexArray (0);
            glBindTexture (GL_TEXTURE_2D, 0);
            glDeleteFramebuffers (1, &framebuffer);
            glDeleteVertexArrays (1, &vertexArray);
            glDeleteTextures (1, &texture);
        });

    // A second paint proves that the direct frame did its work rather than returning early.
    EXPECT_EQ (translucent.getPainter().paints.load(), 2) << "the frame painted";
}

// The painter draws red and then raises one of three kinds of failure, one of which is not a
// std::exception. The frame must not throw. The faulty layer must show the root's blue, not the
// partial red, and the sibling must still draw green.
TEST_F (KVXLayerCompositingTest, ThrowingPainterLeavesItsLayerClearAndTheFrameComplete)
{
    struct Case
    {
        const char* fault;
        std::function<void()> raise;
    };

    const Case cases[] = {
        {"vector access out of range", [] { (void)std::vector<int>().at (3); }},
        {"value read before it was set", [] { (void)QNTChecked<float>().get(); }},
        {"not a standard exception", [] { throw 7; }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fault);
        SceneComponent root ({0, 0, 40, 20}, solid (SK_ColorBLUE));
        auto& faulty =
            root.addChild ({0, 0, 20, 20},
                           [&c] (SkCanvas* canvas)
                           {
                               canvas->drawColor (SK_ColorRED); // drawn before the fault: must not survive it
                               c.raise();
                           });
        root.addChild ({20, 0, 20, 20}, solid (SK_ColorGREEN));

        for (int frame = 0; frame < 2; ++frame)
        {
            ASSERT_NO_THROW (renderer->renderFrame (root));
            expectPixels (renderer->readPixels(), {{5, 5, blue}, {25, 5, green}});
            // Marked dirty again so that the second frame calls the faulty painter a second time.
            faulty.scaffold->dirty.exchange (true);
        }

        // The count includes the painter runs that failed.
        EXPECT_EQ (faulty.getPainter().paints.load(), 2);
    }
}
