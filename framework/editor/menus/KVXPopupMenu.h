#pragma once

#include "framework/ui/canvas/surface/SkCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace juce
{
/** The editor's own popup-menu items: section headers and items that show a live component (the
    diagnostics block). Both draw through Skia with the framework look-and-feel.

    Message thread only: JUCE's menu windows, the timers and the delayed dismissal run there.
*/
class KVXPopupMenu
{
public:
    /** A section header: its text (the component name) in the look-and-feel's header style. A click
        on it chooses nothing. */
    class Header : public PopupMenu::CustomComponent
    {
    public:
        Header();
        ~Header() override;

        /** The look-and-feel's header size for the text; unchanged without a `KVXLookAndFeel`. */
        void getIdealSize (int& width, int& height) override;

        /** The header as the look-and-feel draws it; nothing without a `KVXLookAndFeel`. */
        void paint (Graphics& g) override;

        /** What `paint` draws, onto a Skia canvas whose origin is the header's top-left corner.
            On the thread that uses the header's look-and-feel. */
        void drawHeader (corvane::sk::SkCanvas* canvas);

        JUCE_DECLARE_NON_COPYABLE (Header)
    };

    /** An item showing a component of its own, highlighted with a one-pixel margin. A click on it
        chooses nothing, but closes every open menu after a delay; while shown it repaints once a
        second so live content stays current. */
    class CustomComponent : public PopupMenu::CustomComponent, private Timer
    {
    public:
        /** Shows `content` at its current size; a press closes all menus `dismissDelayMs` later
            (0: never). */
        CustomComponent (std::unique_ptr<Component> content, int dismissDelayMs);

        /** Stops the timer; the content goes with the item. */
        ~CustomComponent() override;

        /** Schedules the dismissal of every open menu; the click itself closes nothing. */
        void mouseDown (const MouseEvent& event) override;

        /** The highlight, inset by one pixel, while the item is highlighted; the content paints
            itself on top. */
        void paint (Graphics& g) override;

        /** What `paint` draws for an item of `width` × `height`, onto a Skia canvas whose origin is
            the item's top-left corner. */
        void drawHighlight (corvane::sk::SkCanvas* canvas, float width, float height) const;

        /** The content's size when the item was made. */
        void getIdealSize (int& width, int& height) override;

        /** Sets the highlight and repaints the whole item. */
        virtual void setHighlighted (bool shouldBeHighlighted);

        /** The shown component. */
        Component& getContent() const noexcept { return *content; }

        const int idealWidth;
        const int idealHeight;
        const int dismissDelayMs;

    private:
        void timerCallback() override;

        std::unique_ptr<Component> content;

        JUCE_DECLARE_NON_COPYABLE (CustomComponent)
    };

    /** Appends a header of `title` to `menu` (result id -1); the menu owns it from then on. */
    static void addHeader (PopupMenu& menu, const String& title);

    /** How often a shown custom item repaints, milliseconds. */
    static constexpr int customItemRepaintMs = 1000;
};
} // namespace juce
