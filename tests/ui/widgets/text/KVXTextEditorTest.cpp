// The one-line text field: keys as a Linux keyboard delivers them through JUCE, the clipboard, input
// methods, mouse selection, horizontal scrolling, the context menu, focus, and the painter's pixels.
// Runs under a virtual X server: the clipboard and keyboard focus need a display.

#include "framework/ui/widgets/text/KVXTextEditor.h"
#include "ui/GLTestSupport.h"
#include "ui/InstalledFontsSupport.h"
#include "ui/RasterPainting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

// Xlib's event-type macro of the same name would replace JUCE's key class below.
#undef KeyPress

using namespace juce;
using namespace corvane_ui_test;

namespace
{
// Runs once during static initialisation, so the font setup from InstalledFontsSupport is in place
// before any test builds an editor and shapes text.
const bool fontsInstalled = useDataHomeForFonts (true);

// The default field size used by makeEditor. The height of 26 also fixes the caret height checked
// below: 26 − 4 − 6 = 16.
constexpr int fieldWidth = 200;
constexpr int fieldHeight = 26;

// Keys as JUCE's X11 peer makes them: with Ctrl held a letter's text character is its control code.
KeyPress typed (juce_wchar c, int mods = 0) { return KeyPress (static_cast<int> (c), ModifierKeys (mods), c); }
// Only lowercase letters give the right control code: 'c' becomes 3 and 'v' becomes 22. The key
// code stays the letter itself, and commandModifier is always set, with any extra modifiers ORed
// in.
KeyPress ctrl (char letter, int extra = 0)
{
    return KeyPress (letter, ModifierKeys (ModifierKeys::commandModifier | extra),
                     static_cast<juce_wchar> (letter - 'a' + 1));
}
// The text character defaults to 0, so navigation keys carry no text. Backspace and Delete cases
// pass 8 and 127 explicitly to look like the keys the peer delivers.
KeyPress key (int code, int mods = 0, juce_wchar c = 0) { return KeyPress (code, ModifierKeys (mods), c); }

// Plain int flags, so cases can combine them with | before key() wraps them in ModifierKeys.
constexpr int shift = ModifierKeys::shiftModifier;
constexpr int alt = ModifierKeys::altModifier;
constexpr int command = ModifierKeys::commandModifier;

// Decodes the UTF-8 one code point at a time, so a multi-byte character becomes a single KeyPress.
// "abc" gives three typed keys, and an astral character gives one key, not two.
std::vector<KeyPress> letters (const char* text)
{
    std::vector<KeyPress> keys;
    for (auto p = CharPointer_UTF8 (text); !p.isEmpty();)
        keys.push_back (typed (p.getAndAdvance()));
    return keys;
}

// Takes the left side by value and appends the right, so a case can chain letters ("abc") with a
// brace list of further keys.
std::vector<KeyPress> operator+ (std::vector<KeyPress> a, const std::vector<KeyPress>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// The event's position and its mouse-down position are the same point at the same time, and the
// component is both event component and originator. `clicks` sets the click count that double and
// triple clicks depend on.
MouseEvent mouseAt (Component& component, Point<float> position, int mods, int clicks, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return MouseEvent (Desktop::getInstance().getMainMouseSource(), position, ModifierKeys (mods),
                       MouseInputSource::defaultPressure, MouseInputSource::defaultOrientation,
                       MouseInputSource::defaultRotation, MouseInputSource::defaultTiltX,
                       MouseInputSource::defaultTiltY, &component, &component, now, position, now, clicks, dragged);
}

// Returns null when the scaffold's current painter is not a KVXTextEditor::Painter, which is why
// callers assert on the result before using it.
std::shared_ptr<KVXTextEditor::Painter> painterOf (KVXTextEditor& editor)
{
    return std::dynamic_pointer_cast<KVXTextEditor::Painter> (editor.scaffold->painter.load());
}

// Each test gets its own empty editor through SetUp. Tests that need another width or starting
// text build extra fields with makeEditor.
class KVXTextEditorTest : public OnPrivateDisplay<>
{
protected:
    // A fresh editor per test keeps state such as read-only or select-all mode from leaking
    // between tests.
    void SetUp() override { editor = makeEditor ({}); }

    // Bounds are set before the text here. SizingAfterTheTextKeepsItAtTheLeftEdge covers the
    // opposite order.
    static std::shared_ptr<KVXTextEditor> makeEditor (const String& text, int width = fieldWidth)
    {
        auto made = std::make_shared<KVXTextEditor>();
        made->setBounds (0, 0, width, fieldHeight);
        made->setText (text);
        return made;
    }

    /** Text, caret and selection before the keys: the selection runs from `anchor` to `caret`. */
    static void place (KVXTextEditor& field, const String& text, int anchor, int caret)
    {
        // setText comes first, then moveCaretTo with false collapses the selection at the anchor.
        // Only the second move, with true, extends it to the caret.
        field.setText (text);
        field.moveCaretTo (anchor, false);
        if (caret != anchor)
            field.moveCaretTo (caret, true);
    }

    /** Puts the field in a window of its own and waits (generously) for the keyboard focus. */
    static bool focus (KVXTextEditor& field)
    {
        // Keyboard focus needs a peer window, so the field is put on the desktop first. Callers
        // that focus a field remove it from the desktop at the end.
        field.addToDesktop (0);
        field.setVisible (true);
        field.grabKeyboardFocus();
        // Retries the grab up to 200 times with a 10 ms dispatch each, about two seconds in all.
        // The focus arrives asynchronously through the display server.
        for (int i = 0; i < 200 && !field.hasKeyboardFocus (false); ++i)
        {
            MessageManager::getInstance()->runDispatchLoopUntil (10);
            field.grabKeyboardFocus();
        }
        // Returns the final state rather than failing here, so callers ASSERT on it and stop
        // instead of testing an unfocused field.
        return field.hasKeyboardFocus (false);
    }

    std::shared_ptr<KVXTextEditor> editor;
};

// A row for runKeyCases. `anchor` and `caret` set the starting selection the same way place does,
// and expectLastHandled checks only the return value of the last key in `keys`.
struct KeyCase
{
    const char* name;
    const char* text;
    int anchor, caret;
    std::vector<KeyPress> keys;
    const char* expectText;
    int expectCaret;
    Range<int> expectSelection;
    bool expectLastHandled;
};

// One editor serves every case, so each case resets text, caret and selection first. State carried
// over from a previous case, such as read-only, stays in effect.
void runKeyCases (KVXTextEditor& editor, const std::vector<KeyCase>& cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        editor.setText (String::fromUTF8 (c.text));
        editor.moveCaretTo (c.anchor, false);
        if (c.caret != c.anchor)
            editor.moveCaretTo (c.caret, true);

        bool handled = false;
        // `handled` is overwritten on each key, so only the last key's result is compared. An
        // empty key list would compare false.
        for (const auto& k : c.keys)
            handled = editor.keyPressed (k);

        EXPECT_EQ (editor.getText(), String::fromUTF8 (c.expectText));
        EXPECT_EQ (editor.getCaretPosition(), c.expectCaret);
        EXPECT_EQ (editor.getSelection(), c.expectSelection);
        EXPECT_EQ (handled, c.expectLastHandled);
    }
}

TEST_F (KVXTextEditorTest, KeySequencesEditAndMoveTheCaret)
{
    // Unmodified arrows, kept in variables because several cases below reuse them.
    const auto left = key (KeyPress::leftKey), right = key (KeyPress::rightKey);
    // Worked example, first case: "abc" leaves the caret at 3, two Shift+Left select 1..3 ("bc"),
    // and X replaces them to give "aX" with the caret at 2. In "Shift+Right across the anchor" the
    // anchor is 3 and the caret 1, and three steps end at caret 4 with selection {3,4}. In the
    // last case é and the emoji each count as one position: after three characters two Shift+Left
    // give caret 1 and selection {1,3}.
    const std::vector<KeyCase> cases = {
        {"typing, two Shift+Left, then X replaces bc",
         "",
         0,
         0,
         letters ("abc") +
             std::vector{key (KeyPress::leftKey, shift), key (KeyPress::leftKey, shift), typed ('X', shift)},
         "aX",
         2,
         {2, 2},
         true},
        {"Home", "hello", 3, 3, {key (KeyPress::homeKey)}, "hello", 0, {0, 0}, true},
        {"End", "hello", 1, 1, {key (KeyPress::endKey)}, "hello", 5, {5, 5}, true},
        {"Shift+Home selects to the start", "hello", 3, 3, {key (KeyPress::homeKey, shift)}, "hello", 0, {0, 3}, true},
        {"Shift+End selects to the end", "hello", 2, 2, {key (KeyPress::endKey, shift)}, "hello", 5, {2, 5}, true},
        {"Shift+Right across the anchor",
         "hello",
         3,
         1,
         {key (KeyPress::rightKey, shift), key (KeyPress::rightKey, shift), key (KeyPress::rightKey, shift)},
         "hello",
         4,
         {3, 4},
         true},
        {"Up and Page Up go to the start", "hello", 3, 3, {key (KeyPress::upKey)}, "hello", 0, {0, 0}, true},
        {"Down and Page Down go to the end", "hello", 1, 1, {key (KeyPress::pageDownKey)}, "hello", 5, {5, 5}, true},
        {"Left at the start stays there", "hello", 0, 0, {left}, "hello", 0, {0, 0}, true},
        {"Right at the end stays there", "hello", 5, 5, {right}, "hello", 5, {5, 5}, true},
        {"Left collapses a selection to its start", "hello", 1, 4, {left}, "hello", 1, {1, 1}, true},
        {"Right collapses a selection to its end", "hello", 1, 4, {right}, "hello", 4, {4, 4}, true},
        {"Ctrl+Left to the start", "hello", 3, 3, {key (KeyPress::leftKey, command)}, "hello", 0, {0, 0}, true},
        {"Ctrl+Down to the end", "hello", 3, 3, {key (KeyPress::downKey, command)}, "hello", 5, {5, 5}, true},
        {"Ctrl+Shift+Left selects to the start",
         "hello",
         4,
         4,
         {key (KeyPress::leftKey, command | shift)},
         "hello",
         0,
         {0, 4},
         true},
        {"Alt+Left to the start of the word",
         "one two three",
         13,
         13,
         {key (KeyPress::leftKey, alt)},
         "one two three",
         8,
         {8, 8},
         true},
        {"Alt+Right to the end of the word",
         "one two three",
         4,
         4,
         {key (KeyPress::rightKey, alt)},
         "one two three",
         7,
         {7, 7},
         true},
        {"Alt+Right at the end stays", "one two", 7, 7, {key (KeyPress::rightKey, alt)}, "one two", 7, {7, 7}, true},
        {"Alt+Shift+Left selects the word",
         "one two three",
         13,
         13,
         {key (KeyPress::leftKey, alt | shift)},
         "one two three",
         8,
         {8, 13},
         true},
        {"Ctrl+Alt+Left is no movement",
         "hello",
         3,
         3,
         {key (KeyPress::leftKey, command | alt)},
         "hello",
         3,
         {3, 3},
         false},
        {"Backspace deletes before the caret",
         "hello",
         3,
         3,
         {key (KeyPress::backspaceKey, 0, 8)},
         "helo",
         2,
         {2, 2},
         true},
        {"Backspace at the start changes nothing",
         "hello",
         0,
         0,
         {key (KeyPress::backspaceKey, 0, 8)},
         "hello",
         0,
         {0, 0},
         true},
        {"Backspace deletes a selection", "hello", 1, 4, {key (KeyPress::backspaceKey, 0, 8)}, "ho", 1, {1, 1}, true},
        {"Delete deletes after the caret", "hello", 3, 3, {key (KeyPress::deleteKey, 0, 127)}, "helo", 3, {3, 3}, true},
        {"Delete at the end changes nothing",
         "hello",
         5,
         5,
         {key (KeyPress::deleteKey, 0, 127)},
         "hello",
         5,
         {5, 5},
         true},
        {"Ctrl+A selects everything, caret at the start", "hello", 2, 2, {ctrl ('a')}, "hello", 0, {0, 5}, true},
        {"typing over a Ctrl+A selection", "hello", 2, 2, {ctrl ('a'), typed ('z')}, "z", 1, {1, 1}, true},
        {"undo keys are taken and change nothing",
         "hello",
         5,
         5,
         {ctrl ('z'), ctrl ('y'), ctrl ('z', shift)},
         "hello",
         5,
         {5, 5},
         true},
        {"Tab is left to focus traversal", "hello", 5, 5, {key (KeyPress::tabKey, 0, '\t')}, "hello", 5, {5, 5}, false},
        {"other Ctrl letters insert no control character", "hello", 5, 5, {ctrl ('s')}, "hello", 5, {5, 5}, false},
        {"character 127 is never text", "hello", 5, 5, {key (127, 0, 127)}, "hello", 5, {5, 5}, false},
        {"non-Latin and astral characters count as one each",
         "",
         0,
         0,
         {typed (0xe9), typed (0x1F600), typed ('b'), key (KeyPress::leftKey, shift), key (KeyPress::leftKey, shift)},
         "\xc3\xa9\xf0\x9f\x98\x80"
         "b",
         1,
         {1, 3},
         true},
    };
    // All cases share the fixture's editor; runKeyCases resets it before each one.
    runKeyCases (*editor, cases);
}

// A read-only field refuses every edit key and even plain arrows (reported unhandled), but still
// handles Ctrl+A and Ctrl+C.
TEST_F (KVXTextEditorTest, ReadOnlyRefusesEditsButCopiesAndSelects)
{
    // Seeding the clipboard with "clip" lets the check after the cases show that Ctrl+C, and not
    // the refused Ctrl+X, put "hello" there.
    SystemClipboard::copyTextToClipboard ("clip");
    editor->setReadOnly (true);
    const std::vector<KeyCase> cases = {
        {"typing", "hello", 5, 5, {typed ('x')}, "hello", 5, {5, 5}, false},
        {"Backspace", "hello", 5, 5, {key (KeyPress::backspaceKey, 0, 8)}, "hello", 5, {5, 5}, false},
        {"Delete", "hello", 0, 0, {key (KeyPress::deleteKey, 0, 127)}, "hello", 0, {0, 0}, false},
        {"Ctrl+V", "hello", 5, 5, {ctrl ('v')}, "hello", 5, {5, 5}, false},
        {"Ctrl+X", "hello", 0, 5, {ctrl ('x')}, "hello", 5, {0, 5}, false},
        {"arrows", "hello", 5, 5, {key (KeyPress::leftKey)}, "hello", 5, {5, 5}, false},
        {"Ctrl+A", "hello", 5, 5, {ctrl ('a')}, "hello", 0, {0, 5}, true},
        {"Ctrl+C", "hello", 0, 5, {ctrl ('c')}, "hello", 5, {0, 5}, true},
    };
    runKeyCases (*editor, cases);
    // Ctrl+X runs before Ctrl+C and is refused, so "hello" can only come from the Ctrl+C case.
    EXPECT_EQ (SystemClipboard::getTextFromClipboard(), "hello");

    // The menu paths for Delete, Cut and Paste must be refused too, each tried with the whole text
    // selected.
    for (const int id : {KVXTextEditor::deleteItemId, KVXTextEditor::cutItemId, KVXTextEditor::pasteItemId})
    {
        SCOPED_TRACE (id);
        place (*editor, "hello", 0, 5);
        editor->handleMenuResult (id);
        EXPECT_EQ (editor->getText(), "hello");
    }
    // Input methods are turned off while the field is read-only.
    EXPECT_FALSE (editor->isTextInputActive());
}

// Each case starts from "hello" with its own selection and clipboard, and every key must be
// reported handled, even Ctrl+C with nothing selected.
TEST_F (KVXTextEditorTest, ClipboardKeys)
{
    struct Case
    {
        const char* name;
        int anchor, caret;
        KeyPress key;
        const char* clipboardBefore;
        const char* expectText;
        int expectCaret;
        const char* expectClipboard;
    };
    // Worked example: "  x y \n" pasted at 5 is trimmed to "x y" and gives "hellox y", caret 8.
    // The clipboard itself keeps its original text. White space alone inserts nothing.
    const Case cases[] = {
        {"Ctrl+C copies the selection", 1, 4, ctrl ('c'), "old", "hello", 4, "ell"},
        {"Ctrl+C without a selection leaves the clipboard", 2, 2, ctrl ('c'), "old", "hello", 2, "old"},
        {"Ctrl+Insert copies", 0, 2, key (KeyPress::insertKey, command), "old", "hello", 2, "he"},
        {"Ctrl+X cuts", 1, 4, ctrl ('x'), "old", "ho", 1, "ell"},
        {"Shift+Delete cuts", 3, 5, key (KeyPress::deleteKey, shift, 127), "old", "hel", 3, "lo"},
        {"Ctrl+V pastes at the caret", 5, 5, ctrl ('v'), "!", "hello!", 6, "!"},
        {"Ctrl+V replaces the selection", 0, 5, ctrl ('v'), "bye", "bye", 3, "bye"},
        {"Shift+Insert pastes", 0, 0, key (KeyPress::insertKey, shift), ">", ">hello", 1, ">"},
        {"pasting trims white space", 5, 5, ctrl ('v'), "  x y \n", "hellox y", 8, "  x y \n"},
        {"white space alone pastes nothing", 5, 5, ctrl ('v'), " \t\n", "hello", 5, " \t\n"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        place (*editor, "hello", c.anchor, c.caret);
        // The clipboard is set after place, so the starting text never depends on what the
        // previous case left there.
        SystemClipboard::copyTextToClipboard (c.clipboardBefore);

        EXPECT_TRUE (editor->keyPressed (c.key));
        EXPECT_EQ (editor->getText(), c.expectText);
        EXPECT_EQ (editor->getCaretPosition(), c.expectCaret);
        EXPECT_EQ (SystemClipboard::getTextFromClipboard(), c.expectClipboard);
    }
}

TEST_F (KVXTextEditorTest, ReturnAndEscapeEmitTheirSignalAndReportTheConsumeFlag)
{
    // Derives from KVXSignals::Trackable and is passed as the tracking object on each connect
    // below. It outlives the connections because it lives to the end of the test.
    struct Counter : KVXSignals::Trackable
    {
        int escapes = 0, returns = 0, edits = 0;
    } counter;
    editor->escapeSignal.connect ([&counter] { ++counter.escapes; }, &counter);
    editor->returnSignal.connect ([&counter] { ++counter.returns; }, &counter);
    editor->textChangedSignal.connect ([&counter] { ++counter.edits; }, &counter);

    struct Case
    {
        const char* name;
        bool consume;
        KeyPress key;
        bool expectHandled;
        int expectEscapes, expectReturns;
    };
    // The consume flag changes only the returned value; the Return or Escape signal fires either
    // way. With Shift or Alt held, Return fires nothing and is unhandled even when consume is on.
    const Case cases[] = {
        {"Escape, consumed", true, key (KeyPress::escapeKey, 0, 27), true, 1, 0},
        {"Escape, passed on", false, key (KeyPress::escapeKey, 0, 27), false, 1, 0},
        {"Return, consumed", true, key (KeyPress::returnKey, 0, 13), true, 0, 1},
        {"Return, passed on", false, key (KeyPress::returnKey, 0, 13), false, 0, 1},
        {"Shift+Return is neither", true, key (KeyPress::returnKey, shift, 13), false, 0, 0},
        {"Alt+Return is neither", true, key (KeyPress::returnKey, alt, 13), false, 0, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Counters are reset per case so each row's expectations count only its own key.
        counter.escapes = counter.returns = counter.edits = 0;
        place (*editor, "hello", 5, 5);
        editor->setConsumeReturnAndEscape (c.consume);

        EXPECT_EQ (editor->keyPressed (c.key), c.expectHandled);
        EXPECT_EQ (counter.escapes, c.expectEscapes);
        EXPECT_EQ (counter.returns, c.expectReturns);
        // Neither Return nor Escape may count as an edit or change the text.
        EXPECT_EQ (counter.edits, 0);
        EXPECT_EQ (editor->getText(), "hello");
    }

    // Every edit, however it comes, is reported once.
    counter.edits = 0;
    // Three kinds of edit, typed, deleted and inserted through the input-method call, must give
    // exactly one textChanged each, so the total is 3.
    editor->keyPressed (typed ('!'));
    editor->keyPressed (key (KeyPress::backspaceKey, 0, 8));
    editor->insertTextAtCaret ("ime");
    EXPECT_EQ (counter.edits, 3);
}

TEST_F (KVXTextEditorTest, InputMethodCalls)
{
    // Eight UTF-8 bytes but four characters: n, é, an astral emoji and z. Positions count
    // characters, not bytes or UTF-16 units.
    editor->setText (String::fromUTF8 ("n\xc3\xa9\xf0\x9f\x98\x80z"));
    EXPECT_EQ (editor->getTotalNumChars(), 4);
    EXPECT_EQ (editor->getTextInRange ({1, 3}), String::fromUTF8 ("\xc3\xa9\xf0\x9f\x98\x80"));

    // Setting a region puts the caret at its end, here 3.
    editor->setHighlightedRegion ({1, 3});
    EXPECT_EQ (editor->getHighlightedRegion(), Range<int> (1, 3));
    EXPECT_EQ (editor->getCaretPosition(), 3);

    // An out-of-range end is clamped to the text length, 4.
    editor->setHighlightedRegion ({2, 99});
    EXPECT_EQ (editor->getHighlightedRegion(), Range<int> (2, 4));

    // A composition: the system replaces its marked text and underlines it, then commits.
    editor->setHighlightedRegion ({4, 4});
    editor->insertTextAtCaret ("ka");
    editor->setTemporaryUnderlining ({Range<int> (4, 6)});
    auto painter = painterOf (*editor);
    ASSERT_NE (painter, nullptr);
    // The underlines are checked in the painter's data, the state the painter will draw.
    const auto* composing = painter->data.read();
    ASSERT_NE (composing, nullptr);
    EXPECT_FALSE (composing->underlines.isEmpty());

    // Selecting the marked text and inserting one three-byte character commits it. The caret ends
    // at 4 + 1 = 5, and an empty underline list clears the marking.
    editor->setHighlightedRegion ({4, 6});
    editor->insertTextAtCaret (String::fromUTF8 ("\xe3\x81\x8b"));
    editor->setTemporaryUnderlining ({});
    EXPECT_EQ (editor->getText(), String::fromUTF8 ("n\xc3\xa9\xf0\x9f\x98\x80z\xe3\x81\x8b"));
    EXPECT_EQ (editor->getCaretPosition(), 5);
    EXPECT_TRUE (painter->data.read()->underlines.isEmpty());

    // Input is active only while editable and enabled, parents included.
    Component parent;
    // Input is active while the field is editable and its parent is enabled. Disabling only the
    // parent must turn it off.
    parent.addAndMakeVisible (*editor);
    EXPECT_TRUE (editor->isTextInputActive());
    parent.setEnabled (false);
    EXPECT_FALSE (editor->isTextInputActive());
    // The editor is detached before the stack-allocated parent is destroyed at the end of the
    // test.
    parent.removeChildComponent (editor.get());
}

TEST_F (KVXTextEditorTest, CaretGeometryCountsAstralCharactersOnce)
{
    // Past the Basic Multilingual Plane one character is two UTF-16 units in the paragraph: the
    // caret after the last of them must sit at the text's end, not inside the text.
    for (const char* text : {"abc",
                             "a\xf0\x9f\x98\x80"
                             "bc",
                             "\xf0\x9f\x98\x80\xf0\x9f\x98\x80"
                             "cd"})
    {
        SCOPED_TRACE (text);
        // Width 400 keeps every text short enough not to scroll, so the text offset stays at 7.
        auto field = makeEditor (String::fromUTF8 (text), 400);
        field->moveCaretTo (field->getTotalNumChars(), false);
        const auto paragraph = painterOf (*field)->paragraph.load();
        ASSERT_NE (paragraph, nullptr);
        // 7 is the horizontal text offset. Adding the shaped line's width gives the x of the
        // text's right end, where the caret after the last character must be drawn.
        const float textEnd = 7.0f + paragraph->getParagraph()->getLongestLine();
        const auto caret = field->getCaretRectangleForCharIndex (0);
        EXPECT_NEAR (caret.getX(), textEnd, 1.0f);
        // The caret starts 5 px down and is 26 − 4 − 6 = 16 px tall.
        EXPECT_EQ (caret.getY(), 5);
        EXPECT_EQ (caret.getHeight(), fieldHeight - 4 - 6);
    }
}

TEST_F (KVXTextEditorTest, HitTestSubtractsTheOffsetAndTheBorder)
{
    // The text is drawn from x = 7 but hit-tested from x = 7 + border: a click maps to the
    // character edge nearest to x - 9.
    place (*editor, "iiwii", 0, 0);
    std::vector<float> centres;
    // Checks only that each character has a non-empty box; the centres come from the paragraph
    // below.
    for (int i = 0; i < editor->getTotalNumChars(); ++i)
    {
        const auto box = editor->getTextBounds ({i, i + 1}).getBounds();
        ASSERT_FALSE (box.isEmpty());
    }
    // Per-character centres from the paragraph's own boxes (offset 7 removed again).
    auto painter = painterOf (*editor);
    const auto paragraph = painter->paragraph.load();
    ASSERT_NE (paragraph, nullptr);
    // The boxes come from the shaped paragraph in its own coordinates, without the text offset.
    for (unsigned i = 0; i < 5; ++i)
    {
        const auto boxes =
            paragraph->getParagraph()->getRectsForRange (i, i + 1, corvane::sk::textlayout::RectHeightStyle::kTight,
                                                         corvane::sk::textlayout::RectWidthStyle::kTight);
        ASSERT_FALSE (boxes.empty());
        centres.push_back ((boxes.front().rect.fLeft + boxes.front().rect.fRight) / 2);
    }

    int checked = 0;
    for (int x = 0; x < 60; ++x)
    {
        // Subtracts the 7 px text offset and the 2 px border. The expected index is the number of
        // centres at or left of that point, which is the nearest character edge. Example: a point
        // past the first centre but before the second expects index 1.
        const float local = static_cast<float> (x) - 9.0f;
        int expected = 0;
        bool ambiguous = false;
        for (const float c : centres)
        {
            // A point within 0.01 of a centre could round to either neighbour, so it is skipped.
            ambiguous = ambiguous || std::abs (local - c) < 0.01f;
            expected += local >= c ? 1 : 0;
        }
        if (ambiguous)
            continue;
        SCOPED_TRACE (x);
        EXPECT_EQ (editor->getCharIndexForPoint ({x, 12}), expected);
        ++checked;
    }
    // At least 51 of the 60 columns must be checked, so skipped points cannot empty the test.
    EXPECT_GT (checked, 50);
}

TEST_F (KVXTextEditorTest, LongTextScrollsWithTheCaretAndReturnsToTheLeftEdge)
{
    constexpr int width = 100;
    // 100 − 4 − 7 = 89: the rightmost x the caret may take before the text scrolls.
    const float rightLimit = width - 2 * 2 - 7; // width − 2 × border − 7
    auto field = makeEditor ({}, width);

    bool scrolled = false;
    // Forty wide characters are far more than 100 px, so the text must scroll before the loop
    // ends.
    for (int i = 0; i < 40; ++i)
    {
        field->keyPressed (typed ('m'));
        const auto caretX = static_cast<float> (field->getCaretRectangleForCharIndex (0).getX());
        EXPECT_LE (caretX, rightLimit + 0.5f) << "after " << i + 1 << " characters";
        // An offset below 7 means the text has scrolled left, and from then on the caret must sit
        // at the limit.
        if (field->getTextOffset().x < 7.0f)
        {
            scrolled = true;
            EXPECT_NEAR (caretX, rightLimit, 0.5f);
        }
    }
    ASSERT_TRUE (scrolled);

    // Home shows the start again; End goes back to the right limit.
    field->keyPressed (key (KeyPress::homeKey));
    EXPECT_EQ (field->getTextOffset().x, 7.0f);
    field->keyPressed (key (KeyPress::endKey));
    EXPECT_NEAR (field->getCaretRectangleForCharIndex (0).getX(), rightLimit, 0.5f);

    // Deleting back keeps the text's end at the limit until it fits, then it sits at x = 7.
    while (field->getTotalNumChars() > 2)
        field->keyPressed (key (KeyPress::backspaceKey, 0, 8));
    EXPECT_EQ (field->getTextOffset().x, 7.0f);
    EXPECT_EQ (field->getTextOffset().y, 3.0f);
}

TEST_F (KVXTextEditorTest, HomeAndEndDrawTheCaretWhereTheShapedLinePutsTheTextsStartAndEnd)
{
    // Home and End move to the logical start and end; the caret is drawn at the x the shaped line
    // gives that position: the leading edge of the first character and the trailing edge of the
    // last one, which in a right-to-left run are its right and left edges.
    namespace tl = corvane::sk::textlayout;

    // Which edge of the shaped extent the caret must touch.
    enum Edge
    {
        left,
        right
    };

    // The edge of the shaped extent of the characters [from, to) where the caret must stand.
    struct Place
    {
        int from, to;
        Edge edge;
    };

    struct Case
    {
        const char* name;
        const char* text;
        Place home, end;
    };

    const Case cases[] = {
        {"left to right", "Preset", {0, 6, left}, {0, 6, right}},
        {"right to left",
         "\xd8\xa7\xd9\x84\xd8\xb9\xd8\xaa\xd8\xa8\xd8\xa9 "
         "\xd9\x88\xd8\xa7\xd9\x84\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a\xd8\xa9",
         {0, 15, right},
         {0, 15, left}},
        {"right to left, then left to right",
         "\xd8\xa7\xd9\x84\xd8\xb9\xd8\xaa\xd8\xa8\xd8\xa9 Preset",
         {0, 6, right},
         {0, 13, right}},
        {"left to right, then right to left",
         "Preset \xd8\xa7\xd9\x84\xd8\xb9\xd8\xaa\xd8\xa8\xd8\xa9",
         {0, 13, left},
         {7, 13, left}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto field = makeEditor (String::fromUTF8 (c.text), 400);
        const auto painter = painterOf (*field);
        const auto paragraph = painter->paragraph.load();
        ASSERT_NE (paragraph, nullptr);

        // Takes the union of the tight boxes over [from, to), which may be several boxes in
        // mixed-direction text. It picks its left or right edge and adds the current text offset,
        // the same frame the painter's caret uses.
        const auto expectedX = [&] (const Place& place)
        {
            const auto boxes = paragraph->getParagraph()->getRectsForRange (
                unsigned (place.from), unsigned (place.to), tl::RectHeightStyle::kTight, tl::RectWidthStyle::kTight);
            EXPECT_FALSE (boxes.empty());
            float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
            for (const auto& box : boxes)
                lo = std::min (lo, box.rect.fLeft), hi = std::max (hi, box.rect.fRight);
            return field->getTextOffset().x + (place.edge == left ? lo : hi);
        };

        // Home, then End on the same field, so End always starts from position 0.
        for (const auto& [keyName, code, place] :
             {std::tuple{"Home", KeyPress::homeKey, c.home}, std::tuple{"End", KeyPress::endKey, c.end}})
        {
            SCOPED_TRACE (keyName);
            field->keyPressed (key (code));
            // Home must go to logical position 0 and End to the character count, whatever the
            // visual direction.
            EXPECT_EQ (field->getCaretPosition(), code == KeyPress::homeKey ? 0 : field->getTotalNumChars());
            // Reads the caret the painter will draw, not the caret rectangle, with a 0.01 px
            // tolerance.
            EXPECT_NEAR (painter->data.writerData.caret.fLeft, expectedX (place), 0.01f);
        }
    }
}

TEST_F (KVXTextEditorTest, SizingAfterTheTextKeepsItAtTheLeftEdge)
{
    // Before it has a size every caret position lies past the right limit and scrolls the text
    // out to the left; the width it gets later must bring it back.
    auto field = std::make_shared<KVXTextEditor>();
    field->setText ("hello");
    field->moveCaretTo (5, false);
    // Setting the bounds last must recompute the scroll and put the text back at x = 7.
    field->setBounds (0, 0, fieldWidth, fieldHeight);
    EXPECT_EQ (field->getTextOffset().x, 7.0f);
}

TEST_F (KVXTextEditorTest, MouseSelection)
{
    // Character edges for hit tests: the caret rectangle after each position, plus the border.
    place (*editor, "one two three", 0, 0);
    // Turns a caret position into a hit-test x by reading the caret's x and adding the 2 px
    // border. It moves the caret as it goes, so each case resets it before its steps.
    const auto edgeX = [this] (int position)
    {
        editor->moveCaretTo (position, false);
        return static_cast<float> (editor->getCaretRectangleForCharIndex (0).getX()) + 2.0f;
    };
    std::vector<float> edges;
    for (int i = 0; i <= editor->getTotalNumChars(); ++i)
        edges.push_back (edgeX (i));

    // One mouse action at a character edge.
    struct Step
    {
        enum Kind
        {
            down,
            drag,
            up,
            doubleClick
        } kind;
        int position; // a character edge
        int mods;
        int clicks;
    };
    struct Case
    {
        const char* name;
        bool selectAllMode;
        std::vector<Step> steps;
        int expectCaret;
        Range<int> expectSelection;
    };
    // Example: a double click at 5 in "one two three" selects "two", {4,7}, caret 4. Three clicks
    // select all 13 with the caret at 0. In select-all mode, presses and drags leave the caret at
    // 0, where the reset put it.
    const Case cases[] = {
        {"click places the caret", false, {{Step::down, 5, 0, 1}, {Step::up, 5, 0, 1}}, 5, {5, 5}},
        {"drag right selects", false, {{Step::down, 1, 0, 1}, {Step::drag, 6, 0, 1}}, 6, {1, 6}},
        {"drag back across the anchor",
         false,
         {{Step::down, 4, 0, 1}, {Step::drag, 9, 0, 1}, {Step::drag, 2, 0, 1}},
         2,
         {2, 4}},
        {"Shift+click extends",
         false,
         {{Step::down, 2, 0, 1}, {Step::up, 2, 0, 1}, {Step::down, 7, shift, 1}},
         7,
         {2, 7}},
        {"double click selects the word, caret at its start", false, {{Step::doubleClick, 5, 0, 2}}, 4, {4, 7}},
        {"triple click selects everything", false, {{Step::doubleClick, 5, 0, 3}}, 0, {0, 13}},
        {"select-all mode ignores presses and drags",
         true,
         {{Step::down, 5, 0, 1}, {Step::drag, 9, 0, 1}, {Step::up, 9, 0, 1}},
         0,
         {0, 0}},
        {"select-all mode still takes double clicks", true, {{Step::doubleClick, 9, 0, 2}}, 8, {8, 13}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Set for every case so the mode never carries over from the one before.
        editor->setSelectAllMode (c.selectAllMode);
        editor->moveCaretTo (0, false);
        for (const auto& s : c.steps)
        {
            // Just inside the edge's right-hand character, so the nearest edge is the intended one.
            const Point<float> at{std::round (edges[static_cast<size_t> (s.position)] + 1.0f), 12.0f};
            const auto event = mouseAt (*editor, at, s.mods, s.clicks, s.kind == Step::drag);
            switch (s.kind)
            {
                case Step::down:
                    editor->mouseDown (event);
                    break;
                case Step::drag:
                    editor->mouseDrag (event);
                    break;
                case Step::up:
                    editor->mouseUp (event);
                    break;
                case Step::doubleClick:
                    editor->mouseDoubleClick (event);
                    break;
            }
        }
        EXPECT_EQ (editor->getCaretPosition(), c.expectCaret);
        EXPECT_EQ (editor->getSelection(), c.expectSelection);
    }
}

TEST_F (KVXTextEditorTest, ContextMenuItemsAndResults)
{
    struct MenuCase
    {
        const char* name;
        bool readOnly;
        int anchor, caret;
        std::vector<std::pair<int, bool>> expectItems; // id, enabled, in order
    };
    // Items in order: Cut 4099, Copy 4100, Paste 4101, Delete 4098, a separator, Select All 4102.
    // Read-only leaves only Copy and Select All enabled.
    const MenuCase menus[] = {
        {"editable with a selection",
         false,
         0,
         2,
         {{4099, true}, {4100, true}, {4101, true}, {4098, true}, {0, false}, {4102, true}}},
        {"editable without a selection",
         false,
         2,
         2,
         {{4099, true}, {4100, false}, {4101, true}, {4098, true}, {0, false}, {4102, true}}},
        {"read-only with a selection",
         true,
         0,
         2,
         {{4099, false}, {4100, true}, {4101, false}, {4098, false}, {0, false}, {4102, true}}},
    };
    for (const auto& c : menus)
    {
        SCOPED_TRACE (c.name);
        editor->setReadOnly (c.readOnly);
        place (*editor, "hello", c.anchor, c.caret);
        std::vector<std::pair<int, bool>> items;
        const auto menu = editor->makeContextMenu();
        for (PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            // Separators are recorded as {0, false} so they compare by position alone.
            items.emplace_back (item.isSeparator ? 0 : item.itemID, item.isSeparator ? false : item.isEnabled);
        }
        EXPECT_EQ (items, c.expectItems);
    }
    // Turned back off so the result cases can edit.
    editor->setReadOnly (false);

    struct ResultCase
    {
        const char* name;
        int result;
        const char* expectText;
        Range<int> expectSelection;
        const char* expectClipboard;
    };
    // With "he" selected: Delete leaves the clipboard alone, Cut puts "he" on it, and Paste
    // replaces "he" with "clip" to give "clipllo", caret 4. A dismissed menu (0) or a negative
    // result changes nothing.
    const ResultCase results[] = {
        {"Delete", 4098, "llo", {0, 0}, "clip"},       {"Cut", 4099, "llo", {0, 0}, "he"},
        {"Copy", 4100, "hello", {0, 2}, "he"},         {"Paste", 4101, "clipllo", {4, 4}, "clip"},
        {"Select All", 4102, "hello", {0, 5}, "clip"}, {"dismissed", 0, "hello", {0, 2}, "clip"},
        {"negative", -1, "hello", {0, 2}, "clip"},
    };
    for (const auto& c : results)
    {
        SCOPED_TRACE (c.name);
        SystemClipboard::copyTextToClipboard ("clip");
        place (*editor, "hello", 0, 2);
        editor->handleMenuResult (c.result);
        EXPECT_EQ (editor->getText(), c.expectText);
        EXPECT_EQ (editor->getSelection(), c.expectSelection);
        EXPECT_EQ (SystemClipboard::getTextFromClipboard(), c.expectClipboard);
    }
}

// Pixels ------------------------------------------------------------------------------------------

constexpr uint32_t background = 0xff000000, textColour = 0xffff0000, highlight = 0xff00ff00,
                   placeholderColour = 0xff0000ff;

// Opaque pure colours, each in one channel, so tests can tell background, text, highlight and
// placeholder pixels apart by channel.
void useTestColours (KVXTextEditor& field)
{
    field.scaffold->setColour (TextEditor::backgroundColourId, background);
    field.scaffold->setColour (TextEditor::textColourId, textColour);
    field.scaffold->setColour (TextEditor::highlightColourId, highlight);
    field.updateDisplayText();
}

// Each call paints one frame at scale 1, straight through the painter, with the given focus state
// written into the scaffold first. The blink test counts frames by counting calls.
Raster paintField (KVXTextEditor& field, int focusState)
{
    auto painter = painterOf (field);
    field.scaffold->focusState = focusState;
    return paintRaster (field.getWidth(), field.getHeight(), 1.0f,
                        [&painter] (corvane::sk::SkCanvas& canvas) { painter->paint (&canvas); });
}

// Only pixels equal in all four channels count, so anti-aliased edges are left out.
int countPixels (const Raster& raster, Rgba colour)
{
    int n = 0;
    for (int y = 0; y < raster.height; ++y)
        for (int x = 0; x < raster.width; ++x)
        {
            const auto p = raster.at (x, y);
            n += p.r == colour.r && p.g == colour.g && p.b == colour.b && p.a == colour.a ? 1 : 0;
        }
    return n;
}

TEST_F (KVXTextEditorTest, CaretPixelsBlinkWhileFocused)
{
    useTestColours (*editor);
    place (*editor, "", 0, 0);
    const auto caret = editor->getCaretRectangleForCharIndex (0);
    // With empty text the caret stands at the text offset, x = 7, in the field's vertical middle.
    const int cx = caret.getX(), cy = caret.getCentreY();
    ASSERT_EQ (cx, 7);

    struct Case
    {
        int frame; // 1: the first painted frame after a change
        int focusState;
        bool expectCaret;
    };
    // With focus state 1 the caret shows on frames 1 and 30, hides on 40 and 60, and shows again
    // on 75. Focus states 0 and 2 draw no caret even on the first frame.
    const Case cases[] = {{1, 1, true},  {30, 1, true}, {40, 1, false}, {60, 1, false},
                          {75, 1, true}, {1, 0, false}, {1, 2, false}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "frame " << c.frame << ", focus state " << c.focusState);
        // A caret move counts as a change and restarts the blink, so each case counts frames from
        // 1.
        editor->moveCaretTo (0, false); // a change restarts the blink
        Raster raster;
        for (int frame = 1; frame <= c.frame; ++frame)
            raster = paintField (*editor, c.focusState);
        // Two adjacent pixels are checked, so the caret must be at least 2 px wide.
        EXPECT_TRUE (pixelNear (raster, cx, cy, Rgba::premul (c.expectCaret ? textColour : background)));
        EXPECT_TRUE (pixelNear (raster, cx + 1, cy, Rgba::premul (c.expectCaret ? textColour : background)));
    }

    // Read-only fields and fields with a selection show no caret.
    editor->setReadOnly (true);
    editor->moveCaretTo (0, false);
    EXPECT_TRUE (pixelNear (paintField (*editor, 1), cx, cy, Rgba::premul (background)));
}

TEST_F (KVXTextEditorTest, SelectionPixelsCoverTheSelectedText)
{
    useTestColours (*editor);
    // Selects "world" (6..11). "hello" (0..5) stays unselected for comparison.
    place (*editor, "hello world", 6, 11);
    const auto selected = editor->getTextBounds ({6, 11}).getBounds();
    const auto unselected = editor->getTextBounds ({0, 5}).getBounds();
    ASSERT_FALSE (selected.isEmpty());

    const auto raster = paintField (*editor, 1);
    EXPECT_TRUE (pixelNear (raster, selected.getCentreX(), selected.getCentreY(), Rgba::premul (highlight)));
    EXPECT_TRUE (pixelNear (raster, selected.getX() + 1, selected.getY() + 1, Rgba::premul (highlight)));
    EXPECT_EQ (countPixels (raster, Rgba::premul (highlight)) > 0, true);
    // Nothing highlighted over the unselected word.
    for (int x = unselected.getX(); x < unselected.getRight(); ++x)
        EXPECT_NE (raster.at (x, unselected.getCentreY()).g, 255) << x;
}

TEST_F (KVXTextEditorTest, PlaceholderShowsWhileEmptyAndUnfocused)
{
    useTestColours (*editor);
    editor->setPlaceholder ("Name", placeholderColour);
    place (*editor, "", 0, 0);

    // Counts pixels where red dominates (text) or blue dominates (placeholder), using thresholds
    // loose enough for anti-aliased glyphs. Columns before x = 8, where the caret stands at 7, and
    // the last four are skipped.
    const auto inkOf = [] (const Raster& raster, uint32_t argb)
    {
        // Anti-aliased glyphs: count pixels whose hue is the colour's own primary.
        const bool red = argb == textColour;
        int n = 0;
        for (int y = 0; y < raster.height; ++y)
            for (int x = 8; x < raster.width - 4; ++x)
            {
                const auto p = raster.at (x, y);
                n += (red ? p.r > 100 && p.b < 30 : p.b > 100 && p.r < 30) ? 1 : 0;
            }
        return n;
    };

    const auto unfocused = paintField (*editor, 0);
    // More than 20 matching pixels shows the placeholder was drawn.
    EXPECT_GT (inkOf (unfocused, placeholderColour), 20);

    // With text the placeholder goes, also unfocused.
    editor->setText ("Abc");
    const auto withText = paintField (*editor, 0);
    EXPECT_EQ (inkOf (withText, placeholderColour), 0);
    EXPECT_GT (inkOf (withText, textColour), 20);

    // Focused and empty: no placeholder, only the caret.
    editor->setText ({});
    // A real keyboard focus is needed here, not just a painted focus state, so the field is put on
    // the desktop.
    ASSERT_TRUE (focus (*editor));
    const auto focused = paintField (*editor, 1);
    EXPECT_EQ (inkOf (focused, placeholderColour), 0);
    // x = 7 is where the caret of an empty field stands.
    EXPECT_TRUE (pixelNear (focused, 7, 12, Rgba::premul (textColour)));

    // Losing the focus brings it back, with the caret at the start.
    editor->setText ("abc");
    editor->moveCaretTo (3, false);
    editor->setText ({});
    editor->giveAwayKeyboardFocus();
    EXPECT_FALSE (editor->hasKeyboardFocus (false));
    EXPECT_GT (inkOf (paintField (*editor, 0), placeholderColour), 20);
    EXPECT_EQ (editor->getCaretPosition(), 0);
    // Undoes the addToDesktop done by focus.
    editor->removeFromDesktop();
}

TEST_F (KVXTextEditorTest, SelectAllModeSelectsOnFocusGain)
{
    place (*editor, "copy me", 2, 2);
    editor->setSelectAllMode (true);
    // Select-all mode selects the whole text on focus gain, with the caret at the end, 7.
    editor->focusGained (Component::focusChangedByTabKey);
    EXPECT_EQ (editor->getSelection(), Range<int> (0, 7));
    EXPECT_EQ (editor->getCaretPosition(), 7);

    // Losing focus collapses the selection to the start.
    editor->focusLost (Component::focusChangedByTabKey);
    EXPECT_EQ (editor->getSelection(), Range<int> (0, 0));
    EXPECT_EQ (editor->getCaretPosition(), 0);
}
TEST_F (KVXTextEditorTest, TicksRepaintAfterChangesAndWhileFocused)
{
    struct Step
    {
        const char* name;
        std::function<void (KVXTextEditor&)> action;
        bool force;
        bool expectRepaint;
    };
    // The steps run in order on one field, each depending on the state the previous left. The
    // first tick after construction repaints, an idle unfocused tick does not, and force always
    // does. While focused every tick repaints for the blink, and losing focus gives one more
    // repaint before it is idle again.
    const Step steps[] = {
        {"first tick after construction", [] (KVXTextEditor&) {}, false, true},
        {"idle and unfocused", [] (KVXTextEditor&) {}, false, false},
        {"forced", [] (KVXTextEditor&) {}, true, true},
        {"focused: every tick, for the blink", [] (KVXTextEditor& e) { ASSERT_TRUE (focus (e)); }, false, true},
        {"still focused", [] (KVXTextEditor&) {}, false, true},
        {"focus lost: once more", [] (KVXTextEditor& e) { e.giveAwayKeyboardFocus(); }, false, true},
        {"then idle again", [] (KVXTextEditor&) {}, false, false},
    };

    auto field = makeEditor ("abc");
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.name);
        s.action (*field);
        // `dirty` is cleared before each tick, so the check sees only what this tick set.
        // updateAnimations must both return the repaint and mark the scaffold dirty.
        field->scaffold->dirty = false;
        EXPECT_EQ (field->updateAnimations (s.force), s.expectRepaint);
        EXPECT_EQ (field->scaffold->dirty.load(), s.expectRepaint);
    }
    // The focus step put the field on the desktop; it is removed before the field is destroyed.
    field->removeFromDesktop();
}
} // namespace
