/*
 * A single-line text field drawn by its own painter. The message thread keeps text, caret and
 * selection as code-point positions. updateDisplayText shapes the shown string (text or
 * placeholder) only when the string or colour changed, then scrolls it so the caret stays visible.
 * updateCaret then turns caret, selection and underlines into rectangles in the painter's record
 * and publishes it. Mouse, keys, the context menu and the text-input-target methods mostly end in
 * moveCaretTo or insertTextAtCaret, which run that same chain; the painter draws from the record
 * and paragraph slot on the drawing thread and blinks the caret.
 */
#include "framework/ui/widgets/text/KVXTextEditor.h"

#include "framework/ui/canvas/paint/SkBlurMask.h"
#include "framework/ui/canvas/paint/SkMaskFilter.h"
#include "framework/ui/canvas/paint/SkPaint.h"
#include "framework/ui/canvas/geometry/SkRRect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace juce
{
namespace sk = corvane::sk;
namespace tl = corvane::sk::textlayout;

namespace
{
// Lowering the key code lets 'V' and 'v' both match; codes above 255 are rejected before lowering.
bool isLetter (const KeyPress& key, char lowerCase)
{
    const int code = key.getKeyCode();
    return code <= 255 && CharacterFunctions::toLowerCase (static_cast<juce_wchar> (code)) == lowerCase;
}

// Compares every modifier flag except mouse buttons, so Command+Shift is not exactly Command.
bool hasExactly (const KeyPress& key, int flags)
{
    return key.getModifiers().withoutMouseButtons().getRawFlags() == flags;
}

bool isArrow (int code)
{
    return code == KeyPress::leftKey || code == KeyPress::rightKey || code == KeyPress::upKey ||
           code == KeyPress::downKey;
}

// An empty rect, as MakeEmpty gives, or an inverted one has no area; callers use this to skip a
// box.
bool hasArea (const sk::SkRect& r) { return r.fRight > r.fLeft && r.fBottom > r.fTop; }
} // namespace

// The component gets the shared owner while the raw pointer gives direct access; the final
// updateDisplayText fills and publishes the first painter record.
KVXTextEditor::KVXTextEditor()
{
    painterOwner = std::make_shared<Painter>();
    painter = painterOwner.get();
    setPainter (painterOwner);

    setMouseCursor (MouseCursor::IBeamCursor);
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);
    setMouseClickGrabsKeyboardFocus (true);
    updateDisplayText();
}

KVXTextEditor::~KVXTextEditor() = default;

// Owner settings -------------------------------------------------------------------------------------

void KVXTextEditor::setText (const String& newText)
{
    // Clamps caret and selection to the new length so geometry and substring calls stay in range:
    // text cut from 10 to 4 characters with selection 6..9 leaves 4..4. Clearing dragType makes
    // the next Shift-selection choose its anchor again.
    text = newText;
    const int total = getTotalNumChars();
    caretPosition = jlimit (0, total, caretPosition);
    selection = Range<int> (jlimit (0, total, selection.getStart()), jlimit (0, total, selection.getEnd()));
    dragType = 0;
    markTextChanged();
    updateDisplayText();
    raiseDirty();
}

void KVXTextEditor::setPlaceholder (const String& newPlaceholder, uint32 argb)
{
    placeholder = newPlaceholder;
    placeholderColour = argb;
    updateDisplayText();
    raiseDirty();
}

void KVXTextEditor::setFont (const KVXFont& newFont)
{
    font = newFont;
    displayString.clear(); // the family may differ: shape again
    displayParagraph.reset();
    updateDisplayText();
    raiseDirty();
}

void KVXTextEditor::setReadOnly (bool shouldBeReadOnly)
{
    // Only the caret's visibility depends on this, so updateCaret suffices without shaping the
    // text again.
    readOnly = shouldBeReadOnly;
    updateCaret();
    raiseDirty();
}

void KVXTextEditor::setBorder (int32 newBorder)
{
    // The border narrows the scroll limit, so the offset is computed again.
    border = newBorder;
    updateDisplayText();
    raiseDirty();
}

// Layout ---------------------------------------------------------------------------------------------

