// The meter view base: hit-test edges, which layers a draw renders (dirty levels, hard-dirty-only
// views, forced draws, inactive views and redraw-all), compositing at 40 % while dimmed, layers
// without a draw function, and the Reset Meters clicks of an interactive view.

#include "framework/ui/sketch/QNTSketch.h"
#include "product/metering/QNT0007Meters.h"

#include "ui/GLTestSupport.h"
#include "ui/RasterPainting.h"
#include "ui/SketchTestSupport.h"

// X11's event-type macro would replace JUCE's class name.
#undef KeyPress

#include <gtest/gtest.h>

using namespace juce;
using namespace corvane_sketch_test;
using corvane_ui_test::paintRaster;
using corvane_ui_test::pixelNear;
namespace sk = corvane::sk;

namespace
{
/** A view whose layers count their renders and fill the view white. */
class CountingView : public QNTSketch
{
public:
    // Each layer's function counts its calls in renders[i] and fills the canvas opaque white only
    // when it is given one. A null canvas therefore lets draws be counted without producing
    // pixels.
    CountingView (int id, uint16_t flags, unsigned numLayers = 1) : QNTSketch (id, flags)
    {
        // The counters are sized before the functions are set, because each function indexes
        // renders by its layer number.
        renders.assign (numLayers, 0);
        for (unsigned i = 0; i < numLayers; ++i)
            setLayerFunction (i,
                              [this, i] (sk::SkCanvas* canvas)
                              {
                                  ++renders[i];
                                  if (canvas != nullptr)
                                      canvas->drawColor (0xFFFFFFFF);
                              });
    }

    std::vector<int> renders;
};

/** Draws the view onto a raster of its size; returns the pixels. */
corvane_ui_test::Raster drawView (QNTSketch& view, bool force)
{
    // The raster matches the view's width and height at scale 1, so raster pixels map one to one
    // onto view coordinates.
    const auto& b = view.getBounds();
    return paintRaster (static_cast<int> (b.width), static_cast<int> (b.height), 1.0f,
                        [&] (sk::SkCanvas& canvas) { view.draw (&canvas, force); });
}

class QNTSketchTest : public GuiTestSuite
{
};
} // namespace

// Hit testing treats the rectangle as closed: 0 and the full width or height are inside, and
// anything 0.01 beyond is outside.
TEST_F (QNTSketchTest, HitTestIncludesTheRightAndBottomEdges)
{
    struct Case
    {
        float x, y;
        bool inside;
    };
    // The readout's rectangle is 94 x 24.
    const Case cases[] = {
        {0.0f, 0.0f, true},    {94.0f, 24.0f, true},  {94.0f, 0.0f, true},    {47.0f, 12.0f, true},
        {94.01f, 5.0f, false}, {-0.01f, 5.0f, false}, {47.0f, 24.01f, false}, {47.0f, -0.5f, false},
    };
    CountingView view (QNT0007Meters::topBarDisplay, 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ (view.hitTest (c.x, c.y), c.inside);
    }
}

// Clean layers never render, even when forced. Soft and hard dirt render without force. A
// hard-dirty-only view (flag 0x0100) skips soft dirt unless the draw is forced. A rendered layer
// becomes clean, and a skipped one keeps its dirt.
TEST_F (QNTSketchTest, DrawRendersTheLayersThatNeedIt)
{
    struct Case
    {
        const char* name;
        bool hardDirtyOnly;
        int dirty;
        bool force;
        bool rendered;
    };
    const Case cases[] = {
        {"clean", false, QNTSketch::clean, true, false},
        {"soft", false, QNTSketch::softDirty, false, true},
        {"hard", false, QNTSketch::hardDirty, false, true},
        {"hard-only view, soft, unforced", true, QNTSketch::softDirty, false, false},
        {"hard-only view, soft, forced", true, QNTSketch::softDirty, true, true},
        {"hard-only view, hard, unforced", true, QNTSketch::hardDirty, false, true},
        {"hard-only view, clean, forced", true, QNTSketch::clean, true, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CountingView view (QNT0007Meters::topBarDisplay, c.hardDirtyOnly ? 0x0100 : 0);
        // A first forced draw settles the new layer, and the counter is then reset, so each case
        // sees only the second draw.
        view.draw (nullptr, true); // settles the new layer
        view.renders[0] = 0;
        view.getLayers()[0].dirty = c.dirty;

        view.draw (nullptr, c.force);
        EXPECT_EQ (view.renders[0], c.rendered ? 1 : 0);
        EXPECT_EQ (view.getLayers()[0].dirty, c.rendered ? QNTSketch::clean : c.dirty);
        EXPECT_EQ (view.getLayers()[0].surface, nullptr); // no pixels without a canvas
    }
}

// Inactive views render their only-while-active layer only under redrawAll. Even then, the layer's
// white fill is left out of the composite, so the sampled pixel stays transparent.
TEST_F (QNTSketchTest, InactiveViewsRenderOnlyWhenRedrawingAllAndNeverCompositeActiveOnlyLayers)
{
    struct Case
    {
        bool active, redrawAll;
        int renders;
        int alpha; // of the composited view
    };
    const Case cases[] = {
        {true, false, 1, 255},
        {false, false, 0, 0},
        {false, true, 1, 0}, // rendered, but left out of the composite
        {true, true, 1, 255},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "active " << c.active << ", redraw all " << c.redrawAll);
        // The history's descriptor marks new layers only-while-active.
        CountingView view (QNT0007Meters::grHistory, 0);
        ASSERT_TRUE (view.getLayers()[0].onlyWhileActive);
        view.active = c.active;
        view.redrawAll = c.redrawAll;

        const auto raster = drawView (view, false);
        EXPECT_EQ (view.renders[0], c.renders);
        EXPECT_TRUE (pixelNear (raster, 10, 10, {c.alpha, c.alpha, c.alpha, c.alpha}, 0));
    }
}

