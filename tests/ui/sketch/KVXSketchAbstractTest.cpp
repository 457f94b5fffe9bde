// The sketch framework: the value glide (first values at once, 100 ms glides, rise and fall in
// one tick, the same-frame meter restart on "rstm"), culling by the advanced pane with records of
// the pane flag and kind 4, mouse routing (views with a parameter skipped, exit before enter,
// requests and gesture ends of events nobody took), focus by clicks, and view surfaces rebuilt at
// the new pixel size on a scale change.

#include "framework/ui/sketch/KVXSketchAbstract.h"
#include "framework/ui/sketch/QNTGRHistory.h"
#include "product/metering/QNT0007Meters.h"
#include "product/parameters/QNTParameterConversions.h"

#include "ui/GLTestSupport.h"
#include "ui/SketchTestSupport.h"

// X11's event-type macro would replace JUCE's class name.
#undef KeyPress

#include <gtest/gtest.h>

#include <cmath>

using namespace juce;
using namespace corvane_sketch_test;
namespace sk = corvane::sk;
using R = QNTSketch::Request;
using G = KVXSketchAbstract::Gesture;

namespace
{
/** A view that logs the mouse kinds it receives and its restarts. */
class LoggingView : public QNTSketch
{
public:
    // Both constructors install the same layer, so views built from an id or from a descriptor
    // render alike.
    LoggingView (int id, uint16_t flags) : QNTSketch (id, flags) { init(); }
    LoggingView (const QNTMeterDescriptor& d, uint16_t flags) : QNTSketch (d, flags) { init(); }

    // Logs the kind first and then returns the base's answer, so logging never changes whether the
    // event is taken.
    bool handleMouseEvent (int kind, const MouseEvent& event, std::vector<Request>& requests) override
    {
        kinds.push_back (kind);
        return QNTSketch::handleMouseEvent (kind, event, requests);
    }

    // Counted instead of the base's behaviour, so tests can see how many times each view was
    // restarted or had its shown state change.
    void restartMeter() override { ++restarts; }
    void shownChanged() override { ++shownChanges; }

    std::vector<int> kinds;
    int restarts = 0;
    int shownChanges = 0;

private:
    void init()
    {
        // Layer 0 fills with opaque green; a null canvas is skipped.
        setLayerFunction (0,
                          [] (sk::SkCanvas* canvas)
                          {
                              if (canvas != nullptr)
                                  canvas->drawColor (0xFF00FF00);
                          });
    }
};

// Three views with flags 0 and the readout with flags 1; history is logged[1], the grHistory view,
// and every parameter slot starts at packed (0, 0).
struct Fixture
{
    Fixture()
    {
        for (int id : {QNT0007Meters::sidechainMeter, QNT0007Meters::grHistory, QNT0007Meters::inputOutputMeter})
            add (std::make_shared<LoggingView> (id, 0));
        // add leaves the readout out of addView so it is added only after drawingOrder is set to
        // 100; the focus test expects it last in getViews.
        readout = add (std::make_shared<LoggingView> (QNT0007Meters::topBarDisplay, 1));
        readout->drawingOrder = 100;
        sketch.addView (readout);
        history = logged[1];
        for (unsigned i = 0; i < KVXSketchAbstract::numParameters; ++i)
            slots[i].store (KVXSketchAbstract::packValues (0.0f, 0.0f));
    }

    std::shared_ptr<LoggingView> add (std::shared_ptr<LoggingView> view)
    {
        logged.push_back (view);
        if (view->meterId != QNT0007Meters::topBarDisplay)
            sketch.addView (view);
        return view;
    }

    void setValue (unsigned i, float latest, float earlier)
    {
        slots[i].store (KVXSketchAbstract::packValues (latest, earlier));
    }

    KVXSketchAbstract sketch{{732, 388, false}};
    KVXSketchAbstract::ValueSlots slots;
    std::vector<std::shared_ptr<LoggingView>> logged;
    std::shared_ptr<LoggingView> readout, history;
};

class KVXSketchAbstractTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { gl = std::make_unique<GLTestContext>(); }
    static void TearDownTestSuite() { gl.reset(); }

    static inline std::unique_ptr<GLTestContext> gl;
};
} // namespace

