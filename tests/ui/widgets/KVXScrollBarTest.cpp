// The scroll bar on the message thread (thumb geometry, ranges and their signal, page clicks, thumb
// drags, the wheel) and its painter's pixels.

#include "ui/RasterPainting.h"

#include "framework/ui/widgets/KVXScrollBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace juce;
using namespace corvane_ui_test;

namespace
{
// Each test gets a fresh ScopedJuceInitialiser_GUI, so the bars, their mouse events and the
// desktop's main mouse source are created while JUCE's GUI side is set up, and it is shut down
// again after the test.
class KVXScrollBarTest : public ::testing::Test
{
protected:
    ScopedJuceInitialiser_GUI juce;
};

/** Records every start the bar announces. */
struct Listener : KVXSignals::Trackable
{
    // Appends every start that scrollSignal delivers in order, so a test can compare the whole
    // sequence of announcements, or see that none came.
    void moved (KVXScrollBar*, double start) { starts.push_back (start); }
    std::vector<double> starts;
};

// Reads the thumb geometry the bar has already computed for painting: it loads the scaffold's
// painter, treats it as a KVXScrollBar::Painter through an unchecked static cast, and loads the
// thumb from it.
KVXScrollBarThumb thumbOf (const KVXScrollBar& bar)
{
    return std::static_pointer_cast<KVXScrollBar::Painter> (bar.scaffold->painter.load())->thumb.load();
}

// The event is at `position` and records `press` as where the button went down, with the bar as
// both event component and originator and one click. It counts as dragged only when the two points
// differ, and it carries no modifier keys.
MouseEvent mouseAt (Component& component, Point<int> position, Point<int> press)
{
    return {Desktop::getInstance().getMainMouseSource(),
            position.toFloat(),
            {},
            MouseInputSource::defaultPressure,
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            &component,
            &component,
            Time(),
            press.toFloat(),
            Time(),
            1,
            position != press};
}

// A plain click: pressed and reported at the same point, so it is not a drag.
MouseEvent mouseAt (Component& component, Point<int> position) { return mouseAt (component, position, position); }

// Only the two deltas vary; isReversed, isSmooth and isInertial are all false.
MouseWheelDetails wheel (float deltaX, float deltaY) { return {deltaX, deltaY, false, false, false}; }

/** A vertical bar 8 × 200 over a content of 1000 pixels showing 100 of them: thumb area 200,
    thumb 20 pixels with 180 pixels of travel.
*/
struct StandardBar
{
    // The listener is connected after the ranges are set, so the start of 0 or 450 given here is
    // never recorded; each case then sees only the announcements its own clicks, drags or wheel
    // cause.
    explicit StandardBar (bool vertical = true, double start = 0.0) : bar (vertical)
    {
        bar.setSize (vertical ? 8 : 200, vertical ? 200 : 8);
        bar.setRangeLimits (0.0, 1000.0);
        bar.setCurrentRange (start, 100.0);
        bar.setVisible (true);
        bar.scrollSignal.connect (&Listener::moved, &listener);
    }

    // An 8-pixel width marks a vertical bar. Any other width is treated as horizontal, and the
    // point lies at 4 across, the middle of the thickness.
    Point<int> at (int along) const { return bar.getWidth() == 8 ? Point<int> (4, along) : Point<int> (along, 4); }

    KVXScrollBar bar;
    Listener listener;
};
} // namespace

