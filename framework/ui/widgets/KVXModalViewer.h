#pragma once

#include "dsp/handover/KVXSignals.h"
#include "framework/ui/skia/KVXMetaComponentWithBackground.h"
#include "framework/ui/widgets/text/KVXTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace juce
{
/** The container that shows one modal view (a preset dialog and the like) over the dimmed window.
    It takes every click over its area (so the window below gets none) and the keyboard focus,
    closes a dismissible view on Escape or its close button by emitting `closeSignal`, and hands
    other keys to the view. Closed views wait in `retiredViews` until a later message-loop turn
    releases them, so a view is never destroyed inside one of its own callbacks.

    Everything but the painter's `paint` runs on the message thread; `showing` is also read by the
    drawing thread.
*/
class KVXModalViewer : public KVXMetaComponentWithBackground, public AsyncUpdater, public KVXSignals::Trackable
{
public:
    /** A request to show a modal view, passed by value. */
    struct ModalSettings
    {
        /** The viewer shows its close button and Escape closes the view. */
        bool dismissible = false;
        /** The request's data by key (for the preset dialogs key 0 is the dialog kind). */
        std::map<int, var> values;

        /** Stores `text` (UTF-8) as a string under `key`, replacing what was there; an empty text
            stores an empty string. Never fails.
        */
        void set (int key, const std::string& text);
        /** The same for a JUCE string. */
        void set (int key, const String& text);
    };

    class Painter;

    /** An empty viewer whose close button asks to close; dimming at opacity 0.5. Message thread. */
    KVXModalViewer();
    ~KVXModalViewer() override;

    /** Escape on a dismissible view emits `closeSignal` and is used; every other key goes to the
        current view, whose answer is returned (false without a view).
    */
    bool keyPressed (const KeyPress& key) override;

    /** The first child (the view) fills the viewer; the others keep their places. */
    void resized() override;

    /** Emits `closeSignal`; the close button's click calls it. */
    void requestClose();

    /** Takes every child down, forgets the shown request and retires the current view, which is
        released on a later message-loop turn (a view may be closing from its own handler). */
    void clear();

    /** Stores the request, shows the close button exactly when it is dismissible and repaints. */
    void applySettings (const ModalSettings& newSettings);

    /** Destroys the retired views, last first, and empties the list. */
    virtual void releaseRetiredViews();

    /** Releases the retired views on the turn after they were retired. */
    void handleAsyncUpdate() override;

    /** True while a view fills the window; the editor then neither prepares nor composites the
        product display. Any thread.
    */
    bool coversWindow() const noexcept { return showing.load(); }

    /** The painter, made with the viewer. */
    Painter& getPainter() noexcept { return *painter; }

    /** Emitted when the user asks to close the modal view. */
    KVXSignals::Signal<void()> closeSignal;

    /** The request of the view being shown. */
    ModalSettings settings;

    /** Emits `closeSignal` when clicked; placed and shown by the owner. */
    std::shared_ptr<KVXTextButton> closeButton;

    /** The view shown, which also receives the keys the viewer does not use. */
    std::shared_ptr<Component> currentView;

    /** The children the viewer shows (the view, then the close button when dismissible). */
    std::vector<std::shared_ptr<Component>> shownViews;

    /** Closed views waiting for the asynchronous update. */
    std::vector<std::shared_ptr<Component>> retiredViews;

    /** Set while a view is shown and fills the window. Written on the message thread, read on both. */
    std::atomic<bool> showing{false};

private:
    std::shared_ptr<Painter> painter;

    JUCE_DECLARE_NON_COPYABLE (KVXModalViewer)
};

/** Fills the viewer with the dimming colour (colour id 0x3000002) at the dimming opacity,
    replacing what lies below within the layer. `paint`: drawing thread.
*/
class KVXModalViewer::Painter : public KVXSkiaComponent::PainterBase
{
public:
    /** The colour id of the dimming. */
    static constexpr int32_t dimmingColourId = 0x3000002;

    void paint (corvane::sk::SkCanvas* canvas) override;

    /** The strength of the dimming, 0 to 1. Written by the editor's dimming on the message thread
        while the drawing thread paints, hence atomic.
    */
    std::atomic<float> opacity{0.5f};
};
} // namespace juce
