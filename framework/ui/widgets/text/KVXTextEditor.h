#pragma once

#include "dsp/handover/KVXSignals.h"
#include "framework/ui/canvas/geometry/SkPath.h"
#include "framework/ui/canvas/geometry/SkRect.h"
#include "framework/ui/handover/QNTDataMover.h"
#include "framework/ui/handover/QNTSharedSlot.h"
#include "framework/ui/skia/KVXComponent.h"
#include "framework/ui/text/fonts/KVXFont.h"
#include "framework/ui/text/lines/KVXParagraph.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace juce
{
/** The one-line text field of the dialogs: text, caret and selection kept on the message thread,
    laid out as a one-line paragraph and drawn by its painter on the drawing thread.

    System text input (input methods included) arrives through `TextInputTarget`; keys, mouse
    selection, the context menu and the clipboard are handled here. Positions are character
    indices (Unicode code points) into the text. Made with std::make_shared by its owner.
    Every member but the painter's `paint`: message thread.
*/
class KVXTextEditor : public KVXComponent, public TextInputTarget, public KVXSignals::Trackable
{
public:
    class Painter;

    /** Context-menu item ids; the menu's result is one of them (0 or less: dismissed). */
    enum MenuItemId
    {
        deleteItemId = 4098,
        cutItemId = 4099,
        copyItemId = 4100,
        pasteItemId = 4101,
        selectAllItemId = 4102,
    };

    /** Makes and installs the painter; I-beam cursor, wants the keyboard focus, takes it on a click. */
    KVXTextEditor();
    ~KVXTextEditor() override;

    // Owner settings: each lays the text out again. ----------------------------------------------

    /** Replaces the text; caret and selection are kept within it. Emits no signal. */
    void setText (const String& newText);
    const String& getText() const noexcept { return text; }

    /** Text shown in `argb` while the field is empty and unfocused. */
    void setPlaceholder (const String& newPlaceholder, uint32 argb);

    /** The family and alignment of the text; its colour and size are the field's own. */
    void setFont (const KVXFont& newFont);

    /** A read-only field refuses every edit and input method; selecting and copying still work. */
    void setReadOnly (bool shouldBeReadOnly);
    bool isReadOnly() const noexcept { return readOnly; }

    /** Whether `keyPressed` reports Return and Escape as used (true) or lets them go on to the
        parent (false), after emitting their signal either way. */
    void setConsumeReturnAndEscape (bool shouldConsume) noexcept { consumeReturnAndEscape = shouldConsume; }

    /** A select-all field selects its whole text on every focus gain and leaves the selection to
        double clicks only, for text meant to be copied whole. */
    void setSelectAllMode (bool shouldSelectAll) noexcept { selectAllMode = shouldSelectAll; }

    /** The inset of the box from the component's edges, in points. */
    void setBorder (int32 newBorder);

    // State ----------------------------------------------------------------------------------------

    /** The selection, start ≤ end; empty when nothing is selected. */
    Range<int> getSelection() const noexcept { return selection; }

    /** Where the paragraph is drawn, component coordinates: x scrolls, y stays 3. */
    Point<float> getTextOffset() const noexcept { return textOffset; }

    /** Rebuilds the display paragraph (text or placeholder) when it changed, scrolls the caret into
        view and hands the new geometry to the painter. */
    void updateDisplayText();

    /** Hands the caret, selection and underline geometry to the painter. */
    void updateCaret();

    /** Puts the caret at `position` (limited to the text); `selecting` extends the selection from
        its anchor instead of collapsing it. */
    void moveCaretTo (int position, bool selecting);

    // Edit operations, as keys and the context menu reach them -------------------------------------

    /** Copies the selection's text to the system clipboard; nothing when the selection is empty. */
    void copy();
    /** Copies, then deletes the selection. */
    void cut();
    /** Inserts the clipboard's text without leading and trailing white space; nothing when that
        leaves it empty or the field is read-only. */
    void paste();
    /** Deletes the selection; nothing when read-only. */
    void deleteSelection();
    /** Selects the whole text with the caret at its start. */
    void selectAll();

    /** The context menu as it would be shown now. */
    PopupMenu makeContextMenu() const;
    /** Carries out a context-menu result (a `MenuItemId`; 0 or less does nothing). */
    void handleMenuResult (int itemId);

    // Component ----------------------------------------------------------------------------------

    void mouseDown (const MouseEvent& event) override;
    void mouseDrag (const MouseEvent& event) override;
    void mouseUp (const MouseEvent& event) override;
    void mouseDoubleClick (const MouseEvent& event) override;
    /** Keys as a Linux keyboard gives them through JUCE (Command is Ctrl, Option is Alt). */
    bool keyPressed (const KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    /** The scroll limit depends on the width. */
    void resized() override;

    /** True (and a repaint asked for) after a change, when forced, and on every tick while
        focused, which is what makes the caret blink. */
    bool updateAnimations (bool force) override;

    // TextInputTarget ----------------------------------------------------------------------------

    int getTotalNumChars() const override;
    int getCaretPosition() const override { return caretPosition; }
    /** False when read-only, else whether this field and all its parents are enabled. */
    bool isTextInputActive() const override;
    Range<int> getHighlightedRegion() const override { return selection; }
    void setHighlightedRegion (const Range<int>& newRange) override;
    void setTemporaryUnderlining (const Array<Range<int>>& underlinedRegions) override;
    String getTextInRange (const Range<int>& range) const override;
    /** Replaces the selection by `textToInsert` and emits the text-changed signal. Does not check
        read-only: its callers do. */
    void insertTextAtCaret (const String& textToInsert) override;
    /** The caret's rectangle, whatever the index. */
    Rectangle<int> getCaretRectangleForCharIndex (int characterIndex) const override;
    int getCharIndexForPoint (Point<int> point) const override;
    RectangleList<int> getTextBounds (Range<int> textRange) const override;

    // Signals ------------------------------------------------------------------------------------

    /** After every change of the text by the user or an input method. */
    KVXSignals::Signal<void()> textChangedSignal;
    /** The Escape key. */
    KVXSignals::Signal<void()> escapeSignal;
    /** Return without Shift, Ctrl or Alt. */
    KVXSignals::Signal<void()> returnSignal;

    /** The text's size in points; the font's own size is not used. */
    static constexpr float textSize = 14.5f;
    /** The left scroll limit and the room kept right of the caret, in points. */
    static constexpr float scrollMargin = 7.0f;
    /** The paragraph's top below the border. */
    static constexpr float textTop = 3.0f;

private:
    bool hasLaidOutParagraph() const;
    int positionAt (Point<float> point) const;
    float caretOffset() const;
    corvane::sk::SkRect firstBox (int start, int end) const;
    size_t toUtf16 (int position) const;
    int fromUtf16 (size_t index) const;
    void markTextChanged();
    void raiseDirty();
    void showContextMenu();

    Painter* painter = nullptr;
    std::shared_ptr<Painter> painterOwner;
    std::shared_ptr<KVXParagraph> displayParagraph;

    bool readOnly = false;
    bool consumeReturnAndEscape = true;
    bool selectAllMode = false;
    int32 border = 2;
    Point<float> textOffset{scrollMargin, textTop};
    int caretPosition = 0;
    Range<int> selection;
    Array<Range<int>> underlines;
    std::atomic<bool> changed{true};
    int32 dragType = 0; // 0 not selecting, 1 the caret moves the selection's start, 2 its end
    String text;
    String placeholder;
    uint32 placeholderColour = 0;
    KVXFont font{1, 0xffffffffu, 0, 0xff111111u, 0, 11.0f};

    // What the display paragraph was built from, so moving the caret does not shape it again.
    String displayString;
    uint32 displayColour = 0;

    JUCE_DECLARE_NON_COPYABLE (KVXTextEditor)
};

/** Draws the field's box, text, selection, composition underlines and blinking caret from the
    newest published `Data`. `paint` and the blink phase: drawing thread; `textChanged`, `data`'s
    writer side and `paragraph`'s stores: message thread.
*/
class KVXTextEditor::Painter : public KVXSkiaComponent::PainterBase
{
public:
    /** The geometry handed over whole, component coordinates. */
    struct Data
    {
        bool caretVisible = true;
        Point<float> textOffset;
        corvane::sk::SkRect box;
        corvane::sk::SkRect caret;
        corvane::sk::SkRect selection; ///< empty when nothing is selected
        corvane::sk::SkPath underlines;
    };

    void paint (corvane::sk::SkCanvas* canvas) override;

    /** Raised by the editor whenever text or caret change; restarts the blink at its visible half. */
    std::atomic<bool> textChanged{false};

    QNTDataMover<Data> data;

    /** The laid-out display text; a stored paragraph is never changed again. */
    QNTSharedSlot<KVXParagraph> paragraph;

    /** The caret is drawn in the first half of each blink period of this many painted frames. */
    static constexpr float framesPerBlink = 66.0f;

private:
    float blinkPhase = 0.0f;
};
} // namespace juce
