#pragma once

#include "dsp/handover/KVXSignals.h"
#include "dsp/handover/QNTChecked.h"
#include "framework/processor/parameters/KVXAudioParameter.h"
#include "framework/ui/handover/QNTDataMover.h"
#include "framework/ui/skia/KVXComponent.h"
#include "framework/ui/text/drawings/KVDrawingJSON.h"
#include "framework/ui/text/drawings/KVDrawingList.h"
#include "framework/ui/text/lines/KVXTextLine.h"
#include "framework/ui/widgets/KVXFocusRing.h"
#include "framework/ui/widgets/KVXKeyHandler.h"
#include "framework/ui/widgets/KVXTooltipClient.h"
#include "product/layout/QNTControlTable.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace juce
{
/** The base of every control that edits one host parameter: it binds a `KVXAudioParameter` to a
    Skia-drawn component, keeps the control's state (value pushed by the editor, enabled, locked,
    dimmed, hovered, MIDI-learn mode, language and theme) and turns mouse, wheel and keys into
    parameter changes. Its focus ring (element id = the parameter index) takes the control's
    colour.

    Every change is begin gesture, `setValue`, `sendValueChangedMessageToListeners`, end gesture
    (source 0 mouse and wheel, 1 keyboard). The control never reads its displayed value back from
    the parameter: the editor pushes it with `setNormalisedValue` at its next timer tick.

    Every member runs on the message thread, except where marked atomic: those fields are also read
    by the editor's timer; the painter sees the control only through its data mover and atomic
    flags.
*/
class KVXControl : public KVXComponent, public KVXFocusRing, public KVXTooltipClient, public KVXKeyHandler
{
public:
    class Painter;
    struct TapState;

    /** How the control accepts input. Plain value. */
    struct EntrySettings
    {
        /** Typed-entry grammar: 0 none, 1 numbers, 2 choice numbers, 3 numbers or notes, 4 fractions. */
        int entryFormat = 0;

        /** A step past one end of the range lands on the other end. */
        bool wrapSteps = false;

        /** A mouse press opens a mouse gesture that the release closes. */
        bool gestureOnPress = false;

        /** The vertical wheel direction is reversed. */
        bool invertWheel = false;

        /** Auto-repeats of a held key are swallowed. */
        bool blockKeyRepeat = false;
    };

    /** Tap tempo. Plain value. */
    struct TapSettings
    {
        /** The control can be tapped (its tap factor is not 0). */
        bool tapAvailable = false;

        /** A plain click is a tap. */
        bool tapOnClick = false;

        /** What the product table says of parameter `index`: a tap factor makes it tappable, and
            a click taps unless the control is of style 0. */
        static TapSettings forParameter (unsigned index);
    };

    /** What the editor tells every control about the display. Plain value. */
    struct DisplaySettings
    {
        /** Editor language 0..12. */
        int language = 12;

        /** 1 dark, otherwise light. */
        int theme = 0;
    };

    /** Requests a control may make of the editor's A/B comparison. */
    enum class ABAction
    {
        switchSide,
        copyToOtherSide
    };

    /** Binds the control to a parameter (not owned; it outlives the editor). An index above 21
        throws std::out_of_range "array::at". Message thread. */
    KVXControl (KVXAudioParameter* parameter, unsigned index, EntrySettings entry, TapSettings tap);
    ~KVXControl() override;

    //==============================================================================
    // Operations of the editor

    /** Stores a value pushed by the editor (a NaN always counts as new), hands it to the painter
        and animates it; true when it changed. Never touches the parameter. */
    bool setNormalisedValue (float normalised);

    /** The value last pushed by the editor. Any thread. */
    float getNormalisedValue() const noexcept { return normalisedValue.load(); }

    /** Recomputes the disabled state from the disabled-by flags; a change fades the control. */
    void updateEnabledState();

    /** Re-reads whether the parameter is usable and whether the control may be locked. */
    void refreshParameterState();

    /** Hatches the control while locked; ignored for Master On/Off and momentary controls. */
    void setLocked (bool locked);

    /** Dims the control while a modal view covers it. */
    void setDimmed (bool dimmed);

    /** Language, theme and hover markers; moves the control by its language's offset. */
    virtual void applyDisplaySettings (DisplaySettings settings, bool hoverMarkers);

    /** Called after MIDI-learn mode or double-click key entry changed; empty here. */
    virtual void updateMouseCursor() {}

    /** Whether the control is disabled now. Any thread. */
    bool isControlDisabled() const noexcept { return disabled.load(); }

    /** Whether the parameter is usable. Any thread. */
    bool isAvailable() const noexcept { return available.load(); }

    //==============================================================================
    // Values

    /** The pushed value in the parameter's unit, quantised for display. */
    float realValue() const;

    /** Sets the parameter to a real value (quantised, normalised, set, listeners told) and returns
        the normalised value; opens no gesture, the caller holds one. `markChanged` asks for the
        value text to be rebuilt. */
    float setRealValue (bool markChanged, float real);

    /** The step mode of a modifier set under the granularity setting: 0 fine, 1 medium, 2 coarse. */
    int stepModeFor (ModifierKeys modifiers) const noexcept;

    /** The next value of a step upwards (downwards) from a real value in a mode. */
    float nextStepUp (int mode, float real) const;
    float nextStepDown (int mode, float real) const;

    //==============================================================================
    // Editing; the kinds call these from their own mouse handlers

    /** The common part of a press: popup click to the parent, double-click reset or focus, the
        start of a drag. True when the press was used up and the kind must not go on. */
    bool handleMouseDown (const MouseEvent& event);

    /** Alt resets, Shift+Alt negates an invertible value; true when used. */
    bool handleModifierClick (ModifierKeys modifiers);

    /** To be called on every drag event before moving the value; true when the kind must take up
        the drag from here (a modifier changed: the value never jumps). */
    bool updateDragOrigin (ModifierKeys modifiers, bool dragging, Point<float> position);

    /** Moves a normalised value by a pointer distance across the value rectangle, quantises it in
        the mode and sets it; returns the value set. The caller holds the gesture. */
    virtual float dragStep (int mode, float normalised, Point<float> delta);

    /** One step up (down) with the modifiers' mode; returns the normalised value afterwards. The
        caller holds the gesture. */
    virtual float stepUp (ModifierKeys modifiers);
    virtual float stepDown (ModifierKeys modifiers);

    /** Whether a discrete step from one value to another is allowed. */
    virtual bool acceptsStep (int mode, float from, float to);

    /** A tap-tempo tap from a source (1 keyboard, 2 mouse) at a time in milliseconds. */
    void tapTempo (int source, int64 timeMs);

    /** An arrow key: opens the keyboard gesture on its first press and steps. */
    virtual void arrowKey (const KeyEvent& event);

    /** The point lies in the descriptor's value rectangle (control coordinates). */
    virtual bool isInValueArea (Point<float> position) const;

    //==============================================================================
    // Value text

    /** One line's content: the typed text, or a value with its unit (part 0), the value only
        (part 1) or the unit only (part 2). Plain value. */
    struct ValueTextItem
    {
        int part = 0;
        bool typed = false;
        QNTChecked<String> text;
        QNTChecked<float> value;
    };

    /** Builds a new value text for the painter (the typed text while one is typed, else the
        current value and unit), publishes it and returns its (width, height) in points. The kinds
        call it from `prepareFrame` when the text changed. */
    Point<float> buildValueText();

    /** Fills one line with the shaped runs of an item in the painter's language and theme. */
    void formatValueText (KVXTextLine& line, const ValueTextItem& item);

    /** Whether the value text must be rebuilt; taking it clears it. */
    bool takeTextChanged() noexcept { return textChanged.exchange (false); }

    //==============================================================================
    // Typed entry

    /** The text typed so far. */
    const String& getTypedText() const noexcept { return typedText; }

    /** Empties the typed text. */
    void clearTypedEntry();

    /** Removes the last typed character; true when the text changed. */
    bool deleteTypedCharacter();

    /** Offers a key's character to the typed entry of the control's entry format (numbers with a
        k suffix, note lengths at the host tempo, note names, fractions, choice numbers); true when
        used. A backquote on an empty entry moves the focus back, "t" taps a tap-tempo control. */
    bool typeCharacter (const KeyEvent& event);

    /** Parses the typed text and sets the parameter in one keyboard gesture; the text is cleared
        whether or not it parsed. False only for an empty text. */
    bool commitTypedEntry();

    /** The steady clock, in nanoseconds, that times the commit of a multi-digit choice number
        250 ms after its last digit (checked by `updateAnimations`). Tests replace it. */
    std::function<int64()> typingClock;

    //==============================================================================
    // Overrides

    bool keyDown (const KeyEvent& event) override;
    bool keyUp (const KeyEvent& event) override;
    bool isKeyTarget (const Component* component) override;
    bool updateAnimations (bool force) override;

    void mouseMove (const MouseEvent& event) override;
    void mouseEnter (const MouseEvent& event) override;
    void mouseExit (const MouseEvent& event) override;
    void mouseDown (const MouseEvent& event) override;
    void mouseDrag (const MouseEvent& event) override;
    void mouseUp (const MouseEvent& event) override;
    void mouseWheelMove (const MouseEvent& event, const MouseWheelDetails& wheel) override;
    void setVisible (bool shouldBeVisible) override;
    bool hitTest (int x, int y) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;

    /** What the last setVisible asked for, whatever the parameter's forced flag made of it. */
    bool isVisibleRequested() const noexcept { return visibleRequested; }

    //==============================================================================
    // Hooks of the kinds

    /** Before a repaint: rebuild what the painter draws. Empty here. */
    virtual void prepareFrame() {}

    /** After `setNormalisedValue` stored a new value. Empty here. */
    virtual void valueChanged() {}

    /** The typed text changed. Empty here. */
    virtual void typedTextChanged (const String&) {}

    //==============================================================================
    /** Emitted with true when a kind's popup menu opens, false when it closes. */
    KVXSignals::Signal<void (bool)> menuSignal;

    /** A/B requests to the editor; the base never emits it. */
    KVXSignals::Signal<void (ABAction)> abActionSignal;

    /** The control's painter. */
    Painter& getPainter() const noexcept { return *painter; }

    /** The parameter (not owned) and its index. */
    KVXAudioParameter& getParameter() const noexcept { return *parameter; }
    unsigned getIndex() const noexcept { return index; }

    /** The control's own copy of its descriptor and settings. */
    const QNTParameterDescriptor& getDescriptor() const noexcept { return descriptor; }
    const QNTControlSettings& getSettings() const noexcept { return settings; }

    /** Copies of the editor's preferences, written by the editor through the setters below. */
    int doubleClickKeyEntry = 0;
    bool wheelEnabled = false;
    bool tooltipsEnabled = false;
    int granularity = 0;

    /** The Keyboard Focus preference: 1, only a double click takes keyboard focus (and opens
        typed entry instead of resetting); 0, a single click does. A click grabs the focus only
        under mode 0 and never for High Quality Mode while learning MIDI, so set `midiLearnMode`
        first. Message thread. */
    void setKeyboardFocusMode (int mode);

    /** The Control Granularity preference: 1 coarse, 0 standard. Message thread. */
    void setGranularity (int value) noexcept;

    /** The Enable Tooltips preference; turning it off hides a tooltip that shows. Message thread. */
    void setTooltipsEnabled (bool enabled);

    /** Written by the editor while MIDI learn is on. */
    bool midiLearnMode = false;

    /** Per parameter index, that parameter's value disables this control. Editor. */
    std::array<std::atomic<bool>, QNTControlTable::count> disabledBy;

    /** For controls enabled by other parameters: per parameter index, that parameter is enabled. */
    std::map<unsigned, std::atomic<bool>> dependencies;

    /** The host tempo for tempo-syncable controls, beats per minute, and whether it is known. */
    double hostTempo = 0.0;
    bool tempoKnown = false;

    /** Set by a kind while its popup menu is open; the control is then no key target. */
    bool menuOpen = false;

    /** Whether the value can be negated with Shift+Alt, and follows the host tempo. */
    const bool invertible;
    const bool tempoSyncable;

protected:
    /** Raises the painter's and the control's text-changed flags and asks for a frame. */
    void markTextChanged();

    /** Moves keyboard focus to the enclosing editor (or away when it takes none). */
    void giveFocusToEditor();

    /** Sets a normalised value inside a one-shot gesture of a source. */
    void setInGesture (int source, float normalised);

    /** The value reset goes to. */
    float defaultNormalised() const;

    /** Installs a kind's own painter in place of the base's (constructors of the kinds only). */
    void replacePainter (std::shared_ptr<Painter> kindPainter);

    /** Press state. */
    bool pressed = false;
    bool moved = false;
    int dragOrigin = 0;
    bool dragActive = false;
    float dragStartValue = 0.0f;
    bool reOrigin = false;
    QNTChecked<int> dragModifiers;
    Point<float> wheelAccumulator;

    /** JUCE event times, milliseconds. */
    int64 lastWheelEvent = 0;
    int64 lastWheelStep = 0;
    int64 lastMousePress = 0;

    /** Something visible changed; consumed by `updateAnimations`. */
    std::atomic<bool> needsFrame{true};

    /** The value text must be rebuilt; the kinds' `prepareFrame` consume it. */
    std::atomic<bool> textChanged{true};

    KVXAudioParameter* const parameter;
    const unsigned index;
    const EntrySettings entrySettings;
    const TapSettings tapSettings;

private:
    void setTypedText (const String& text);
    float stepTowards (bool upward, ModifierKeys modifiers);
    void wheelSmooth (const MouseEvent& event, Point<float> delta, int mode);
    void wheelPlain (Point<float> delta, int64 time, int mode, ModifierKeys modifiers);

    const QNTParameterDescriptor descriptor;
    const QNTControlSettings settings;
    std::shared_ptr<KVDrawingJSON> drawingDocument;
    std::shared_ptr<Painter> painter;

    bool visibleRequested = false;
    std::atomic<bool> disabled{false};
    std::atomic<float> normalisedValue{0.0f};
    std::atomic<bool> available{false};
    bool hoverMarkers = true;

    String typedText;
    std::function<void (String)> typedTextFunction;

    /** The value a parsed typed text stands for; empty when it does not parse. */
    std::optional<float> parseTypedValue (const String& text) const;
    std::optional<float> parseTypedChoice (const String& text) const;
    bool isSingleDigitChoice() const;

    /** A choice number waits for a second digit until this steady-clock time (ns) + 250 ms. */
    bool autoCommitPending = false;
    int64 lastTypedKey = 0;

    /** The typed-text caret's blink phase, 0..1: visible in the first half. */
    std::atomic<float> caretPhase{0.0f};
    std::unique_ptr<TapState> tapState;

    JUCE_DECLARE_NON_COPYABLE (KVXControl)
};

/** Draws what every control has in common (hover markers, disabled fade, tap flash, lock hatch,
    the parameter's background and label drawings), then the kind's `drawControl`; advances the
    control's seven animation slots once per painted frame.

    Slots: 0 value change, 1 enabled/disabled, 2 step pulse, 3 dim, 4 the kind's, 5 hover markers
    (500 ms), 6 tap flash (90 ms). `paint`, `drawControl` and `updateLabelDrawings` run on the
    drawing thread; the control writes the data mover's writer copy, the slot starts and
    `textChanged` on the message thread.
*/
class KVXControl::Painter : public KVXSkiaComponent::PainterBase
{
public:
    /** The two lines of a value text. */
    using TextData = KVXTextData;

    /** What the control hands over, published whole. */
    struct Data
    {
        int language = 12;
        int theme = 2; ///< 1 dark, otherwise light
        bool hoverMarkers = true;
        float value = 0.0f;          ///< normalised
        float disabledAmount = 0.0f; ///< 0 enabled .. 1 disabled, eased by the control
        bool locked = false;
        bool hovered = false;
        bool dimmed = false;
        bool lockable = false;
        std::shared_ptr<TextData> text;
    };

    /** `slotCount` animation slots (the controls make 7) over the descriptor of the table (which
        must outlive the painter), starting at a normalised value. Message thread. */
    Painter (KVXControl& control, unsigned slotCount, const QNTParameterDescriptor& descriptor,
             const QNTControlSettings& settings, float normalised);

    /** Draws the control. Drawing thread. */
    void paint (corvane::sk::SkCanvas* canvas) override;

    /** The kind's drawing; nothing here. Drawing thread. */
    virtual void drawControl (corvane::sk::SkCanvas* canvas, const Data& data);

    /** Looks the background and label drawings up again when the language, theme or hover
        setting changed since the last lookup; with null, reads the newest data. Drawing thread. */
    void updateLabelDrawings (const Data* data);

    /** The control colour of the theme, opaque ARGB. Any thread. */
    uint32_t controlColour (int theme) const noexcept;

    /** Hand-over of the control's data. */
    QNTDataMover<Data> mover;

    /** The value text must be rebuilt. */
    std::atomic<bool> textChanged{true};

    /** The parameter's descriptor and settings (the lookup table's, not owned). */
    const QNTParameterDescriptor& descriptor;
    const QNTControlSettings& settings;

    /** The drawings found by the last lookup (drawing thread). */
    const KVDrawingList& getBackgroundDrawing() const noexcept { return backgroundDrawing; }
    const KVDrawingList& getLabelDrawing() const noexcept { return labelDrawing; }

protected:
    /** The control index. */
    const unsigned index;

private:
    void buildHatch();

    float hoverAmount = 0.0f;
    int keyLanguage = 0;
    int keyTheme = 0;
    bool keyHoverMarkers = false;
    bool keyBuilt = false;
    KVDrawingList labelDrawing;
    KVDrawingList backgroundDrawing;
    std::shared_ptr<KVDrawingJSON> drawingDocument;
    bool hatchBuilt = false;
    corvane::sk::SkPath hatch;
};
} // namespace juce
