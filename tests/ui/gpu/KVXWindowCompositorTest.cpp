// The window compositor redraws only where a frame's draws differ from the last frame's: after
// each change of a sequence (quads moved, repainted, faded, hidden, reordered, a translucent group
// recomposited, the window resized), the picture it presents equals the one a fresh compositor
// draws whole from the same draws, and it redraws nothing when nothing changed.

#include "ui/GLTestSupport.h"

#include "framework/ui/gpu/KVXGPUContext.h"
#include "framework/ui/gpu/KVXWindowCompositor.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

using namespace juce;
using namespace juce::gl;

namespace
{
// Fixture that shares one GL test context across the suite: it is created before the first test
// and destroyed after the last, and each test runs its GL work inside gl->run.
class KVXWindowCompositorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { gl = std::make_unique<GLTestContext>(); }
    static void TearDownTestSuite() { gl.reset(); }

    // Static inline so the static suite hooks can set and reset it without an instance.
    static inline std::unique_ptr<GLTestContext> gl;
};

// Clear colour for every compositor here; 0.2 of 255 reads back as 51, the value the second test
// expects where nothing is drawn.
constexpr std::array<float, 4> grey{0.2f, 0.2f, 0.2f, 1.0f};

/** One quad of the scene: a texture of one premultiplied colour, where and how it is drawn. */
struct Quad
{
    // Held through a shared_ptr, so std::swap on two quads exchanges only the pointers and flags:
    // the same textures are drawn in the other order.
    std::shared_ptr<KVXTexture> texture;
    // Scene::draw skips a quad whose shown is false, and turns GL_BLEND on or off for each quad by
    // blended.
    bool shown = true, blended = true;
    // CPU copy of the texture, width * height * 4 bytes of RGBA by rows; patch edits it in place
    // before uploading.
    std::vector<uint8_t> pixels;
};

/** A window's worth of quads drawn in order through a GPU context, as the editor's frame does.
    Drawing thread. */
struct Scene
{
    // Window size in pixels, passed to beginFrame and used for every readback; the resize case
    // changes it to 80 x 72.
    Point<int> size{96, 64};
    std::vector<Quad> quads;

    // A translucent group: its child is composited into the group's own target when the group is
    // dirty, and the target's texture is then drawn over the quads.
    std::shared_ptr<KVXRenderTarget> group;
    Quad groupChild;
    bool groupDirty = true;

    // Resets every byte to rgba, marks the first row, and uploads the whole buffer with the quad
    // placed at `at`.
    void fill (Quad& quad, std::array<uint8_t, 4> rgba, Point<float> at)
    {
        auto& texture = *quad.texture;
        auto& pixels = quad.pixels;
        // Sized from the texture each time, e.g. 60 * 40 * 4 = 9600 bytes for the panel, so a
        // refill never keeps stale bytes.
        pixels.assign (static_cast<size_t> (texture.getWidth() * texture.getHeight() * 4), 0);

        for (size_t i = 0; i < pixels.size(); i += 4)
            for (size_t c = 0; c < 4; ++c)
                pixels[i + c] = rgba[c];

        // A lighter first row, so that a flipped or shifted texture shows.
        for (size_t i = 0; i < static_cast<size_t> (texture.getWidth() * 4); i += 4)
            pixels[i] = 255;

        // The two position arguments are the draw position; patch passes drawPosition back so a
        // partial upload does not move the quad.
        texture.update (pixels.data(), at.x, at.y);
    }

    /** Paints a block of the quad's pixels and uploads what changed. */
    void patch (Quad& quad, Rectangle<int> block, std::array<uint8_t, 4> rgba)
    {
        const auto w = quad.texture->getWidth();

        // The block is in texture pixels and must lie inside the texture; byte offset is (y * w +
        // x) * 4 + c, e.g. (10 * 60 + 20) * 4 = 2480 for the first byte of block {20, 10, 5, 3} on
        // the 60-wide panel.
        for (int y = block.getY(); y < block.getBottom(); ++y)
            for (int x = block.getX(); x < block.getRight(); ++x)
                for (size_t c = 0; c < 4; ++c)
                    quad.pixels[static_cast<size_t> ((y * w + x) * 4) + c] = rgba[c];

        // The whole buffer is handed over; the cases expect the first updateChanged on a texture
        // to damage the whole quad and later ones only the changed block widened by one pixel on
        // each side.
        quad.texture->updateChanged (quad.pixels.data(), quad.texture->drawPosition.x, quad.texture->drawPosition.y);
    }