// Traced on an 8 × 200 bar: a thumb of 200 × 100 / 1000 = 20 at 180 × 450 / 900 = 90. When the
// thumb would be smaller than twiceThickness (16), it is 16 and travels 184: 184 × 495 / 990 = 92,
// and 184 × 300 / 1000 = 55.2 → 55. A bar shorter than 2 × thickness + 32 gets no area, with its
// start at half the length: 47 gives 23 and 60 gives 30.
TEST_F (KVXScrollBarTest, ThumbFollowsTheRangesAndTheBarShowsOnlyWhenTheContentDoesNotFit)
{
    struct Case
    {
        const char* name;
        int width, height;
        double maximum, start, length;
        KVXScrollBarThumb thumb; // exact: the arithmetic rounds to whole pixels
        bool visible;            // the bar was asked to show
    };

    const Case cases[] = {
        {"a tenth of the content at the top", 8, 200, 1000, 0, 100, {200, 0, 20, 16}, true},
        {"half way", 8, 200, 1000, 450, 100, {200, 90, 20, 16}, true},
        {"at the end", 8, 200, 1000, 900, 100, {200, 180, 20, 16}, true},
        {"a thumb below twice the thickness grows to it", 8, 200, 1000, 495, 10, {200, 92, 16, 16}, true},
        {"the whole content visible: full thumb, no bar", 8, 200, 1000, 0, 1000, {200, 0, 200, 16}, false},
        {"nothing visible: smallest thumb, no bar", 8, 200, 1000, 300, 0, {200, 55, 16, 16}, false},
        {"no content at all: thumb as large as its area", 8, 200, 0, 0, 100, {200, 0, 200, 16}, false},
        {"horizontal, half way", 200, 8, 1000, 450, 100, {200, 90, 20, 16}, true},
        {"just long enough for a thumb (2 × 8 + 32)", 8, 48, 1000, 900, 100, {48, 32, 16, 16}, true},
        {"one pixel short of a thumb: empty area at the middle", 8, 47, 1000, 900, 100, {0, 23, 0, 16}, true},
        {"a thick short bar has no thumb", 20, 60, 1000, 0, 100, {0, 30, 0, 40}, true},
    };

    for (const auto& c : cases)
    {
        // Each case builds its own bar; its thickness is the smaller side, so the 20 × 60 bar has
        // twiceThickness 40 and needs 72 pixels for a thumb.
        SCOPED_TRACE (c.name);
        KVXScrollBar bar (c.width < c.height);
        bar.setSize (c.width, c.height);
        bar.setRangeLimits (0.0, c.maximum);
        bar.setCurrentRange (c.start, c.length);
        bar.setVisible (true);

        const auto thumb = thumbOf (bar);
        EXPECT_EQ (thumb.areaLength, c.thumb.areaLength);
        EXPECT_EQ (thumb.start, c.thumb.start);
        EXPECT_EQ (thumb.size, c.thumb.size);
        EXPECT_EQ (thumb.twiceThickness, c.thumb.twiceThickness);
        EXPECT_EQ (bar.isVisible(), c.visible);

        // Hiding works even where showing was refused: setVisible (true) only asks, and the ranges
        // decide.
        bar.setVisible (false);
        EXPECT_FALSE (bar.isVisible());
    }
}

// The steps share one bar and run in order, so each starts from the range the previous step left.
// Only the first step's earlier range (0 to 1) comes from the bar itself.
TEST_F (KVXScrollBarTest, RangesAreConstrainedAndAMovedStartIsAnnounced)
{
    KVXScrollBar bar (true);
    bar.setSize (8, 200);
    Listener listener;
    bar.scrollSignal.connect (&Listener::moved, &listener);

    struct Case
    {
        const char* step;
        std::function<void()> change;
        Range<double> visible;
        std::vector<double> announced; // by this step
    };

    const Case cases[] = {
        {"limits that hold the visible range", [&] { bar.setRangeLimits (0, 1000); }, {0, 1}, {}},
        {"a new start", [&] { bar.setCurrentRange (100, 200); }, {100, 300}, {100}},
        {"only a longer range", [&] { bar.setCurrentRange (100, 300); }, {100, 400}, {}},
        {"past the end stops at the end", [&] { bar.setCurrentRange (900, 300); }, {700, 1000}, {700}},
        {"before the start stops at the start", [&] { bar.setCurrentRange (-50, 300); }, {0, 300}, {0}},
        {"the same limits again", [&] { bar.setRangeLimits (0, 1000); }, {0, 300}, {}},
        {"limits shorter than the visible range", [&] { bar.setRangeLimits (0, 200); }, {0, 200}, {0}},
        {"a negative length is empty", [&] { bar.setCurrentRange (50, -10); }, {50, 50}, {50}},
        {"limits cutting off the start", [&] { bar.setRangeLimits (0, 20); }, {20, 20}, {20}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.step);
        // Cleared before each step, so the expected list covers only what that one change
        // announces.
        listener.starts.clear();
        c.change();
        EXPECT_EQ (bar.getCurrentRange(), c.visible);
        EXPECT_EQ (listener.starts, c.announced);
    }
}