void KVXTextEditor::resized()
{
    // The scroll limit moves with the width; a field sized after its text was set would otherwise
    // keep the offset computed for its old width until the next keystroke. Scrolling starts again
    // from the unscrolled text, so only a caret past the new limit scrolls it.
    textOffset.x = scrollMargin;
    updateDisplayText();
    raiseDirty();
}

void KVXTextEditor::updateDisplayText()
{
    String shown = text;
    uint32 colour = scaffold->findColour (TextEditor::textColourId);

    // The placeholder shows only while the field is empty and unfocused; focusGained calls this,
    // so focusing an empty field hides it at once.
    if (!hasKeyboardFocus (false) && placeholder.isNotEmpty() && text.isEmpty())
    {
        shown = placeholder;
        colour = placeholderColour;
    }

    // When neither string nor colour changed, shaping is skipped and only the scroll offset and
    // caret are computed again.
    const bool rebuild = displayParagraph == nullptr || shown != displayString || colour != displayColour;

    if (rebuild)
    {
        KVXFont shownFont = font;
        shownFont.textColour = colour;
        // textSize, not the font's own size, sets the shaped size.
        shownFont.size = textSize;

        auto paragraph = std::make_shared<KVXParagraph>();
        paragraph->resetBuilder (false);
        // Empty text leaves the paragraph unlaid; hasLaidOutParagraph then reports false and every
        // geometry helper falls back to zero.
        if (shown.isNotEmpty())
        {
            paragraph->addText (shown.toStdString(), shownFont);
            paragraph->layout (10000.0f); // one line, however long
        }

        displayString = shown;
        displayColour = colour;
        displayParagraph = paragraph;
        // The painter reads the slot on the drawing thread; displayParagraph is the message
        // thread's own reference for geometry queries.
        painter->paragraph.store (std::move (paragraph));
    }

    const float o = caretOffset();
    // Right scroll limit: the width less both borders and one scrollMargin.
    const float available = static_cast<float> (getWidth() - 2 * border) - scrollMargin;
    const float longest = hasLaidOutParagraph() ? displayParagraph->getParagraph()->getLongestLine() : 0.0f;
    float x = textOffset.x;

    // Scrolls only as far as needed. A caret past the right limit is set at it; a caret left of
    // scrollMargin is set at the margin. When the caret fits but space is left after the text's
    // end, text longer than the field is right-aligned and shorter text goes back to the margin.
    // Say available 100, scrollMargin 4, longest 150, x −60, caret offset 120: 60 fits, 100 > 90
    // and 150 > 96, so x becomes −50.
    if (x + o > available)
        x = available - o;
    else if (x + o < scrollMargin)
        x = scrollMargin - o;
    else if (available > x + longest)
        x = longest > available - scrollMargin ? available - longest : scrollMargin;

    // Only x scrolls; the vertical offset is always textTop.
    textOffset = {x, textTop};
    updateCaret();
}

void KVXTextEditor::updateCaret()
{
    auto& d = painter->data.writerData;
    const float x = textOffset.x, y = textOffset.y;
    const auto b = static_cast<float> (border);
    const auto w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());

    // The caret hides in a read-only field or while a selection exists.
    d.caretVisible = !readOnly && selection.isEmpty();
    d.textOffset = textOffset;
    d.box = sk::SkRect::MakeLTRB (b, b, w - b, h - b);

    const float o = caretOffset();
    // A 2-point-wide caret from the top of the inner box to 6 points short of its bottom.
    d.caret = sk::SkRect::MakeLTRB (o + x, b + y, o + x + 2.0f, b + y + h - 2.0f * b - 6.0f);

    d.selection = sk::SkRect::MakeEmpty();
    // Here and for underlines only the first rectangle the paragraph returns for a range is used.
    if (!selection.isEmpty())
    {
        const auto box = firstBox (selection.getStart(), selection.getEnd());
        if (hasArea (box))
            d.selection = box.makeOffset (x, y);
    }

    d.underlines.reset();
    for (const auto& range : underlines)
    {
        const auto box = firstBox (range.getStart(), range.getEnd());
        // Each underline is a 2-point band along the bottom of its range's first box.
        if (hasArea (box))
            d.underlines.addRect (
                sk::SkRect::MakeLTRB (box.fLeft + x, box.fBottom - 2.0f + y, box.fRight + x, box.fBottom + y));
    }

    painter->data.publish();
}