TEST_F (KVXSketchAbstractTest, FirstValuesAreTakenAtOnceAndLaterOnesGlide)
{
    Fixture f;
    // Parameter 1 starts at 0.25 for both packed values, i.e. no change within the tick.
    f.setValue (1, 0.25f, 0.25f);
    f.sketch.updateParameterValues (true, f.slots);
    EXPECT_EQ (f.sketch.shownNormalised[1], 0.25f);
    EXPECT_EQ (f.sketch.shownReal[1], denormaliseParameter (1, 0.25f));
    EXPECT_TRUE (f.sketch.shownChanged[1]);
    EXPECT_TRUE (f.sketch.targetChanged[0]); // every parameter counts as changed once

    // The first change after construction still jumps (the skip is cleared by the first update),
    // so the glide starts with the second update that carries a change.
    const float d = f.sketch.valueAnimation.getDecayFactor();
    // About 0.4346 per frame.
    EXPECT_NEAR (d, std::exp (-5.0f / 6.0f), 1e-4f);

    f.setValue (1, 0.75f, 0.75f);
    float expected = 0.25f;
    for (int frame = 1; frame <= 3; ++frame)
    {
        SCOPED_TRACE (frame);
        // Only the first frame passes true. Traced: frame 1 gives 0.75 - 0.5 * d ≈ 0.5327, frame 2
        // 0.75 - 0.5 * d² ≈ 0.6556, frame 3 0.75 - 0.5 * d³ ≈ 0.7089.
        f.sketch.updateParameterValues (frame == 1, f.slots);
        expected = 0.75f * (1.0f - d) + expected * d;
        EXPECT_NEAR (f.sketch.shownNormalised[1], expected, 1e-6f);
        EXPECT_EQ (f.sketch.targetNormalised[1], 0.75f);
        EXPECT_TRUE (f.sketch.shownChanged[1]);
        // While gliding the real value follows the unstepped formula of the linear range.
        EXPECT_NEAR (f.sketch.shownReal[1], -36.0f + 36.0f * f.sketch.shownNormalised[1], 1e-4f);
        f.sketch.valueAnimation.advance();
    }

    for (int frame = 4; frame <= 8; ++frame)
    {
        f.sketch.updateParameterValues (false, f.slots);
        f.sketch.valueAnimation.advance();
    }
    EXPECT_EQ (f.sketch.shownNormalised[1], 0.75f); // 100 ms: six frames and it has arrived
    // Once arrived, the real value is the exact denormalised one again rather than the gliding
    // formula.
    EXPECT_EQ (f.sketch.shownReal[1], denormaliseParameter (1, 0.75f));
}

