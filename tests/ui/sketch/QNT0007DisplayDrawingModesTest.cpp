// The product display's two drawing modes: the same fed display, drawn by its own GL frame once
// with its views drawing through GL and once into raster surfaces, gives the same picture within
// the rounding of two blending paths, in every state the table lists; and the GPU mode really
// composites on the GPU (layer textures, a framebuffer per view, no view pixels).

#include "ui/GLTestSupport.h"
#undef KeyPress

#include "framework/ui/gpu/KVXGPUContext.h"
#include "framework/ui/sketch/SkiaCanvasWithBackingTexture.h"
#include "product/metering/QNT0007Meters.h"
#include "tools/snapshot/MetersScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

using namespace juce;
namespace snap = corvane::snapshot;

namespace
{
/** What one mode's views hold after a frame. */
struct Structure
{
    int viewsWithFramebuffer = 0;
    int viewsWithPixels = 0;
    int layerTextures = 0;
};

Structure structureOf (const KVXSketchAbstract& display)
{
    Structure s;

    for (const auto& view : display.getDrawList())
    {
        if (const auto& canvas = view->offscreenCanvas)
        {
            s.viewsWithFramebuffer += canvas->renderTarget != nullptr && canvas->renderTarget->getFramebuffer() != 0;
            s.viewsWithPixels += canvas->pixels.size() != 0;
        }

        for (const auto& layer : view->getLayers())
            s.layerTextures += layer.texture != nullptr && layer.texture->getName() != 0;
    }

    return s;
}

/** The GL names of a display's textures and framebuffers (view targets and layers). */
struct Names
{
    std::set<GLuint> textures, framebuffers;
};

Names namesOf (const KVXSketchAbstract& display)
{
    Names n;

    for (const auto& view : display.getViews())
    {
        if (const auto& canvas = view->offscreenCanvas)
        {
            if (canvas->texture != nullptr)
                n.textures.insert (canvas->texture->getName());

            if (canvas->renderTarget != nullptr)
                n.framebuffers.insert (canvas->renderTarget->getFramebuffer());
        }

        for (const auto& layer : view->getLayers())
            if (layer.texture != nullptr)
                n.textures.insert (layer.texture->getName());
    }

    n.textures.erase (0);
    n.framebuffers.erase (0);
    return n;
}

class QNT0007DisplayDrawingModesTest : public ::testing::Test
{
protected:
    GLTestContext gl;
};

TEST_F (QNT0007DisplayDrawingModesTest, BothModesDrawTheSamePicture)
{
    struct Case
    {
        const char* name;
        bool dark;
        float scale;
        bool dimmed;      // the history and the readout dimmed from outside, as with the power off
        bool hiddenInput; // every layer of the input meter hidden
    };

    const Case cases[]{
        {"light, scale 1", false, 1.0f, false, false},
        {"dark, scale 1", true, 1.0f, false, false},
        {"light, scale 2", false, 2.0f, false, false},
        {"dark, scale 1.5 (views at fractional device positions)", true, 1.5f, false, false},
        {"dimmed history and readout", false, 1.0f, true, false},
        {"dimmed, dark, scale 2", true, 2.0f, true, false},
        {"input meter hidden", false, 1.0f, false, true},
    };

    // Two blending paths over 8-bit premultiplied colour round apart by a step or two.
    constexpr int tolerance = 2;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto raster = snap::fedMetersDisplay (c.dark, false);
        auto gpu = snap::fedMetersDisplay (c.dark, true);

        for (auto* display : {raster.get(), gpu.get()})
        {
            if (c.dimmed)
                display->setElementStates (
                    {{QNT0007Meters::grHistory, {{0, true}}}, {QNT0007Meters::topBarDisplay, {{0, true}}}});

            if (c.hiddenInput)
                display->inputOutput.inputMeter->setLayersHidden (true);
        }

        snap::Pixels pictures[2];
        Structure structures[2];

        ASSERT_TRUE (gl.run (
            [&]
            {
                KVXGPUContext context;
                int i = 0;

                for (auto* display : {raster.get(), gpu.get()})
                {
                    pictures[i] = snap::drawDisplayFrame (*display, context, c.scale);
                    structures[i] = structureOf (*display);
                    display->releaseGPUResources();
                    ++i;
                }

                context.releaseGPUResources();
            }));

        ASSERT_EQ (pictures[0].width, pictures[1].width);
        ASSERT_EQ (pictures[0].height, pictures[1].height);

        const auto views = static_cast<int> (gpu->getDrawList().size());
        EXPECT_EQ (structures[0].viewsWithPixels, views);
        EXPECT_EQ (structures[0].viewsWithFramebuffer, 0);
        EXPECT_EQ (structures[0].layerTextures, 0);
        EXPECT_EQ (structures[1].viewsWithPixels, 0);
        EXPECT_EQ (structures[1].viewsWithFramebuffer, views);
        EXPECT_GE (structures[1].layerTextures, views);

        int drawn = 0, differing = 0, worst = 0;

        for (size_t p = 0; p < pictures[0].rgba.size(); ++p)
        {
            const auto& a = pictures[0].rgba[p];
            const auto& b = pictures[1].rgba[p];
            drawn += a[3] != 0;
            int d = 0;

            for (size_t ch = 0; ch < 4; ++ch)
                d = std::max (d, std::abs (int (a[ch]) - int (b[ch])));

            differing += d > tolerance;
            worst = std::max (worst, d);
        }

        // A picture of the fed display covers a good part of it (bars, history, readout).
        EXPECT_GT (drawn, pictures[0].width * pictures[0].height / 20);
        EXPECT_EQ (differing, 0) << "largest channel difference " << worst;
    }
}

TEST_F (QNT0007DisplayDrawingModesTest, AScaleChangeDeletesTheSurfacesOfTheOldScale)
{
    for (const bool gpu : {false, true})
    {
        SCOPED_TRACE (gpu ? "GPU drawing" : "raster drawing");
        auto display = snap::fedMetersDisplay (false, gpu);
        Names before, after;
        int leftTextures = 0, leftFramebuffers = 0;

        ASSERT_TRUE (gl.run (
            [&]
            {
                using namespace juce::gl;
                KVXGPUContext context;
                snap::drawDisplayFrame (*display, context, 1.0f);
                before = namesOf (*display);
                snap::drawDisplayFrame (*display, context, 2.0f);
                after = namesOf (*display);

                // GL may hand an old name to a new object; the others must be gone.
                for (const auto name : before.textures)
                    leftTextures += after.textures.count (name) == 0 && glIsTexture (name) == GL_TRUE;

                for (const auto name : before.framebuffers)
                    leftFramebuffers += after.framebuffers.count (name) == 0 && glIsFramebuffer (name) == GL_TRUE;

                display->releaseGPUResources();
                context.releaseGPUResources();
            }));

        EXPECT_GE (before.textures.size(), display->getDrawList().size());
        EXPECT_EQ (before.framebuffers.empty(), !gpu);
        EXPECT_EQ (leftTextures, 0);
        EXPECT_EQ (leftFramebuffers, 0);
    }
}
} // namespace