    // New quads go last, so each one draws over the ones before it.
    void add (int w, int h, std::array<uint8_t, 4> rgba, Point<float> at)
    {
        quads.push_back ({std::make_shared<KVXTexture> (w, h), true, true, {}});
        fill (quads.back(), rgba, at);
    }

    /** Draws the scene through `compositor` and presents it into `into`. */
    void draw (KVXGPUContext& context, KVXWindowCompositor& compositor, KVXRenderTarget& into)
    {
        // Bound before beginFrame: the second test checks this framebuffer is still bound after
        // the frame and holds the presented picture.
        glBindFramebuffer (GL_FRAMEBUFFER, into.getFramebuffer());
        compositor.beginFrame (size);
        // Draws go into the compositor's own framebuffer at the window size, not into `into`.
        KVXRenderTarget picture (compositor.getFramebuffer(), false, {}, size.toFloat());
        // The compositor is set on the context for this frame's draws and cleared after it, so the
        // reference frame drawn next through another compositor never reaches this one.
        context.setWindowCompositor (&compositor);
        context.pushRenderTarget (&picture);
        glEnable (GL_BLEND);
        // Premultiplied blending, result = src + dst * (1 - src alpha), matching the premultiplied
        // colours the quads are filled with.
        glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

        for (const auto& quad : quads)
        {
            if (!quad.shown)
                continue;

            if (quad.blended)
                glEnable (GL_BLEND);
            else
                glDisable (GL_BLEND);

            context.drawTexture (*quad.texture);
        }

        if (group != nullptr)
        {
            // Turned back on because the last quad may have been drawn unblended.
            glEnable (GL_BLEND);

            // The group target is recomposited only when dirty; otherwise its old contents are
            // reused and only its texture is drawn, which is why "the group drawn again unchanged"
            // expects no damage.
            if (groupDirty)
            {
                context.pushRenderTarget (group.get());
                // Cleared to transparent so the child's earlier pixels do not show through its new
                // ones.
                glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
                glClear (GL_COLOR_BUFFER_BIT);
                context.drawTexture (*groupChild.texture);
                context.popRenderTarget();
                groupDirty = false;
            }

            context.drawTexture (*group->getColourTexture());
        }

        // endFrame runs while the picture target is still pushed, and the compositor is detached
        // only afterwards.
        compositor.endFrame();
        context.popRenderTarget();
        context.setWindowCompositor (nullptr);
    }
};

