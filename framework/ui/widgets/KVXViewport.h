#pragma once

#include "dsp/handover/KVXSignals.h"
#include "framework/ui/skia/KVXSkiaComponent.h"
#include "framework/ui/widgets/KVXScrollBar.h"

#include <memory>

namespace juce
{
/** Shows part of a larger content component through a clipping holder, with an 8-point vertical
    bar at the right edge and an 8-point horizontal bar along the bottom, each shown only while the
    content does not fit that way. Dragging or clicking a bar, the wheel, or moving the content
    itself all keep bars and content in step. Draws nothing of its own. Message thread.
*/
class KVXViewport : public KVXSkiaComponent, public KVXSignals::Trackable, private ComponentListener
{
public:
    /** An empty viewport with both bars allowed; takes keyboard focus, leaves clicks to children. */
    KVXViewport();

    /** Lets go of the content (which lives on while its creator holds it), then the bars. */
    ~KVXViewport() override;

    /** Shows `content` (may be empty), scrolled to its origin; the same content again does nothing. */
    void setViewedComponent (std::shared_ptr<Component> content);

    /** The shown content, or nullptr. */
    Component* getViewedComponent() const noexcept { return content.get(); }

    /** Allows or forbids each bar; forbidden bars never show and their axis never scrolls. */
    void setScrollBarsShown (bool vertical, bool horizontal);

    /** Moves the content to follow a bar's new start (rounded to whole pixels). Connected to both
        bars' scroll signals.
    */
    void scrollBarMoved (KVXScrollBar* bar, double newStart);

    /** The content position that shows the content point `position` at the holder's origin, kept
        within the content, in the content's parent coordinates.
    */
    Point<int> viewportPosToCompPos (Point<int> position) const;

    /** Lays out holder and bars for the current size and content, and brings the content, the bars
        and the visible area into agreement. Runs again, re-entered, when it has to move the content.
    */
    void updateVisibleArea();

    /** The part of the content shown, in content coordinates. */
    Rectangle<int> getViewArea() const noexcept { return lastVisibleArea; }

    /** The bars, for their state; the viewport owns and places them. */
    KVXScrollBar& getVerticalScrollBar() noexcept { return *verticalBar; }
    KVXScrollBar& getHorizontalScrollBar() noexcept { return *horizontalBar; }

    /** A popup closed over the viewport: lays it out again. */
    void resetInteractionState() { updateVisibleArea(); }

    /** Scrolls by 224 pixels per wheel unit along a shown bar; passes the event to the parent with
        Ctrl, Alt or Command held, or when no bar moves.
    */
    void mouseWheelMove (const MouseEvent& event, const MouseWheelDetails& wheel) override;

    void resized() override { updateVisibleArea(); }

private:
    void componentMovedOrResized (Component&, bool, bool) override { updateVisibleArea(); }

    static constexpr int barThickness = 8;

    std::unique_ptr<KVXScrollBar> verticalBar;
    std::unique_ptr<KVXScrollBar> horizontalBar;
    Component contentHolder;
    std::shared_ptr<Component> content;
    Rectangle<int> lastVisibleArea;
    bool showHorizontalBar = true;
    bool showVerticalBar = true;
    bool placingBars = false;

    JUCE_DECLARE_NON_COPYABLE (KVXViewport)
};
} // namespace juce