TEST_F (KVXSketchAbstractTest, ChangesWithinOneTickRaiseRoseAndFell)
{
    struct Case
    {
        const char* name;
        float before, earlier, latest;
        bool rose, fell;
    };
    // Rose and fell compare before, earlier and latest: "down and back", 0.5 to 0.2 to 0.5, fell
    // and then rose, so both are set; "down in two steps", 0.5 to 0.4 to 0.3, only fell.
    const Case cases[] = {
        {"up and back", 0.5f, 0.8f, 0.5f, true, true}, {"down and back", 0.5f, 0.2f, 0.5f, true, true},
        {"up", 0.5f, 0.6f, 0.6f, true, false},         {"down in two steps", 0.5f, 0.4f, 0.3f, false, true},
        {"nothing", 0.5f, 0.5f, 0.5f, false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fixture f;
        f.setValue (4, c.before, c.before);
        f.sketch.updateParameterValues (true, f.slots);

        f.setValue (4, c.latest, c.earlier);
        f.sketch.updateParameterValues (true, f.slots);
        EXPECT_EQ (f.sketch.targetRose[4], c.rose);
        EXPECT_EQ (f.sketch.targetFell[4], c.fell);
        EXPECT_EQ (f.sketch.shownRose[4], c.rose);
        EXPECT_EQ (f.sketch.shownFell[4], c.fell);
        EXPECT_EQ (f.sketch.targetNormalised[4], c.latest);
        // After the update the earlier value is set to latest, so the next update sees no change
        // within its tick.
        EXPECT_EQ (f.slots[4].load(), KVXSketchAbstract::packValues (c.latest, c.latest)); // the slot is settled

        f.sketch.updateParameterValues (false, f.slots);
        EXPECT_FALSE (f.sketch.targetRose[4] || f.sketch.targetFell[4]); // flags last one frame
    }
}

TEST_F (KVXSketchAbstractTest, ResetMetersRisingRestartsEveryMeterInTheSameFrame)
{
    struct Case
    {
        const char* name;
        // Parameter 19 is "rstm": earlier 1.0 with latest 0.0 still counts as a rise from the 0
        // before it.
        float earlier, latest; // of "rstm" after 0
        int restarts;
    };
    const Case cases[] = {
        {"press", 0.0f, 1.0f, 1},
        {"press and release in one tick", 1.0f, 0.0f, 1},
        {"no change", 0.0f, 0.0f, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fixture f;
        f.sketch.updateParameterValues (true, f.slots);
        // Cleared after the first update so the check below sees only what the restart sets.
        f.sketch.fullRedrawThisFrame = false;

        f.setValue (19, c.latest, c.earlier);
        f.sketch.updateParameterValues (true, f.slots);
        // Each view, the readout included, restarts exactly once on a rise in the same update,
        // never on no change.
        for (const auto& view : f.logged)
            EXPECT_EQ (view->restarts, c.restarts);
        EXPECT_EQ (f.sketch.fullRedrawThisFrame, c.restarts > 0);
    }
}

TEST_F (KVXSketchAbstractTest, AdvancedPaneCullsFlaggedViews)
{
    struct Case
    {
        const char* name;
        bool flag;
        int kind;
        bool paneOpen;
        float x, width, offset;
        bool culled;
    };
    // The edges: with x 492 and width 100 an offset of 239 keeps the view and 240 culls it; a view
    // ending exactly at 492 is culled and one a point wider is kept.
    const Case cases[] = {
        {"no flag, pane closed", false, 4, false, 600.0f, 50.0f, 0.0f, false},
        {"flag, pane closed", true, 0, false, 600.0f, 50.0f, 0.0f, true},
        {"flag, pane open", true, 0, true, 10.0f, 50.0f, 0.0f, false},
        {"pane-bound at the pane's left edge", true, 4, true, 492.0f, 100.0f, 0.0f, false},
        {"pane-bound slid past the right edge", true, 4, true, 492.0f, 100.0f, 240.0f, true},
        {"pane-bound just inside the right edge", true, 4, true, 492.0f, 100.0f, 239.0f, false},
        {"pane-bound ending at the left edge", true, 4, true, 392.0f, 100.0f, 0.0f, true},
        {"pane-bound one point over the left edge", true, 4, true, 392.0f, 101.0f, 0.0f, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QNTMeterDescriptor d = QNT0007Meters::descriptor (QNT0007Meters::grHistory);
        d.index = 9;
        d.flagB = c.flag;
        d.kind = c.kind;
        d.bounds = {c.x, 10.0f, c.width, 40.0f};

        KVXSketchAbstract sketch{{732, 388, false}};
        auto view = std::make_shared<LoggingView> (d, 1);
        sketch.addView (view);
        sketch.advancedPaneOpen = c.paneOpen;
        sketch.paneOffset = c.offset;

        EXPECT_EQ (sketch.isCulledByPane (*view), c.culled);
        // A null context here checks culling only: the draw list, shown, and shownChanged called
        // once when the view becomes shown.
        sketch.prepareSurfaces (nullptr, 1.0f, true);
        EXPECT_EQ (sketch.getDrawList().size(), c.culled ? 0u : 1u);
        EXPECT_EQ (view->shown, !c.culled);
        EXPECT_EQ (view->shownChanges, c.culled ? 0 : 1);

        // A culled view takes no mouse events either.
        Component component;
        std::vector<R> requests;
        std::vector<G> gestures;
        // A pane-bound view (kind 4) slides with the pane.
        const float px = c.x + 2.0f + (c.kind == 4 ? c.offset - 492.0f : 0.0f);
        EXPECT_EQ (sketch.handleMouse (QNTSketch::mouseDown,
                                       mouseAt (component, px, 12.0f, ModifierKeys::leftButtonModifier), requests,
                                       gestures),
                   !c.culled);
    }
}

// Steps run in order on one fixture; the logs are cleared before each. From the steps, mouseEnter
// logs 0, mouseExit 1 and mouseDown 2, and moving from one view to another logs the exit on the
// old view before the enter on the new.
TEST_F (KVXSketchAbstractTest, MouseGoesToTheTopmostViewWithoutAParameterExitBeforeEnter)
{
    Fixture f;
    Component component;
    const ModifierKeys none;
    const ModifierKeys left (ModifierKeys::leftButtonModifier);
    const auto& rb = QNT0007Meters::descriptor (QNT0007Meters::topBarDisplay).bounds;
    const float readoutX = rb.x + 5.0f, readoutY = 5.0f;
    const float historyX = 100.0f, historyY = 100.0f;
    const float meterX = 10.0f, meterY = 100.0f; // the sidechain meter names a parameter

    struct Step
    {
        const char* name;
        int kind;
        float x, y;
        ModifierKeys mods;
        bool taken;
        std::vector<int> readoutKinds, historyKinds;
    };
    // The last step exits at the history's position, yet the exit goes to the readout, the view
    // last entered.
    const std::vector<Step> steps = {
        {"move onto the readout, over the history", QNTSketch::mouseMove, readoutX, readoutY, none, true, {0, 4}, {}},
        {"move onto the history", QNTSketch::mouseMove, historyX, historyY, none, true, {1}, {0, 4}},
        {"press on the history, which takes no presses",
         QNTSketch::mouseDown,
         historyX,
         historyY,
         left,
         false,
         {},
         {2}},
        {"move onto a meter with a parameter", QNTSketch::mouseMove, meterX, meterY, none, false, {}, {1}},
        {"exit elsewhere", QNTSketch::mouseExit, meterX, meterY, none, false, {}, {}},
        {"enter the readout", QNTSketch::mouseEnter, readoutX, readoutY, none, true, {0}, {}},
        {"exit for a view not under the mouse", QNTSketch::mouseExit, historyX, historyY, none, true, {1}, {}},
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.name);
        f.readout->kinds.clear();
        f.history->kinds.clear();
        std::vector<R> requests;
        std::vector<G> gestures;
        EXPECT_EQ (f.sketch.handleMouse (s.kind, mouseAt (component, s.x, s.y, s.mods), requests, gestures), s.taken);
        EXPECT_EQ (f.readout->kinds, s.readoutKinds);
        EXPECT_EQ (f.history->kinds, s.historyKinds);
        // Views linked to a parameter never receive any event kind, in any step.
        for (const auto& view : f.logged)
        {
            if (view->getLinkedParameter().isValid())
            {
                EXPECT_TRUE (view->kinds.empty());
            }
        }
    }
}

TEST_F (KVXSketchAbstractTest, RequestsAndGestureEndsOfEventsNobodyTookStillReachTheCaller)
{
    struct Case
    {
        const char* name;
        float releaseX, releaseY; // where the button goes up after the press on the readout
        std::vector<bool> taken;  // press, drag, release
    };
    const auto& rb = QNT0007Meters::descriptor (QNT0007Meters::topBarDisplay).bounds;
    // The press on the readout is taken every time; drag and release are taken only when they land
    // back on it.
    const Case cases[] = {
        {"release on the readout", rb.x + 5.0f, 5.0f, {true, true, true}},
        {"release outside every view", 10.0f, 300.0f, {true, false, false}},
        {"release over a meter with a parameter", 10.0f, 100.0f, {true, false, false}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fixture f;
        Component component;
        const ModifierKeys left (ModifierKeys::leftButtonModifier);
        std::vector<R> requests;
        std::vector<G> gestures;

        EXPECT_EQ (f.sketch.handleMouse (QNTSketch::mouseDown, mouseAt (component, rb.x + 5.0f, 5.0f, left), requests,
                                         gestures),
                   c.taken[0]);
        EXPECT_EQ (f.sketch.handleMouse (QNTSketch::mouseDrag, mouseAt (component, c.releaseX, c.releaseY, left),
                                         requests, gestures),
                   c.taken[1]);
        EXPECT_EQ (f.sketch.handleMouse (QNTSketch::mouseUp, mouseAt (component, c.releaseX, c.releaseY, {}), requests,
                                         gestures),
                   c.taken[2]);

        // Parameter 19 is requested as 1 on press and 0 on release, with a gesture start and end,
        // even when no view took the release.
        EXPECT_EQ (requests, (std::vector<R>{{19, 1.0f}, {19, 0.0f}}));
        EXPECT_EQ (gestures, (std::vector<G>{{19, true}, {19, false}}));
        // No parameter stays held once the gesture has ended.
        EXPECT_TRUE (f.sketch.heldParameters.empty());
    }
}

TEST_F (KVXSketchAbstractTest, TakenPressesFocusTheViewByTheFocusMode)
{
    struct Case
    {
        const char* name;
        bool doubleClickMode;
        // 3 is the readout, fourth of the views and last by drawing order; 0 is another view.
        int focusedBefore; // -1, or the readout's index
        int clicks;
        bool focusedAfter;
    };
    const Case cases[] = {
        {"single click", false, -1, 1, true},
        {"double-click mode, single click", true, -1, 1, false},
        {"double-click mode, double click", true, -1, 2, true},
        {"double-click mode, single click on the focused view", true, 3, 1, true},
        {"double-click mode, single click elsewhere clears", true, 0, 1, false},
    };
    const auto& rb = QNT0007Meters::descriptor (QNT0007Meters::topBarDisplay).bounds;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fixture f;
        ASSERT_EQ (f.sketch.getViews().back(), f.readout); // drawing order 100: last
        f.sketch.doubleClickFocusMode = c.doubleClickMode;
        f.sketch.focusedElement = c.focusedBefore;
        Component component;
        std::vector<R> requests;
        std::vector<G> gestures;
        f.sketch.handleMouse (QNTSketch::mouseDown,
                              mouseAt (component, rb.x + 5.0f, 5.0f, ModifierKeys::leftButtonModifier, c.clicks),
                              requests, gestures);
        // -1 means no view has focus.
        EXPECT_EQ (f.sketch.focusedElement.load(), c.focusedAfter ? 3 : -1);
    }

    // A press that no view takes leaves the focus alone.
    Fixture f;
    f.sketch.focusedElement = 3;
    Component component;
    std::vector<R> requests;
    std::vector<G> gestures;
    // The press at (10, 300) lands outside every view.
    EXPECT_FALSE (f.sketch.handleMouse (QNTSketch::mouseDown,
                                        mouseAt (component, 10.0f, 300.0f, ModifierKeys::leftButtonModifier), requests,
                                        gestures));
    EXPECT_EQ (f.sketch.focusedElement.load(), 3);

    // Tab and Shift-Tab on the readout (no parameter) leave the focus where it is.
    KVXKeyHandler::KeyEvent tab;
    tab.key = KeyPress (KeyPress::tabKey);
    EXPECT_FALSE (f.sketch.keyDown (tab));
    tab.key = KeyPress (KeyPress::tabKey, ModifierKeys::shiftModifier, 0);
    EXPECT_FALSE (f.sketch.keyDown (tab));
    EXPECT_EQ (f.sketch.focusedElement.load(), 3);
    KVXKeyHandler::KeyEvent up;
    up.key = KeyPress (KeyPress::upKey);
    // The up arrow is not taken either.
    EXPECT_FALSE (f.sketch.keyDown (up));
}

TEST_F (KVXSketchAbstractTest, ScaleChangeRebuildsSurfacesAtTheNewPixelSize)
{
    ManualClock clock;
    struct Case
    {
        float scale;
        int originX, width, height;
    };
    // The readout: {247, 0, 94, 24}.
    const Case cases[] = {
        {1.0f, 247, 94, 24},
        {2.0f, 494, 188, 48},
        {1.5f, 370, 142, 36}, // 370.5: the half pixel widens the surface by one
        {1.0f, 247, 94, 24},
    };

    ASSERT_TRUE (gl->run (
        [&]
        {
            KVXSketchAbstract sketch{{732, 388, false}};
            auto readout = std::make_shared<LoggingView> (QNT0007Meters::topBarDisplay, 1);
            sketch.addView (readout);
            auto* context = OpenGLContext::getCurrentContext();

            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.scale);
                sketch.prepareSurfaces (context, c.scale, true);
                auto surface = readout->offscreenCanvas;
                ASSERT_NE (surface, nullptr);
                EXPECT_TRUE (surface->isUsable());
                EXPECT_EQ (surface->originX, c.originX);
                EXPECT_EQ (surface->pixelWidth, c.width);
                EXPECT_EQ (surface->pixelHeight, c.height);
                EXPECT_EQ (surface->texture->getWidth(), c.width);
                // A new surface is marked for a full redraw until it is composited.
                EXPECT_TRUE (readout->redrawAll);

                // Compositing renders the view into its surface and uploads it, which clears
                // redrawAll.
                sketch.composite (nullptr, 0, 1000);
                EXPECT_FALSE (readout->redrawAll); // rendered and uploaded
                EXPECT_EQ (readout->getLayers()[0].pixelWidth, c.width);

                // The same scale again keeps the surface.
                sketch.prepareSurfaces (context, c.scale, true);
                // Same pointer: a scale equal to the last one builds no new surface.
                EXPECT_EQ (readout->offscreenCanvas, surface);
            }

            // Releasing the GPU resources drops each view's surface.
            sketch.releaseGPUResources();
            EXPECT_EQ (readout->offscreenCanvas, nullptr);
        }));
}