TEST_F (QNTSketchTest, DimmedViewCompositesAtFortyPercent)
{
    CountingView view (QNT0007Meters::topBarDisplay, 0);
    // round(0.4 × 255) = 102, so premultiplied white at 40 % reads (102, 102, 102, 102), within 1.
    const int dimmed = static_cast<int> (std::lround (0.4 * 255));

    struct Step
    {
        bool dim;
        bool compositeChanged;
        int alpha;
    };
    const Step steps[] = {{true, true, dimmed}, {true, false, dimmed}, {false, true, 255}};

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.dim);
        // The flag is cleared before each step, so only the change made by setDimmed is seen.
        // Repeating the same dim leaves it false.
        view.compositeChanged = false;
        view.setDimmed (s.dim);
        EXPECT_EQ (view.compositeChanged, s.compositeChanged);
        const auto raster = drawView (view, false);
        EXPECT_TRUE (pixelNear (raster, 5, 5, {s.alpha, s.alpha, s.alpha, s.alpha}, 1));
    }

    // An outside dim combines with the view's own.
    view.setExternalDim (true);
    EXPECT_TRUE (view.dimmed);
    view.setDimmed (true);
    view.setDimmed (false);
    // Clearing the view's own dim leaves it dimmed while the outside dim holds.
    EXPECT_TRUE (view.dimmed);
}

TEST_F (QNTSketchTest, LayersWithoutDrawFunctionAreNeverRenderedOrComposited)
{
    CountingView view (QNT0007Meters::topBarDisplay, 0);
    // Setting the function at index 3 grows the list to four layers. Layers 1 and 2 have no
    // function, so they get no surface and stay clean even under redrawAll and a forced draw.
    // Layer 3's empty function still gets a surface.
    view.setLayerFunction (3, [] (sk::SkCanvas*) {});
    ASSERT_EQ (view.getLayers().size(), 4u);

    view.redrawAll = true;
    drawView (view, true);
    EXPECT_EQ (view.getLayers()[1].surface, nullptr);
    EXPECT_EQ (view.getLayers()[2].surface, nullptr);
    EXPECT_NE (view.getLayers()[3].surface, nullptr);
    EXPECT_EQ (view.getLayers()[1].dirty, QNTSketch::clean);

    // Growing never shrinks.
    view.setLayerFunction (0, [] (sk::SkCanvas*) {});
    EXPECT_EQ (view.getLayers().size(), 4u);
}

// An interactive view (flag 1) turns a taken press into request {19, 1.0}, and a release or a
// leave while pressed into {19, 0.0}. After such a leave, the next mouseUp is not taken. A right
// button alone and ctrl with the left button are refused, while shift with the right button is
// taken. Moves and drags are never taken, and a view without the flag takes nothing.
TEST_F (QNTSketchTest, InteractiveViewTurnsClicksIntoResetMeters)
{
    const ModifierKeys left (ModifierKeys::leftButtonModifier);
    const ModifierKeys right (ModifierKeys::rightButtonModifier);
    const ModifierKeys ctrlLeft (ModifierKeys::leftButtonModifier | ModifierKeys::ctrlModifier);
    const ModifierKeys shiftRight (ModifierKeys::rightButtonModifier | ModifierKeys::shiftModifier);
    using R = QNTSketch::Request;

    struct Event
    {
        int kind;
        ModifierKeys mods;
        bool taken;
        std::vector<R> requests;
    };
    struct Case
    {
        const char* name;
        bool interactive;
        std::vector<Event> events;
    };
    const Case cases[] = {
        {"click",
         true,
         {{QNTSketch::mouseDown, left, true, {{19, 1.0f}}}, {QNTSketch::mouseUp, left, true, {{19, 0.0f}}}}},
        {"leave while pressed",
         true,
         {{QNTSketch::mouseDown, left, true, {{19, 1.0f}}},
          {QNTSketch::mouseExit, {}, true, {{19, 0.0f}}},
          {QNTSketch::mouseUp, left, false, {}}}},
        {"right button", true, {{QNTSketch::mouseDown, right, false, {}}, {QNTSketch::mouseUp, right, false, {}}}},
        {"ctrl click", true, {{QNTSketch::mouseDown, ctrlLeft, false, {}}}},
        {"shift with the right button", true, {{QNTSketch::mouseDown, shiftRight, true, {{19, 1.0f}}}}},
        {"moves and drags", true, {{QNTSketch::mouseMove, {}, false, {}}, {QNTSketch::mouseDrag, left, false, {}}}},
        {"not interactive",
         false,
         {{QNTSketch::mouseDown, left, false, {}},
          {QNTSketch::mouseUp, left, false, {}},
          {QNTSketch::mouseExit, {}, false, {}}}},
    };

    // One component serves as the source of every event, at (3, 3), which lies inside the view.
    Component component;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CountingView view (QNT0007Meters::topBarDisplay, c.interactive ? 1 : 0);

        for (const auto& e : c.events)
        {
            SCOPED_TRACE (e.kind);
            // A fresh vector for each event means every event's requests are compared on their
            // own.
            std::vector<R> requests;
            EXPECT_EQ (view.handleMouseEvent (e.kind, mouseAt (component, 3.0f, 3.0f, e.mods), requests), e.taken);
            EXPECT_EQ (requests, e.requests);
        }
    }
}