std::vector<uint8_t> readFramebuffer (GLuint framebuffer, Point<int> size)
{
    std::vector<uint8_t> pixels (static_cast<size_t> (size.x * size.y * 4));
    glBindFramebuffer (GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei (GL_PACK_ALIGNMENT, 1);
    glReadPixels (0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer (GL_READ_FRAMEBUFFER, 0);
    return pixels;
}

// Sums the rectangles' areas, so overlapping rectangles count twice; int64_t keeps width * height
// products from overflowing.
int64_t area (const RectangleList<int>& list)
{
    int64_t sum = 0;

    for (const auto& r : list)
        sum += static_cast<int64_t> (r.getWidth()) * r.getHeight();

    return sum;
}
} // namespace

TEST_F (KVXWindowCompositorTest, PartialRedrawsGiveThePictureOfAWholeOneAfterEachChange)
{
    struct Case
    {
        const char* name;
        std::function<void (Scene&, KVXWindowCompositor&)> change;
        int64_t redrawn; // pixels the partial frame redraws; −1: some, not said how many
    };

    // The cases run in order on one scene and one partial compositor, so each builds on the last:
    // "a block painted as it was" repeats the previous patch and expects no damage, and the resize
    // leaves the later cases at 80 x 72.
    const Case cases[]{
        {"nothing changed", [] (Scene&, KVXWindowCompositor&) {}, 0},
        {"a quad moved",
         [] (Scene& s, KVXWindowCompositor&) { s.quads[2].texture->drawPosition += Point<float> (7, 3); }, -1},
        {"new pixels in a quad",
         [] (Scene& s, KVXWindowCompositor&) {
             s.fill (s.quads[1], {0, 90, 0, 90}, s.quads[1].texture->drawPosition);
         },
         20 * 10},
        {"a block compared for the first time",
         [] (Scene& s, KVXWindowCompositor&) {
             // The first patch of quad 0 damages the whole 60 x 40 panel, 2400 pixels, even though
             // one pixel changed.
             s.patch (s.quads[0], {0, 0, 1, 1}, {40, 40, 120, 255});
         },
         60 * 40},
        {"a block of a quad changed",
         [] (Scene& s, KVXWindowCompositor&) {
             // A 5 x 3 block plus one pixel on each side: 7 * 5 = 35 pixels.
             s.patch (s.quads[0], {20, 10, 5, 3}, {200, 200, 0, 255});
         },
         (5 + 2) * (3 + 2)},
        {"two blocks of a quad changed",
         [] (Scene& s, KVXWindowCompositor&)
         {
             s.patch (s.quads[0], {2, 30, 2, 2}, {0, 200, 0, 255});
             s.patch (s.quads[0], {50, 4, 3, 3}, {0, 200, 200, 255});
         },
         -1},
        {"a block painted as it was",
         [] (Scene& s, KVXWindowCompositor&) {
             s.patch (s.quads[0], {50, 4, 3, 3}, {0, 200, 200, 255});
         },
         0},
        {"the group's child changed",
         [] (Scene& s, KVXWindowCompositor&)
         {
             // The group target is 24 x 16, so recompositing it damages 384 pixels wherever the
             // child changed.
             s.fill (s.groupChild, {0, 120, 120, 160}, {2, 2});
             s.groupDirty = true;
         },
         24 * 16},
        {"the group drawn again unchanged", [] (Scene&, KVXWindowCompositor&) {}, 0},
        {"a quad faded", [] (Scene& s, KVXWindowCompositor&) { s.quads[3].texture->extraAlpha = 0.5f; }, 8 * 8},
        {"a quad hidden", [] (Scene& s, KVXWindowCompositor&) { s.quads[1].shown = false; }, -1},
        {"a quad shown again", [] (Scene& s, KVXWindowCompositor&) { s.quads[1].shown = true; }, -1},
        {"two quads swapped", [] (Scene& s, KVXWindowCompositor&) { std::swap (s.quads[1], s.quads[2]); }, -1},
        {"a quad drawn unblended", [] (Scene& s, KVXWindowCompositor&) { s.quads[3].blended = false; }, 8 * 8},
        {"a quad scaled",
         [] (Scene& s, KVXWindowCompositor&) {
             s.quads[2].texture->drawSize = {32.0f, 20.0f};
         },
         -1},
        {"a quad at a fraction of a pixel",
         [] (Scene& s, KVXWindowCompositor&) { s.quads[3].texture->drawPosition += Point<float> (0.5f, 0.25f); }, -1},
        {"the window resized",
         [] (Scene& s, KVXWindowCompositor&) {
             // A new size redraws the whole window, 80 * 72 = 5760 pixels; the loop reallocates
             // the target to match.
             s.size = {80, 72};
         },
         80 * 72},
        {"everything asked for", [] (Scene&, KVXWindowCompositor& c) { c.redrawEverything(); }, 80 * 72},
        {"a quad partly outside",
         [] (Scene& s, KVXWindowCompositor&) {
             // The 16 x 16 quad at (70, 60) reaches x 86 and y 76, past the 80 x 72 window on both
             // axes.
             s.quads[2].texture->drawPosition = {70.0f, 60.0f};
         },
         -1},
    };

    ASSERT_TRUE (gl->run (
        [&]
        {
            KVXGPUContext context;
            KVXWindowCompositor partial (grey);
            Scene scene;
            scene.add (60, 40, {40, 40, 120, 255}, {4, 6}); // opaque panel
            scene.add (20, 10, {0, 100, 0, 128}, {10, 10}); // translucent, over the panel
            scene.add (16, 16, {150, 0, 0, 200}, {50, 30}); // partly over the panel
            scene.add (8, 8, {0, 0, 200, 255}, {30, 20});   // opaque, on top
            // The group sits at (60, 40) with size 24 x 16 and is drawn at 0.75 alpha.
            scene.group = KVXRenderTarget::createWithFramebuffer ({60.0f, 40.0f}, {24.0f, 16.0f});
            scene.group->getColourTexture()->extraAlpha = 0.75f;
            scene.groupChild = {std::make_shared<KVXTexture> (20, 12), true, true, {}};
            scene.fill (scene.groupChild, {120, 0, 120, 200}, {2, 2});

            // The one target every partial frame presents into, kept across cases so the partial
            // compositor builds on its earlier picture.
            auto target = KVXRenderTarget::createWithFramebuffer ({}, scene.size.toFloat());
            // The first frame, before any case, draws everything, so the cases measure only what
            // their change damages.
            scene.draw (context, partial, *target);

            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.name);
                c.change (scene, partial);

                // Reallocated only when the scene's size changed, i.e. in the resize case.
                if (target->size != scene.size.toFloat())
                {
                    target->size = scene.size.toFloat();
                    target->allocateTexture();
                }

                scene.draw (context, partial, *target);
                const auto redrawn = area (partial.getLastDamage());
                const auto afterPartial = readFramebuffer (target->getFramebuffer(), scene.size);

                // A fresh compositor with no earlier frame draws the whole scene; its picture is
                // the reference for the partial one.
                KVXWindowCompositor whole (grey);
                auto reference = KVXRenderTarget::createWithFramebuffer ({}, scene.size.toFloat());
                scene.draw (context, whole, *reference);
                const auto afterWhole = readFramebuffer (reference->getFramebuffer(), scene.size);

                EXPECT_EQ (afterPartial, afterWhole) << "exact: the same draws over the same pixels";

                if (c.redrawn >= 0)
                    EXPECT_EQ (redrawn, c.redrawn);
                else
                    EXPECT_GT (redrawn, 0);

                // Damage never exceeds the window's area.
                EXPECT_LT (redrawn, static_cast<int64_t> (scene.size.x) * scene.size.y + 1);
                // Released each case, since a new reference compositor and target are made for
                // every case.
                whole.release();
                reference->release();
            }

            for (auto& quad : scene.quads)
                quad.texture->release();

            scene.groupChild.texture->release();
            scene.group->release();

            target->release();
            partial.release();
            context.releaseGPUResources();
        }));
}