void KVXTextEditor::moveCaretTo (int position, bool selecting)
{
    // Any position is clamped, so callers may pass −1 or length + 1.
    caretPosition = jlimit (0, getTotalNumChars(), position);
    markTextChanged();

    // A plain move collapses the selection onto the caret and forgets the anchor.
    if (!selecting)
    {
        dragType = 0;
        selection = Range<int> (caretPosition, caretPosition);
        updateDisplayText();
        raiseDirty();
        return;
    }

    // The anchor is the end of the selection the caret did not start from; the caret may cross it.
    if (dragType == 0)
        dragType =
            std::abs (selection.getStart() - caretPosition) < std::abs (caretPosition - selection.getEnd()) ? 1 : 2;

    // dragType 1 means the caret is the selection's start, 2 its end. With selection 2..8 and the
    // caret moving to 3: |2 − 3| < |3 − 8| picks 1, giving 3..8; dragging on to 10 crosses 8, so
    // dragType becomes 2 and the selection is 8..10.
    if (dragType == 1)
    {
        if (caretPosition >= selection.getEnd())
            dragType = 2;
        selection = Range<int>::between (caretPosition, selection.getEnd());
    }
    else
    {
        if (caretPosition < selection.getStart())
            dragType = 1;
        selection = Range<int>::between (caretPosition, selection.getStart());
    }

    updateDisplayText();
    raiseDirty();
}

// Geometry helpers -----------------------------------------------------------------------------------

bool KVXTextEditor::hasLaidOutParagraph() const
{
    // False for empty text even though a paragraph object exists, since empty text is never laid
    // out.
    return displayParagraph != nullptr && displayParagraph->getParagraph() != nullptr && displayString.isNotEmpty();
}

// The paragraph counts in UTF-16 units, the editor in code points; they differ past the BMP.
size_t KVXTextEditor::toUtf16 (int position) const
{
    size_t index = 0;
    auto p = displayString.getCharPointer();
    for (int i = 0; i < position && !p.isEmpty(); ++i)
        index += p.getAndAdvance() >= 0x10000 ? 2u : 1u;
    return index;
}

int KVXTextEditor::fromUtf16 (size_t index) const
{
    size_t units = 0;
    int position = 0;
    auto p = displayString.getCharPointer();
    // An index inside a surrogate pair rounds up to the position after that character: index 2 in
    // "a😀b" gives position 2. Indices past the end stop at the string's length.
    while (units < index && !p.isEmpty())
    {
        units += p.getAndAdvance() >= 0x10000 ? 2u : 1u;
        ++position;
    }
    return position;
}

sk::SkRect KVXTextEditor::firstBox (int start, int end) const
{
    // Empty for unlaid text or an empty or reversed range; otherwise the tight first box, in
    // paragraph coordinates without the scroll offset.
    if (!hasLaidOutParagraph() || end <= start)
        return sk::SkRect::MakeEmpty();

    const auto boxes = displayParagraph->getParagraph()->getRectsForRange (
        static_cast<unsigned> (toUtf16 (start)), static_cast<unsigned> (toUtf16 (end)), tl::RectHeightStyle::kTight,
        tl::RectWidthStyle::kTight);
    return boxes.empty() ? sk::SkRect::MakeEmpty() : boxes.front().rect;
}

