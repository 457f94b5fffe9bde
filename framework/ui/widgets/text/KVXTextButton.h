#pragma once

#include "dsp/handover/KVXSignals.h"
#include "framework/ui/handover/QNTDataMover.h"
#include "framework/ui/handover/QNTSharedSlot.h"
#include "framework/ui/skia/KVXComponent.h"
#include "framework/ui/text/drawings/KVDrawingList.h"
#include "framework/ui/text/lines/KVXParagraph.h"
#include "framework/ui/text/lines/KVXTextLine.h"
#include "framework/ui/widgets/KVXTooltipClient.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace juce
{
/** The push button of the editor window: toolbar, dialog, preset-list and HUD buttons and check
    boxes. It has a fixed number of states, each showing its own content (a line of text, a drawing
    or a paragraph) on a background whose shape and colours the owner chooses. A plain click or
    Return advances the state (when cycling), animates the change and emits `clickSignal`;
    Command-click and Option-click emit their own signals; a popup-menu click goes to the parent.

    Everything but the painter's `paint` runs on the message thread. The painter draws on the
    drawing thread from the record handed over through its data mover and from the current state's
    content, stored into an atomic shared-pointer slot.

    Colours of the button's own palette (set through its Scaffold): 0 background when off,
    1 outline when off, 2 background when on, 3 outline when on, 4 overlay on the background while
    hovered or focused, 5 overlay on the outline then.
*/
class KVXTextButton : public KVXComponent, public KVXTooltipClient, public KVXSignals::Trackable
{
public:
    /** What one state shows: the painter draws the first present of text, drawing and paragraph.
        Immutable once stored; shared between states and with the painter. */
    struct ButtonData
    {
        std::unique_ptr<KVXTextLine> text;
        std::unique_ptr<KVDrawingList> drawing;
        std::unique_ptr<KVXParagraph> paragraph;
    };

    class Painter;

    /** A button with `stateCount` states (at least one). Message thread. */
    KVXTextButton (unsigned int buttonId, unsigned int stateCount);
    ~KVXTextButton() override;

    /** Shapes `text` in `font` as the content of every state and shows it. Message thread. */
    void setText (const std::string& text, const KVXFont& font, bool animate);

    /** Shapes `text` in `font` as the content of one state; an unknown state is ignored. */
    void setStateText (unsigned int state, const std::string& text, const KVXFont& font, bool animate);

    /** Stores the content of one state, shown at once when it is the current state; an unknown
        state is ignored. `animate` pops the button. */
    void setButtonData (unsigned int state, std::shared_ptr<ButtonData> data, bool animate);

    /** Makes `state` current (an unknown state is ignored); `animate` pops the button, also when
        the state does not change. Emits nothing. */
    void setState (unsigned int state, bool animate);

    /** Marks a state in which the button takes no mouse clicks. */
    void addPassiveState (int state);

    unsigned int getState() const noexcept { return currentState; }
    unsigned int getNumStates() const noexcept { return stateCount; }
    unsigned int getButtonId() const noexcept { return buttonId; }

    /** The painter, whose data record (`mover.writerData`, then `mover.publish`) and animation slots
        the owner sets up before the first frame: outline, shadow, shape, content offset, slot
        durations and repeat counts. Message thread. */
    Painter& getPainter() noexcept { return *painter; }

    // juce::Component ------------------------------------------------------------------------

    /** Highlights the button, shows the pointing hand when asked for and the tooltip when enabled. */
    void mouseEnter (const MouseEvent& event) override;

    /** Clears the highlight and hides the tooltip. */
    void mouseExit (const MouseEvent& event) override;

    /** Moves the focus to the editor, then handles the click by its modifiers (see class comment). */
    void mouseDown (const MouseEvent& event) override;

    /** Return clicks an enabled button; Tab, Shift+Tab and the backquote move the focus to a
        sibling, also on a disabled button. */
    bool keyPressed (const KeyPress& key) override;

    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;

    /** The pop grows with smaller buttons: 5 / √(width × height). */
    void resized() override;

    /** Keeps a passive state passive when the enablement changes. */
    void enablementChanged() override;

    // KVXComponent ---------------------------------------------------------------------------

    /** Hides the tooltip, clears the highlight and restores the normal cursor. */
    void resetInteractionState() override;

    /** Publishes the blink's brightness, emits the slots' finished signals and raises `dirty` when
        anything changed or an animation runs. */
    bool updateAnimations (bool force) override;

    // Signals --------------------------------------------------------------------------------

    /** A plain click or Return: (new state, button id). */
    KVXSignals::Signal<void (unsigned int, unsigned int)> clickSignal;

    /** A click with exactly Option (Alt) held: button id. */
    KVXSignals::Signal<void (unsigned int)> optionClickSignal;

    /** A click with exactly Command (Ctrl) held: button id. */
    KVXSignals::Signal<void (unsigned int)> commandClickSignal;

    /** The blink (animation slot 1) ended: button id. */
    KVXSignals::Signal<void (unsigned int)> blinkFinishedSignal;

    // Settings the owner sets directly, message thread -----------------------------------------

    /** A click advances to the next state (wrapping) when set, re-selects the current one when clear. */
    bool cycling = true;

    /** JUCE's pointing hand while hovered. */
    bool pointingHandCursor = false;

    /** When clear, hovering never shows the tooltip. */
    bool tooltipsEnabled = true;

    /** Sets `tooltipsEnabled`; clearing it also hides a tooltip that shows. The stored text stays,
        so turning tooltips on again shows it. Message thread. */
    void setTooltipsEnabled (bool enabled);

    /** Not read by the button. */
    String name;

    /** Per state, the alpha its content is drawn with. */
    std::vector<float> stateAlphas;

private:
    void click();
    void applyClickInterception();
    void publishHovered (bool hovered);

    const unsigned int buttonId;
    const unsigned int stateCount;
    std::shared_ptr<Painter> painterOwner;
    Painter* painter;
    bool changed = true;
    std::vector<int32_t> passiveStates;
    unsigned int currentState = 0;
    std::vector<std::shared_ptr<ButtonData>> stateContents;

    JUCE_DECLARE_NON_COPYABLE (KVXTextButton)
};

/** Draws a text button: background by shape, hover and focus overlays, the check-box tick, and
    the current content with the pop and blink animations.

    Animation slot 0 (125 ms) animates a state change, slot 1 (500 ms) is the blink. `paint` runs
    on the drawing thread; the data mover and content slot are written on the message thread.
*/
class KVXTextButton::Painter : public KVXSkiaComponent::PainterBase
{
public:
    /** What the button hands over, published whole. */
    struct Data
    {
        float alpha = 1.0f;      ///< the current state's content alpha
        float brightness = 1.0f; ///< multiplies alpha (the blink)
        bool outline = false;    ///< draw the outline
        bool shadow = false;     ///< draw the content with a drop shadow
        bool on = false;         ///< the current state is not 0
        int32_t shape = 0;       ///< 0 circle, 1 rounded rectangle, 3 rectangle, any other a check box
        bool hovered = false;
        float popAmplitude = 0.0f;             ///< content growth at the top of the pop, relative
        float contentOffset[2] = {0.0f, 0.0f}; ///< content translation, points
    };

    /** Two animation slots; the blink's start is never settled, so a blink started before the
        first tick runs. */
    Painter();

    /** Draws the button in its Scaffold's size. Drawing thread. */
    void paint (corvane::sk::SkCanvas* canvas) override;

    /** Painter data, written by the button. */
    QNTDataMover<Data> mover;

    /** The current state's content. */
    QNTSharedSlot<ButtonData> content;

private:
    float onAmount = 0.0f; // drawing thread
};
} // namespace juce
