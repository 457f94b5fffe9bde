// The viewport: which bars a content needs, bars and content moving each other, the wheel, and the
// content's lifetime apart from the viewport's.

#include "framework/ui/widgets/KVXViewport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace juce;

namespace
{
// The initialiser member keeps JUCE's GUI side up for each test's components and mouse source.
class KVXViewportTest : public ::testing::Test
{
protected:
    ScopedJuceInitialiser_GUI juce;
};

// The position (10, 10) is arbitrary; the modifiers are what the wheel cases vary.
MouseEvent eventOn (Component& component, ModifierKeys modifiers = {})
{
    return {Desktop::getInstance().getMainMouseSource(),
            {10.0f, 10.0f},
            modifiers,
            MouseInputSource::defaultPressure,
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            &component,
            &component,
            Time(),
            {10.0f, 10.0f},
            Time(),
            1,
            false};
}

/** The viewport's parent: counts the wheel events the viewport passes on. */
struct Parent : Component
{
    // The count reaching one shows the viewport handed that wheel event on instead of scrolling.
    void mouseWheelMove (const MouseEvent&, const MouseWheelDetails&) override { ++wheelEvents; }
    int wheelEvents = 0;
};

/** A 100 × 100 viewport inside a parent. */
struct Fixture
{
    // The viewport is 100 × 100 at the parent's top left, visible, so the wheel events it passes
    // on reach `parent`.
    Fixture()
    {
        parent.setSize (200, 200);
        parent.addAndMakeVisible (viewport);
        viewport.setBounds (0, 0, 100, 100);
    }

    // The viewport takes shared ownership. The returned pointer lets a case move or resize the
    // content as its owner would.
    std::shared_ptr<Component> show (int width, int height)
    {
        auto content = std::make_shared<Component>();
        content->setSize (width, height);
        viewport.setViewedComponent (content);
        return content;
    }

    Parent parent;
    KVXViewport viewport;
};
} // namespace