float KVXTextEditor::caretOffset() const
{
    if (!hasLaidOutParagraph())
        return 0.0f;

    // The caret stands at the trailing edge of the character before it (at the start, the leading
    // edge of the first one): its right edge in a left-to-right run, its left edge in a
    // right-to-left one, so End in Arabic text goes to the text's left and Home to its right.
    const auto edge = [this] (int character, bool trailing) -> std::optional<float>
    {
        const auto boxes = displayParagraph->getParagraph()->getRectsForRange (
            static_cast<unsigned> (toUtf16 (character)), static_cast<unsigned> (toUtf16 (character + 1)),
            tl::RectHeightStyle::kTight, tl::RectWidthStyle::kTight);

        if (boxes.empty())
            return std::nullopt;

        const bool rightToLeft = boxes.front().direction == tl::TextDirection::kRtl;
        return trailing != rightToLeft ? boxes.front().rect.fRight : boxes.front().rect.fLeft;
    };

    // Tries the character before the caret first, then the one after it; with no box from either,
    // the caret sits at 0.
    if (caretPosition > 0)
        if (const auto x = edge (caretPosition - 1, true))
            return *x;

    if (caretPosition < getTotalNumChars())
        if (const auto x = edge (caretPosition, false))
            return *x;

    return 0.0f;
}

int KVXTextEditor::positionAt (Point<float> point) const
{
    if (!hasLaidOutParagraph())
        return 0;

    const auto b = static_cast<float> (border);
    // Takes component coordinates: removes scroll offset and border, clamps a negative hit to 0
    // and converts the UTF-16 result to a code-point position.
    const auto hit = displayParagraph->getParagraph()->getGlyphPositionAtCoordinate (point.x - (textOffset.x + b),
                                                                                     point.y - (textOffset.y + b));
    return fromUtf16 (static_cast<size_t> (std::max (0, hit.position)));
}

// On its next focused frame the painter restarts the blink with the caret shown.
void KVXTextEditor::markTextChanged() { painter->textChanged = true; }

void KVXTextEditor::raiseDirty() { scaffold->dirty = true; }

// Edit operations ------------------------------------------------------------------------------------

void KVXTextEditor::copy()
{
    if (!selection.isEmpty())
        SystemClipboard::copyTextToClipboard (getTextInRange (selection));
}

void KVXTextEditor::cut()
{
    // copy ignores read-only mode but deleteSelection does not, so cut in a read-only field only
    // copies.
    copy();
    deleteSelection();
}

void KVXTextEditor::paste()
{
    if (readOnly)
        return;

    // Whitespace at both ends is trimmed; clipboard text made only of whitespace pastes nothing.
    const auto pasted = SystemClipboard::getTextFromClipboard().trim();
    if (pasted.isNotEmpty())
        insertTextAtCaret (pasted);
}

void KVXTextEditor::deleteSelection()
{
    if (readOnly)
        return;

    // Replacing the selection with nothing deletes it; with an empty selection the text stays the
    // same, yet textChangedSignal still fires.
    insertTextAtCaret ({});
}

void KVXTextEditor::selectAll()
{
    // Anchor at the end, caret at 0: the selection covers all the text with the caret at its
    // start.
    moveCaretTo (getTotalNumChars(), false);
    moveCaretTo (0, true);
}

PopupMenu KVXTextEditor::makeContextMenu() const
{
    PopupMenu menu;
    // Cut, Paste and Delete are enabled in any writable field, even with no selection; Copy needs
    // a selection.
    menu.addItem (cutItemId, "Cut", !readOnly);
    menu.addItem (copyItemId, "Copy", !selection.isEmpty());
    menu.addItem (pasteItemId, "Paste", !readOnly);
    menu.addItem (deleteItemId, "Delete", !readOnly);
    menu.addSeparator();
    menu.addItem (selectAllItemId, "Select All", true);
    return menu;
}

void KVXTextEditor::handleMenuResult (int itemId)
{
    switch (itemId)
    {
        case deleteItemId:
            deleteSelection();
            break;
        case cutItemId:
            cut();
            break;
        case copyItemId:
            copy();
            break;
        case pasteItemId:
            paste();
            break;
        case selectAllItemId:
            selectAll();
            break;
        default:
            break;
    }
}