TEST_F (KVXWindowCompositorTest, PresentsIntoTheFramebufferBoundAtTheStartAndLeavesItBound)
{
    ASSERT_TRUE (gl->run (
        [&]
        {
            KVXGPUContext context;
            KVXWindowCompositor compositor (grey);
            Scene scene;
            scene.add (8, 8, {0, 0, 200, 255}, {2, 2});
            auto target = KVXRenderTarget::createWithFramebuffer ({}, scene.size.toFloat());

            scene.draw (context, compositor, *target);

            GLint bound = 0;
            glGetIntegerv (GL_DRAW_FRAMEBUFFER_BINDING, &bound);
            EXPECT_EQ (static_cast<GLuint> (bound), target->getFramebuffer());

            const auto pixels = readFramebuffer (target->getFramebuffer(), scene.size);
            // Bottom-up rows: the top-left corner is in the last row read; the quad is at (2, 2).
            const auto at = [&] (int x, int y)
            { return &pixels[static_cast<size_t> (((scene.size.y - 1 - y) * scene.size.x + x) * 4)]; };
            EXPECT_EQ (at (0, 0)[0], 51) << "the clear colour where nothing is drawn";
            EXPECT_EQ (at (4, 4)[2], 200) << "the quad";
            EXPECT_EQ (at (4, 2)[0], 255) << "its first row, the right way up";

            target->release();
            scene.quads[0].texture->release();
            compositor.release();
            context.releaseGPUResources();
        }));
}
