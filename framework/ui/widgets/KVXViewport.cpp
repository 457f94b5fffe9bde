/*
 * Keeps a content component, a clipping holder and two scroll bars in step. updateVisibleArea does
 * the work: it picks the bars the content needs, sizes the holder, sets each bar's range and
 * start, and then moves the content. A move that it makes comes back through the component
 * listener and re-enters it, and the pass that finds the content already in place records
 * lastVisibleArea. Bar signals and the wheel only move the content through viewportPosToCompPos,
 * and that listener path brings the bars along.
 */
#include "framework/ui/widgets/KVXViewport.h"

#include <cmath>

namespace juce
{
KVXViewport::KVXViewport()
    : verticalBar (std::make_unique<KVXScrollBar> (true)), horizontalBar (std::make_unique<KVXScrollBar> (false))
{
    contentHolder.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (contentHolder);
    setInterceptsMouseClicks (false, true);
    setWantsKeyboardFocus (true);

    for (auto* bar : {verticalBar.get(), horizontalBar.get()})
    {
        addChildComponent (*bar);
        bar->scrollSignal.connect (&KVXViewport::scrollBarMoved, this);
    }

    resized();
}

KVXViewport::~KVXViewport()
{
    // The listener goes before the content is let go, so a content that lives on elsewhere stops
    // calling back into this viewport.
    if (content != nullptr)
    {
        content->removeComponentListener (this);
        contentHolder.removeChildComponent (content.get());
        content.reset();
    }
}

void KVXViewport::setViewedComponent (std::shared_ptr<Component> newContent)
{
    if (newContent == content)
        return;

    if (content != nullptr)
    {
        content->removeComponentListener (this);
        contentHolder.removeChildComponent (content.get());
        content.reset();
    }

    content = std::move (newContent);

    if (content != nullptr)
    {
        contentHolder.addAndMakeVisible (*content);
        // The content is placed before the listener is attached, so this move starts no pass of
        // its own; the update below runs the single pass.
        content->setTopLeftPosition (viewportPosToCompPos ({0, 0}));
        content->addComponentListener (this);
    }

    updateVisibleArea();
}

void KVXViewport::setScrollBarsShown (bool vertical, bool horizontal)
{
    if (vertical == showVerticalBar && horizontal == showHorizontalBar)
        return;

    showVerticalBar = vertical;
    showHorizontalBar = horizontal;
    updateVisibleArea();
}

void KVXViewport::scrollBarMoved (KVXScrollBar* bar, double newStart)
{
    // A pass that is setting the bars places the content itself, so bar signals during it are
    // ignored.
    if (content == nullptr || placingBars)
        return;

    const auto n = static_cast<int> (std::lround (newStart));

    // Only the moved bar's axis changes; the other axis keeps its start from lastVisibleArea.
    if (bar == horizontalBar.get())
        content->setTopLeftPosition (viewportPosToCompPos ({n, lastVisibleArea.getY()}));
    else if (bar == verticalBar.get())
        content->setTopLeftPosition (viewportPosToCompPos ({lastVisibleArea.getX(), n}));
}

Point<int> KVXViewport::viewportPosToCompPos (Point<int> position) const
{
    if (content == nullptr)
        return {};

    const auto bounds = contentHolder.getLocalArea (content.get(), content->getLocalBounds());
    const auto holderWidth = contentHolder.getWidth();
    const auto holderHeight = contentHolder.getHeight();
    // Each axis is negated and clamped. With a 200-wide holder and a 500-wide content, x = 100
    // gives -100 and x = 400 gives -300, the furthest it goes; a content no wider than the holder
    // stays at 0.
    const auto x = bounds.getWidth() >= holderWidth ? jmax (holderWidth - bounds.getWidth(), jmin (0, -position.x)) : 0;
    const auto y =
        bounds.getHeight() >= holderHeight ? jmax (holderHeight - bounds.getHeight(), jmin (0, -position.y)) : 0;
    auto point = Point<int> (x, y).toFloat();

    // An invertible content transform maps the position through its inverse.
    if (content->isTransformed() && !content->getTransform().isSingularity())
        point = point.transformedBy (content->getTransform().inverted());

    return {static_cast<int> (point.x), static_cast<int> (point.y)};
}

void KVXViewport::updateVisibleArea()
{
    const auto width = getWidth();
    const auto height = getHeight();
    // Bars need more than their 8-point thickness in both directions; a smaller viewport shows
    // none.
    const bool canShowAny = width > barThickness && height > barThickness;
    const bool canShowHorizontal = showHorizontalBar && canShowAny;
    const bool canShowVertical = showVerticalBar && canShowAny;

    bool horizontalVisible = false, verticalVisible = false;
    auto areaWidth = width, areaHeight = height;

    const auto layOut = [&]
    {
        areaWidth = verticalVisible ? width - barThickness : width;
        areaHeight = horizontalVisible ? height - barThickness : height;
    };

    if (content != nullptr)
    {
        const auto c = getLocalArea (content.get(), content->getLocalBounds());

        if (!Rectangle<int> (width, height).contains (c))
        {
            horizontalVisible = canShowHorizontal && (c.getX() < 0 || c.getRight() > width);
            verticalVisible = canShowVertical && (c.getY() < 0 || c.getBottom() > height);
            layOut();

            // One bar narrows the area and may make the other necessary.
            if (!Rectangle<int> (areaWidth, areaHeight).contains (c))
            {
                // In a 100 × 100 viewport, a 100 × 150 content first needs the vertical bar. That
                // leaves 92 points of width, so this second pass adds the horizontal bar.
                horizontalVisible = canShowHorizontal && (horizontalVisible || c.getRight() > areaWidth);
                verticalVisible = canShowVertical && (verticalVisible || c.getBottom() > areaHeight);
                layOut();
            }
        }
    }

    contentHolder.setBounds (0, 0, areaWidth, areaHeight);

    const auto bounds =
        content != nullptr ? contentHolder.getLocalArea (content.get(), content->getLocalBounds()) : Rectangle<int>();
    auto origin = -bounds.getPosition();

    // The bars announce the starts this pass gives them; moving the content for those from inside
    // the pass would leave it finishing with the content's old place. The pass moves it itself.
    placingBars = true;
    horizontalBar->setBounds (0, areaHeight, areaWidth, barThickness);
    horizontalBar->setRangeLimits (0.0, jmax (bounds.getWidth(), 0));
    horizontalBar->setCurrentRange (-bounds.getX(), areaWidth);
    horizontalBar->setSingleStepSize (16.0);

    // On an allowed axis where the content fits, the content goes back to its start.
    if (canShowHorizontal && !horizontalVisible)
        origin.x = 0;

    verticalBar->setBounds (areaWidth, 0, barThickness, areaHeight);
    verticalBar->setRangeLimits (0.0, jmax (bounds.getHeight(), 0));
    verticalBar->setCurrentRange (-bounds.getY(), areaHeight);
    verticalBar->setSingleStepSize (16.0);

    if (canShowVertical && !verticalVisible)
        origin.y = 0;

    horizontalBar->setVisible (horizontalVisible);
    verticalBar->setVisible (verticalVisible);
    placingBars = false;

    if (content != nullptr)
    {
        const auto position = viewportPosToCompPos (origin);

        // The move comes back here through the component listener, which finishes the pass.
        if (content->getPosition() != position)
        {
            content->setTopLeftPosition (position);
            return;
        }
    }

    // The width is what the content has left past origin, at most the holder's: a 500-wide content
    // at origin 350 in a 200 holder shows 150.
    lastVisibleArea = {origin.x, origin.y, jmin (bounds.getWidth() - origin.x, areaWidth),
                       jmin (bounds.getHeight() - origin.y, areaHeight)};

    if (content != nullptr)
    {
        // Re-applies each bar's current start, so the content follows whatever start the bars now
        // hold.
        scrollBarMoved (horizontalBar.get(), horizontalBar->getCurrentRange().getStart());
        scrollBarMoved (verticalBar.get(), verticalBar->getCurrentRange().getStart());
    }
}

void KVXViewport::mouseWheelMove (const MouseEvent& event, const MouseWheelDetails& wheel)
{
    const bool horizontalVisible = horizontalBar->isVisible();
    const bool verticalVisible = verticalBar->isVisible();

    // Wheel moves with Ctrl, Alt or Command held go to the base class, and so do all wheel moves
    // while no bar is shown.
    if (event.mods.isCtrlDown() || event.mods.isAltDown() || event.mods.isCommandDown() ||
        !(horizontalVisible || verticalVisible))
    {
        Component::mouseWheelMove (event, wheel);
        return;
    }

    // However small the wheel step, it moves the content by a pixel.
    const auto pixels = [] (float delta)
    {
        // Converts wheel units to pixels: deltaY 0.05 gives 11.2, rounded to 11, and 0.002 gives
        // 0.448, raised to 1.
        auto scaled = static_cast<double> (delta) * 224.0;

        if (scaled != 0.0 && std::abs (scaled) < 1.0)
            scaled = scaled < 0.0 ? -1.0 : 1.0;

        return static_cast<int> (std::lround (scaled));
    };

    const auto dx = pixels (wheel.deltaX);
    const auto dy = pixels (wheel.deltaY);
    auto position = lastVisibleArea.getPosition();

    // With both deltas and both bars the content scrolls diagonally. Otherwise the horizontal bar
    // takes dx, or dy when dx is zero; it does so when dx is non-zero, when Shift is held or when
    // there is no vertical bar.
    if (dx != 0 && dy != 0 && horizontalVisible && verticalVisible)
    {
        position -= Point<int> (dx, dy);
    }
    else if (horizontalVisible && (dx != 0 || event.mods.isShiftDown() || !verticalVisible))
    {
        position.x -= dx != 0 ? dx : dy;
    }
    else if (verticalVisible && dy != 0)
    {
        position.y -= dy;
    }
    else
    {
        Component::mouseWheelMove (event, wheel);
        return;
    }

    if (content != nullptr)
        content->setTopLeftPosition (viewportPosToCompPos (position));
}
} // namespace juce