void KVXTextEditor::showContextMenu()
{
    PopupMenu::dismissAllActiveMenus();

    // The menu opens at the mouse's screen position rather than at the field.
    const auto mouse = Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    const auto options = PopupMenu::Options()
                             .withTargetComponent (this)
                             .withTargetScreenArea ({mouse.x, mouse.y, 0, 0})
                             .withItemThatMustBeVisible (0)
                             .withMaximumNumColumns (1)
                             .withStandardItemHeight (22);

    // The SafePointer drops a result that arrives after the editor was deleted.
    makeContextMenu().showMenuAsync (options,
                                     [safe = SafePointer<KVXTextEditor> (this)] (int result)
                                     {
                                         if (auto* editor = safe.getComponent())
                                             editor->handleMenuResult (result);
                                     });
}

// Mouse ----------------------------------------------------------------------------------------------

void KVXTextEditor::mouseDown (const MouseEvent& event)
{
    // In selectAllMode clicks never move the caret; the focus a click brings selects everything
    // instead (see focusGained).
    if (selectAllMode)
        return;

    if (event.mods.isPopupMenu())
    {
        showContextMenu();
        return;
    }

    // Shift extends the selection from its anchor; a plain click collapses it at the hit.
    moveCaretTo (positionAt (event.getPosition().toFloat()), event.mods.isShiftDown());
}

void KVXTextEditor::mouseDrag (const MouseEvent& event)
{
    if (selectAllMode || event.mods.isPopupMenu())
        return;

    moveCaretTo (positionAt (event.getPosition().toFloat()), true);
}

void KVXTextEditor::mouseUp (const MouseEvent& event)
{
    // A click without dragging places the caret at the release point but keeps the selection
    // mouseDown left.
    if (selectAllMode || event.mods.isPopupMenu() || event.mouseWasDraggedSinceMouseDown())
        return;

    caretPosition = jlimit (0, getTotalNumChars(), positionAt (event.getPosition().toFloat()));
    markTextChanged();
    updateDisplayText();
    raiseDirty();
}

void KVXTextEditor::mouseDoubleClick (const MouseEvent& event)
{
    int start = 0, end = getTotalNumChars();

    // Two clicks select the word under the pointer; three or more, or text not laid out, select
    // everything.
    if (event.getNumberOfClicks() == 2 && hasLaidOutParagraph())
    {
        const int hit = positionAt (event.getPosition().toFloat());
        const auto word = displayParagraph->getParagraph()->getWordBoundary (static_cast<unsigned> (toUtf16 (hit)));
        const int s = fromUtf16 (word.start), e = fromUtf16 (word.end);
        start = std::min (s, e);
        end = std::max (s, e);
    }

    // Anchor at the end, caret at the start, as in selectAll.
    moveCaretTo (end, false);
    moveCaretTo (start, true);
}

// Keys -----------------------------------------------------------------------------------------------