// Bars are 8 thick. A 100 × 101 content needs the vertical bar, which leaves a 92-wide area; 100
// no longer fits in that, so the horizontal bar comes too, leaving 92 × 92. A 92 × 101 content
// still fits 92 wide and gets only the vertical bar.
TEST_F (KVXViewportTest, BarsShowOnlyWhereTheContentDoesNotFit)
{
    struct Case
    {
        const char* name;
        int width, height;  // content; 0 × 0: none
        bool allowVertical; // the other bar is always allowed
        bool vertical, horizontal;
        Rectangle<int> view; // the visible part of the content
    };

    const Case cases[] = {
        {"no content", 0, 0, true, false, false, {0, 0, 0, 0}},
        {"smaller", 50, 60, true, false, false, {0, 0, 50, 60}},
        {"exactly as large", 100, 100, true, false, false, {0, 0, 100, 100}},
        {"one point taller: the vertical bar narrows the area, so the horizontal bar comes too",
         100,
         101,
         true,
         true,
         true,
         {0, 0, 92, 92}},
        {"one point taller and narrow enough for the bar", 92, 101, true, true, false, {0, 0, 92, 100}},
        {"one point wider and low enough for the bar", 101, 92, true, false, true, {0, 0, 100, 92}},
        {"larger both ways", 300, 300, true, true, true, {0, 0, 92, 92}},
        {"taller, vertical bar not allowed", 92, 101, false, false, false, {0, 0, 92, 100}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fixture f;
        // Arguments are vertical then horizontal; the horizontal bar stays allowed in every case.
        f.viewport.setScrollBarsShown (c.allowVertical, true);

        // A width of 0 stands for setting no content at all.
        if (c.width > 0)
            f.show (c.width, c.height);

        auto& vertical = f.viewport.getVerticalScrollBar();
        auto& horizontal = f.viewport.getHorizontalScrollBar();
        EXPECT_EQ (vertical.isVisible(), c.vertical);
        EXPECT_EQ (horizontal.isVisible(), c.horizontal);
        EXPECT_EQ (f.viewport.getViewArea(), c.view);

        // Bar bounds are checked even for hidden bars. Each bar spans only the content area, so
        // with both bars the 8 × 8 corner at (92, 92) belongs to neither.
        const auto areaWidth = c.vertical ? 92 : 100, areaHeight = c.horizontal ? 92 : 100;
        EXPECT_EQ (vertical.getBounds(), Rectangle<int> (areaWidth, 0, 8, areaHeight));
        EXPECT_EQ (horizontal.getBounds(), Rectangle<int> (0, areaHeight, areaWidth, 8));
    }
}

// Bars appear only when both sides exceed the 8-pixel thickness: 9 × 9 shows both, while 8 × 100
// and 100 × 8 show none.
TEST_F (KVXViewportTest, AViewportTooSmallForBarsShowsNone)
{
    struct Case
    {
        int width, height;
    };

    for (const auto& c : {Case{8, 100}, Case{100, 8}, Case{9, 9}})
    {
        SCOPED_TRACE (std::to_string (c.width) + " x " + std::to_string (c.height));
        Fixture f;
        f.viewport.setSize (c.width, c.height);
        f.show (300, 300);
        const bool expected = c.width > 8 && c.height > 8;
        EXPECT_EQ (f.viewport.getVerticalScrollBar().isVisible(), expected);
        EXPECT_EQ (f.viewport.getHorizontalScrollBar().isVisible(), expected);
    }
}

// The steps run in order on one content 400 tall in a 100-tall view, so the furthest start is 300.
// Starts round to whole pixels with halves away from zero: 150.4 → 150 and 150.5 → 151.
TEST_F (KVXViewportTest, BarsAndContentMoveEachOther)
{
    Fixture f;
    const auto content = f.show (92, 400); // vertical bar only: 100 of 400 rows visible
    auto& bar = f.viewport.getVerticalScrollBar();

    struct Case
    {
        const char* step;
        std::function<void()> change;
        int contentY;
        bool barVisible;
    };

    const Case cases[] = {
        {"the bar moves the content", [&] { bar.setCurrentRange (150.4, 100); }, -150, true},
        {"a half pixel rounds away from zero", [&] { bar.setCurrentRange (150.5, 100); }, -151, true},
        {"the bar stops at the end", [&] { bar.setCurrentRange (1000, 100); }, -300, true},
        {"the content moved by its owner moves the bar", [&] { content->setTopLeftPosition (0, -40); }, -40, true},
        {"moved past its end it is put back", [&] { content->setTopLeftPosition (0, -350); }, -300, true},
        {"shrunk to fit: back at the top, no bar", [&] { content->setSize (92, 90); }, 0, false},
        {"grown again: the bar is back at the top", [&] { content->setSize (92, 400); }, 0, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.step);
        c.change();
        EXPECT_EQ (content->getPosition(), Point<int> (0, c.contentY));
        EXPECT_EQ (bar.isVisible(), c.barVisible);
        // The bar's start, the view area's top and the content's negated y stay equal after every
        // step, whichever side made the change.
        EXPECT_EQ (bar.getCurrentRange().getStart(), -c.contentY);
        EXPECT_EQ (f.viewport.getViewArea().getY(), -c.contentY);
    }
}

// One unit of wheel delta is 224 pixels: 0.05 → 11.2 → 11 and 0.1 → 22.4 → 22, and any nonzero
// delta moves at least one pixel. A wheel event the viewport can use is consumed even when
// clamping leaves the position unchanged, as at the top. It goes to the parent under Ctrl or Alt,
// with no bar along the delta, or with nothing to scroll.
TEST_F (KVXViewportTest, WheelScrollsBy224PixelsPerUnitAndAtLeastOne)
{
    struct Case
    {
        const char* name;
        int width, height; // content
        Point<int> from;   // visible position before
        float deltaX, deltaY;
        ModifierKeys modifiers;
        Point<int> to;       // visible position after
        bool passedToParent; // and not scrolled
    };

    const ModifierKeys none, shift (ModifierKeys::shiftModifier);

    const Case cases[] = {
        {"0.05 down scrolls 11 pixels (11.2 rounded)", 92, 400, {0, 0}, 0.0f, -0.05f, none, {0, 11}, false},
        {"0.05 up", 92, 400, {0, 100}, 0.0f, 0.05f, none, {0, 89}, false},
        {"a tiny delta scrolls one pixel", 92, 400, {0, 0}, 0.0f, -0.0001f, none, {0, 1}, false},
        {"up at the top stays there", 92, 400, {0, 0}, 0.0f, 0.05f, none, {0, 0}, false},
        {"far down stops at the end", 92, 400, {0, 0}, 0.0f, -10.0f, none, {0, 300}, false},
        {"only a horizontal bar: deltaY scrolls sideways", 400, 92, {0, 0}, 0.0f, -0.05f, none, {11, 0}, false},
        {"both bars and both deltas", 300, 300, {0, 0}, -0.05f, -0.1f, none, {11, 22}, false},
        {"both bars, Shift turns deltaY sideways", 300, 300, {0, 0}, 0.0f, -0.05f, shift, {11, 0}, false},
        {"both bars, deltaX alone", 300, 300, {0, 0}, -0.05f, 0.0f, none, {11, 0}, false},
        {"only a vertical bar, deltaX alone: not ours", 92, 400, {0, 0}, -0.05f, 0.0f, none, {0, 0}, true},
        {"Ctrl (Command) goes to the parent", 92, 400, {0, 0}, 0.0f, -0.05f, ModifierKeys::ctrlModifier, {0, 0}, true},
        {"Alt goes to the parent", 92, 400, {0, 0}, 0.0f, -0.05f, ModifierKeys::altModifier, {0, 0}, true},
        {"nothing to scroll goes to the parent", 50, 50, {0, 0}, 0.0f, -0.05f, none, {0, 0}, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fixture f;
        const auto content = f.show (c.width, c.height);
        // The content's negated offset is the visible position; the assert confirms the starting
        // point before the wheel acts.
        content->setTopLeftPosition (-c.from);
        ASSERT_EQ (f.viewport.getViewArea().getPosition(), c.from);

        // The viewport's own handler is called directly, so forwarding is seen only through the
        // parent's counter.
        f.viewport.mouseWheelMove (eventOn (f.viewport, c.modifiers), {c.deltaX, c.deltaY, false, false, false});

        EXPECT_EQ (f.viewport.getViewArea().getPosition(), c.to);
        EXPECT_EQ (content->getPosition(), -c.to);
        EXPECT_EQ (f.parent.wheelEvents, c.passedToParent ? 1 : 0);
    }
}

// Both contents are owned here, outside the viewport, so their state can be checked after the
// viewport lets them go and after it is destroyed.
TEST_F (KVXViewportTest, ContentLivesApartFromTheViewport)
{
    auto first = std::make_shared<Component>();
    first->setSize (92, 400);
    auto second = std::make_shared<Component>();
    second->setSize (50, 50);

    {
        Fixture f;
        f.viewport.setViewedComponent (first);
        // Moving the bar to 100 is what puts the content at y = −100.
        f.viewport.getVerticalScrollBar().setCurrentRange (100, 100);
        ASSERT_EQ (first->getY(), -100);

        // The same content again keeps its place.
        f.viewport.setViewedComponent (first);
        EXPECT_EQ (first->getY(), -100);

        // A new content starts at its origin; the old one is let go and no longer followed.
        f.viewport.setViewedComponent (second);
        EXPECT_EQ (first->getParentComponent(), nullptr);
        EXPECT_EQ (second->getPosition(), Point<int> (0, 0));
        // Growing the dropped content does not bring the bar back; the current 50 × 50 content
        // still fits.
        first->setSize (92, 800);
        EXPECT_FALSE (f.viewport.getVerticalScrollBar().isVisible());

        f.viewport.setViewedComponent (nullptr);
        EXPECT_EQ (second->getParentComponent(), nullptr);
        EXPECT_EQ (f.viewport.getViewArea(), Rectangle<int>());

        // The first content is handed back so the viewport holds a share of it when the fixture is
        // destroyed at the closing brace.
        f.viewport.setViewedComponent (first);
    }

    // The viewport is gone: the content is free and changing it reaches no dead listener.
    EXPECT_EQ (first->getParentComponent(), nullptr);
    first->setSize (10, 10);
    first->setTopLeftPosition (5, 5);
    // Only this test's pointer still shares the content, so the destroyed viewport kept no
    // reference to it.
    EXPECT_EQ (first.use_count(), 1);
}