// At start 450 the thumb covers pixels 90 to 109 of a 200-pixel bar. A page is the visible length,
// 100, so a press before the thumb subtracts 100 and a press after it adds 100. The result is
// clamped to 0 … 900: starts 50 and 850 give 0 and 900.
TEST_F (KVXScrollBarTest, AClickBesideTheThumbMovesOnePageAndStopsAtTheEnds)
{
    struct Case
    {
        const char* name;
        bool vertical;
        double start;
        int click; // along the bar
        double expectedStart;
        bool announced;
    };

    // Thumb 20 pixels long at round (180 × start / 900).
    const Case cases[] = {
        {"above the thumb: one page back", true, 450, 10, 350, true},
        {"above the thumb near the top: stops at the start", true, 50, 5, 0, true},
        {"just after the thumb: one page on", true, 450, 110, 550, true},
        {"below the thumb near the end: stops at the end", true, 850, 199, 900, true},
        {"on the thumb's first pixel: no move", true, 450, 90, 450, false},
        {"on the thumb's last pixel: no move", true, 450, 109, 450, false},
        {"horizontal, left of the thumb", false, 450, 0, 350, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StandardBar standard (c.vertical, c.start);
        auto& bar = standard.bar;
        bar.mouseDown (mouseAt (bar, standard.at (c.click)));
        bar.mouseUp (mouseAt (bar, standard.at (c.click)));

        EXPECT_EQ (bar.getCurrentRange(), Range<double> (c.expectedStart, c.expectedStart + 100));
        // A page move announces its new start exactly once; a press on the thumb announces
        // nothing.
        EXPECT_EQ (standard.listener.starts,
                   c.announced ? std::vector<double>{c.expectedStart} : std::vector<double>{});
    }
}

// The thumb travels 180 pixels across a start range of 900, so each pixel dragged moves 5. Traced:
// 5 → 95 is 90 pixels, 450; 100 → 0 from 450 is −500, clamped to 0.
TEST_F (KVXScrollBarTest, DraggingTheThumbByItsFreeTravelCrossesTheWholeContent)
{
    struct Case
    {
        const char* name;
        bool vertical;
        double start;
        int press, to; // along the bar
        double expectedStart;
    };

    const Case cases[] = {
        {"the whole free travel", true, 0, 5, 185, 900},
        {"half of it", true, 0, 5, 95, 450},
        {"past the end stops there", true, 0, 5, 400, 900},
        {"back past the start stops there", true, 450, 100, 0, 0},
        {"horizontal, the whole free travel back", false, 900, 185, 5, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StandardBar standard (c.vertical, c.start);
        auto& bar = standard.bar;
        const auto press = standard.at (c.press);
        bar.mouseDown (mouseAt (bar, press));
        // If the press missed the thumb it would have paged and changed the start, and the drag
        // expectation would then be meaningless.
        ASSERT_EQ (bar.getCurrentRange().getStart(), c.start) << "the press must land on the thumb";
        // The press point goes in as the mouse-down position; the drag distance is measured from
        // it.
        bar.mouseDrag (mouseAt (bar, standard.at (c.to), press));
        bar.mouseUp (mouseAt (bar, standard.at (c.to), press));

        EXPECT_DOUBLE_EQ (bar.getCurrentRange().getStart(), c.expectedStart);
        // One drag event gives exactly one announcement, with the final start.
        EXPECT_EQ (standard.listener.starts, std::vector<double>{c.expectedStart});

        // After the button is up the pointer moves nothing.
        bar.mouseDrag (mouseAt (bar, standard.at (c.press), press));
        EXPECT_DOUBLE_EQ (bar.getCurrentRange().getStart(), c.expectedStart);
    }
}

TEST_F (KVXScrollBarTest, WheelMovesBySingleStepsAndAtLeastOne)
{
    struct Case
    {
        const char* name;
        bool vertical;
        float deltaX, deltaY;
        double expectedStart; // from 450, single step 16; deltas exact in binary, so exact
    };

    const Case cases[] = {
        {"down two and a half steps", true, 0.0f, -0.25f, 490}, {"a tiny delta still one step", true, 0.0f, 0.01f, 434},
        {"a tiny delta down", true, 0.0f, -0.001f, 466},        {"no delta along the bar", true, 0.5f, 0.0f, 450},
        {"far up stops at the start", true, 0.0f, 10.0f, 0},    {"horizontal takes deltaX", false, -0.125f, 0.5f, 470},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StandardBar standard (c.vertical, 450);
        auto& bar = standard.bar;
        bar.setSingleStepSize (16);
        // The pointer position plays no part in these cases; only the deltas and the orientation
        // decide.
        bar.mouseWheelMove (mouseAt (bar, standard.at (50)), wheel (c.deltaX, c.deltaY));
        EXPECT_DOUBLE_EQ (bar.getCurrentRange().getStart(), c.expectedStart);
    }
}

TEST_F (KVXScrollBarTest, PainterDrawsTheLineAndTheThumbLightenedWhileHovered)
{
    // Both colours are opaque, so premultiplying them leaves them unchanged in the expected
    // pixels.
    constexpr uint32_t track = 0xff102030, thumbColour = 0xff204060;

    // Hovered thumb colour: each colour channel goes 20 % of the way to 255 and alpha is kept. For
    // 0x20: 255 − 0.8 × 223 = 76.6 → 77.
    const auto towardsWhite = [] (uint32_t argb)
    {
        const auto channel = [argb] (int shift)
        {
            const auto c = static_cast<double> ((argb >> shift) & 0xffu);
            return static_cast<uint32_t> (std::lround (255.0 - 0.8 * (255.0 - c))) << shift;
        };
        return (argb & 0xff000000u) | channel (16) | channel (8) | channel (0);
    };

    struct Probe
    {
        int x, y;
        uint32_t colour; // 0: nothing drawn there
    };

    struct Case
    {
        const char* name;
        bool vertical;
        int width, height;
        double start;
        bool hovered;
        std::vector<Probe> probes;
    };

    // Vertical thumb of the standard bar at 90: {2, 91, 5, 18}; horizontal: {91, 1, 18, 6}.
    const Case cases[] = {
        {"vertical",
         true,
         8,
         200,
         450,
         false,
         {{0, 5, track}, {0, 195, track}, {4, 100, thumbColour}, {4, 80, 0}, {4, 120, 0}, {1, 100, 0}, {7, 100, 0}}},
        {"vertical, hovered", true, 8, 200, 450, true, {{0, 100, track}, {4, 100, towardsWhite (thumbColour)}}},
        {"horizontal", false, 200, 8, 450, false, {{0, 4, track}, {100, 4, thumbColour}, {80, 4, 0}, {100, 0, 0}}},
        {"too short for a thumb: nothing at all", true, 8, 47, 0, false, {{0, 10, 0}, {4, 3, 0}, {4, 23, 0}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXScrollBar bar (c.vertical);
        // The painter takes its colours from the scaffold under JUCE's ScrollBar colour ids.
        bar.scaffold->setColour (ScrollBar::trackColourId, track);
        bar.scaffold->setColour (ScrollBar::thumbColourId, thumbColour);
        bar.setSize (c.width, c.height);
        bar.setRangeLimits (0.0, 1000.0);
        bar.setCurrentRange (c.start, 100.0);

        auto painter = std::static_pointer_cast<KVXScrollBar::Painter> (bar.scaffold->painter.load());
        // Hover is set on the painter directly, so no mouse events are needed to reach the
        // lightened colour.
        painter->hovered = c.hovered;
        bar.scaffold->layerSize = {c.width, c.height}; // as the layer code sets it before painting

        const auto raster =
            paintRaster (c.width, c.height, 1.0f, [&] (sk::SkCanvas& canvas) { painter->paint (&canvas); });

        // A probe colour of 0 premultiplies to fully transparent, so it checks that nothing was
        // drawn at that point; the 47-pixel bar draws neither track nor thumb.
        for (const auto& probe : c.probes)
            EXPECT_TRUE (pixelNear (raster, probe.x, probe.y, Rgba::premul (probe.colour)));
    }
}