bool KVXTextEditor::keyPressed (const KeyPress& key)
{
    const int code = key.getKeyCode();
    const auto mods = key.getModifiers();
    const bool shift = mods.isShiftDown();
    const bool alt = mods.isAltDown();
    // Counts Command and Alt, 0 to 2; Shift is not counted, so Shift+arrow still moves the caret.
    const int held = (mods.isCommandDown() ? 1 : 0) + (alt ? 1 : 0);
    const bool exactlyCommand = hasExactly (key, ModifierKeys::commandModifier);

    if (exactlyCommand && isLetter (key, 'v') && PluginHostType().isProTools())
    {
        // That host has already inserted the paste through the text-input path.
        const auto clip = SystemClipboard::getTextFromClipboard();
        // Declining the key when the text already ends with the clipboard text keeps the paste
        // from happening twice.
        if (text.endsWith (clip))
            return false;
    }

    // A read-only field takes only Command+C and Command+A; every other key is passed on.
    if (readOnly && !(exactlyCommand && (isLetter (key, 'c') || isLetter (key, 'a'))))
        return false;

    // Command with any arrow, Shift allowed, jumps to the start (Up, Left) or the end (Down,
    // Right), extending the selection with Shift.
    if (isArrow (code) && mods.withoutMouseButtons().withoutFlags (ModifierKeys::shiftModifier).getRawFlags() ==
                              ModifierKeys::commandModifier)
    {
        const bool toStart = code == KeyPress::upKey || code == KeyPress::leftKey;
        moveCaretTo (toStart ? 0 : getTotalNumChars(), shift);
        return true;
    }

    // With at most one of Command and Alt, arrows, Home and End move the caret; Up, Down, Page Up
    // and Page Down only with neither held. Caret − 1 at position 0 gives −1, which moveCaretTo
    // clamps.
    if (held <= 1)
    {
        const int total = getTotalNumChars();
        std::optional<int> position;

        if (code == KeyPress::leftKey)
        {
            // Alt+Left goes to the start of the word boundary around the character before the
            // caret; without Shift, Left on a selection collapses to its start instead of
            // stepping.
            if (alt)
                position = hasLaidOutParagraph() ? fromUtf16 (displayParagraph->getParagraph()
                                                                  ->getWordBoundary (static_cast<unsigned> (
                                                                      toUtf16 (std::max (0, caretPosition - 1))))
                                                                  .start)
                                                 : 0;
            else if (shift || selection.isEmpty())
                position = caretPosition - 1;
            else
                position = selection.getStart();
        }
        else if (code == KeyPress::rightKey)
        {
            // Alt+Right goes to the end of the word boundary at the caret; without Shift, Right on
            // a selection collapses to its end.
            if (alt)
                position = hasLaidOutParagraph()
                               ? fromUtf16 (displayParagraph->getParagraph()
                                                ->getWordBoundary (static_cast<unsigned> (toUtf16 (caretPosition)))
                                                .end)
                               : total;
            else if (shift || selection.isEmpty())
                position = caretPosition + 1;
            else
                position = selection.getEnd();
        }
        else if (code == KeyPress::homeKey)
            position = 0;
        else if (code == KeyPress::endKey)
            position = total;
        else if (held == 0 && (code == KeyPress::upKey || code == KeyPress::pageUpKey))
            position = 0;
        else if (held == 0 && (code == KeyPress::downKey || code == KeyPress::pageDownKey))
            position = total;

        if (position.has_value())
        {
            moveCaretTo (*position, shift);
            return true;
        }
    }

    // Ctrl+Insert, Shift+Delete and Shift+Insert also copy, cut and paste.
    if ((exactlyCommand && isLetter (key, 'c')) ||
        (code == KeyPress::insertKey && hasExactly (key, ModifierKeys::ctrlModifier)))
    {
        copy();
        return true;
    }
    if ((exactlyCommand && isLetter (key, 'x')) ||
        (code == KeyPress::deleteKey && hasExactly (key, ModifierKeys::shiftModifier)))
    {
        cut();
        return true;
    }
    if ((exactlyCommand && isLetter (key, 'v')) ||
        (code == KeyPress::insertKey && hasExactly (key, ModifierKeys::shiftModifier)))
    {
        paste();
        return true;
    }

    if (held <= 1 && code == KeyPress::deleteKey)
    {
        // With an empty selection Delete first widens it one character forward, Backspace one
        // back; at the text's end or start it stays empty and nothing is removed.
        if (selection.isEmpty() && selection.getStart() < getTotalNumChars())
            selection = Range<int> (selection.getStart(), selection.getStart() + 1);
        deleteSelection();
        return true;
    }
    if (held <= 1 && code == KeyPress::backspaceKey)
    {
        if (selection.isEmpty() && selection.getStart() > 0)
            selection = Range<int> (selection.getStart() - 1, selection.getStart());
        deleteSelection();
        return true;
    }

    // Reached only in a writable field or, when read-only, through the Command+A exception above.
    if (exactlyCommand && isLetter (key, 'a'))
    {
        selectAll();
        return true;
    }

    // The field keeps no undo history; taking these keys keeps a focused field from letting them
    // reach the window, where they would undo a parameter change the user is not looking at.
    if ((exactlyCommand && (isLetter (key, 'z') || isLetter (key, 'y'))) ||
        (isLetter (key, 'z') && hasExactly (key, ModifierKeys::commandModifier | ModifierKeys::shiftModifier)))
        return true;

    const bool anyOfCtrlAltCommand = held > 0;
    // Escape with any modifiers, or Return with no Shift, Command or Alt, emits its signal;
    // consumeReturnAndEscape decides whether the key then goes on to the parent. Other Returns
    // fall through to the control-character check and are declined.
    if (code == KeyPress::escapeKey || (code == KeyPress::returnKey && !shift && !anyOfCtrlAltCommand))
    {
        if (code == KeyPress::escapeKey)
            escapeSignal.emit();
        else
            returnSignal.emit();
        // The caret record is published again after the signal's listeners have run.
        updateCaret();
        raiseDirty();
        return consumeReturnAndEscape;
    }

    // X11 hands Delete over as character 127: a control character, never text.
    const juce_wchar character = key.getTextCharacter();
    if (character < 32 || character == 127)
        return false;

    // A typed character replaces any selection.
    insertTextAtCaret (String::charToString (character));
    return true;
}

// Focus and animation --------------------------------------------------------------------------------

void KVXTextEditor::focusGained (FocusChangeType)
{
    if (selectAllMode)
    {
        // In selectAllMode, gaining focus selects all text with the caret at the end.
        moveCaretTo (0, false);
        moveCaretTo (getTotalNumChars(), true);
    }
    markTextChanged();
    // Now focused, the field drops the placeholder and shows its own text.
    updateDisplayText();
    // updateAnimations reads and clears this flag, republishing at least once after the change.
    changed = true;
}

void KVXTextEditor::focusLost (FocusChangeType)
{
    // Drops input-method underlines and collapses to position 0, which scrolls the text back to
    // its start.
    underlines.clear();
    dragType = 0;
    moveCaretTo (0, false);
    changed = true;
}

bool KVXTextEditor::updateAnimations (bool force)
{
    // The flag is cleared before the check, so one change gives one forced update; a focused field
    // updates and raises dirty on every call, so the painter keeps drawing the blinking caret.
    const bool wasChanged = changed.exchange (false);
    if (!wasChanged && !force && !hasKeyboardFocus (false))
        return false;

    updateCaret();
    raiseDirty();
    return true;
}

// Text input target ----------------------------------------------------------------------------------

int KVXTextEditor::getTotalNumChars() const { return text.length(); }

bool KVXTextEditor::isTextInputActive() const { return !readOnly && isEnabled(); }

void KVXTextEditor::setHighlightedRegion (const Range<int>& newRange)
{
    // Anchor at the range's start, caret at its end.
    moveCaretTo (newRange.getStart(), false);
    moveCaretTo (newRange.getEnd(), true);
}

void KVXTextEditor::setTemporaryUnderlining (const Array<Range<int>>& underlinedRegions)
{
    // Input-method underlines are redrawn without shaping the text again.
    underlines = underlinedRegions;
    updateCaret();
    raiseDirty();
}

String KVXTextEditor::getTextInRange (const Range<int>& range) const
{
    return text.substring (range.getStart(), range.getEnd());
}

void KVXTextEditor::insertTextAtCaret (const String& textToInsert)
{
    const int total = getTotalNumChars();
    // Clamps the selection to the text with start ≤ end before splicing, then puts the caret after
    // the insertion: replacing 2..5 of "abcdefg" with "XY" gives "abXYfg", caret 4.
    const int start = jlimit (0, total, selection.getStart());
    const int end = jlimit (start, total, selection.getEnd());

    text = text.substring (0, start) + textToInsert + text.substring (end);
    caretPosition = jlimit (0, getTotalNumChars(), start + textToInsert.length());
    selection = Range<int> (caretPosition, caretPosition);
    dragType = 0;
    markTextChanged();
    updateDisplayText();
    raiseDirty();

    // A listener that replaces the text goes through setText, which lays it out again itself.
    textChangedSignal.emit();
}

Rectangle<int> KVXTextEditor::getCaretRectangleForCharIndex (int) const
{
    // The index is ignored: this is always the current caret's rectangle in component coordinates.
    const float x = caretOffset() + textOffset.x;
    const float y = static_cast<float> (border) + textOffset.y;
    const float h = static_cast<float> (getHeight() - 2 * border) - 6.0f;
    return Rectangle<float> (x, y, 2.0f, h).toNearestInt();
}

int KVXTextEditor::getCharIndexForPoint (Point<int> point) const
{
    return jlimit (0, getTotalNumChars(), positionAt (point.toFloat()));
}

RectangleList<int> KVXTextEditor::getTextBounds (Range<int> textRange) const
{
    RectangleList<int> list;
    // Only the first box, moved by the scroll offset; a range with no box gives a list holding one
    // empty rectangle.
    const auto box = firstBox (textRange.getStart(), textRange.getEnd());
    if (hasArea (box))
        list.add (Rectangle<float>::leftTopRightBottom (box.fLeft, box.fTop, box.fRight, box.fBottom)
                      .translated (textOffset.x, textOffset.y)
                      .toNearestInt());
    else
        list.add (Rectangle<int>());
    return list;
}

// Painter --------------------------------------------------------------------------------------------

void KVXTextEditor::Painter::paint (sk::SkCanvas* canvas)
{
    const Data* d = data.read();
    // Draws nothing without a canvas, a published record or a Scaffold.
    if (canvas == nullptr || d == nullptr || scaffold == nullptr)
        return;

    // focusState 1 counts as focused: it widens the outline to 2 points and lets the caret show.
    const bool focused = scaffold->focusState == 1;
    const auto rect = d->box.makeInset (1.0f, 1.0f);
    const auto rounded = sk::SkRRect::MakeRectXY (rect, 2.0f, 2.0f);

    sk::SkPaint fill;
    fill.setAntiAlias (true);
    fill.setColor (scaffold->findColour (TextEditor::backgroundColourId));
    canvas->drawRRect (rounded, fill);

    // A hairline stroke blurred with a 2-point radius along the outline darkens the field's edge.
    sk::SkPaint shadow;
    shadow.setAntiAlias (true);
    shadow.setStroke (true);
    shadow.setStrokeWidth (0.0f);
    shadow.setColor (0xbf000000u);
    shadow.setMaskFilter (
        sk::SkMaskFilter::MakeBlur (sk::kNormal_SkBlurStyle, sk::SkBlurMask::ConvertRadiusToSigma (2.0f), true));
    canvas->drawRRect (rounded, shadow);

    sk::SkPaint outline;
    outline.setAntiAlias (true);
    outline.setStroke (true);
    outline.setStrokeWidth (focused ? 2.0f : 1.0f);
    outline.setColor (
        scaffold->findColour (focused ? TextEditor::focusedOutlineColourId : TextEditor::outlineColourId));
    canvas->drawRRect (rounded, outline);

    canvas->save();
    // Text, selection, underlines and caret are clipped to the rounded box, so scrolled text
    // cannot spill over the border.
    canvas->clipRRect (rounded, true);

    if (const auto shown = paragraph.load(); shown != nullptr && shown->getParagraph() != nullptr && !shown->isEmpty())
        shown->getParagraph()->paint (canvas, d->textOffset.x, d->textOffset.y);

    // The highlight is drawn after the text, so its colour needs transparency to leave the text
    // readable.
    if (hasArea (d->selection))
    {
        sk::SkPaint highlight;
        highlight.setColor (scaffold->findColour (TextEditor::highlightColourId));
        canvas->drawRect (d->selection, highlight);
    }

    const uint32 textColour = scaffold->findColour (TextEditor::textColourId);

    if (!d->underlines.isEmpty())
    {
        sk::SkPaint underline;
        underline.setColor (textColour);
        canvas->drawPath (d->underlines, underline);
    }

    if (focused && d->caretVisible)
    {
        // Each focused frame with a visible caret advances the phase by 1/framesPerBlink; the
        // caret shows up to phase 0.5 and hides after it, and a text change restarts it shown.
        // With framesPerBlink 60, about 30 frames are shown, then 30 hidden.
        if (textChanged.exchange (false))
            blinkPhase = 0.0f;
        else
            blinkPhase = std::fmod (blinkPhase + 1.0f / framesPerBlink, 1.0f);

        sk::SkPaint caret;
        caret.setColor (textColour);
        if (blinkPhase > 0.5f)
            caret.setAlpha (0);
        canvas->drawRect (d->caret, caret);
    }

    canvas->restore();
}
} // namespace juce
