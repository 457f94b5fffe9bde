#pragma once

#include "framework/ui/canvas/surface/SkCanvas.h"
#include "framework/ui/canvas/fonts/SkTextBlob.h"
#include "framework/ui/text/fonts/KVXFont.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace juce
{
/** One single-line text shaped into a Skia text blob: shaped once where the text is set (message
    thread, or a painter that shapes while drawing), then drawn any number of times. A finished
    value is immutable in use and its blob is shared by reference count, so copies can be handed
    to the drawing thread.
*/
class KVXShapedText
{
public:
    /** An empty text in `KVXFont`(0, 0xFF111111, 1, 0xFF111111, 0, 24), no blob, zero bounds. */
    KVXShapedText();

    /** Replaces the text and font and shapes the text on one line from `origin` (BiDi from the
        text, left to right by default; script and language runs; characters the font lacks from
        the system's "Times" bold fallback). Font id 5 shapes with 'ss01', every other id with
        'tnum' and 'kern'. Any thread. */
    void shape (const std::string& utf8Text, const KVXFont& fontToUse, corvane::sk::SkPoint origin = {});

    /** Draws the blob, the outline (when the font has an outline width) under the fill. With a
        non-empty box the text is placed in it by the font's alignment and vertically centred on
        its cap height, and `origin` moves that placement; without one it is drawn at `origin`.
        Returns the drawn bounds. Drawing thread. */
    corvane::sk::SkRect draw (corvane::sk::SkCanvas* canvas, corvane::sk::SkPoint origin,
                              corvane::sk::SkRect box = corvane::sk::SkRect::MakeEmpty()) const;

    /** draw with the box given by its top-left and bottom-right corners. */
    corvane::sk::SkRect draw (corvane::sk::SkCanvas* canvas, corvane::sk::SkPoint origin,
                              corvane::sk::SkPoint boxTopLeft, corvane::sk::SkPoint boxBottomRight) const
    {
        return draw (
            canvas, origin,
            corvane::sk::SkRect::MakeLTRB (boxTopLeft.fX, boxTopLeft.fY, boxBottomRight.fX, boxBottomRight.fY));
    }

    /** The text last shaped, UTF-8. */
    std::string text;

    /** A copy of the font's Skia font at the last shape. */
    corvane::sk::SkFont shapingFont;

    /** The style last shaped with (colours, alignment and outline are read when drawing). */
    KVXFont font;

    /** The shaped glyphs; null until shaped and for an empty text. */
    corvane::sk::sk_sp<corvane::sk::SkTextBlob> blob;

    /** From the shaping origin: left = origin x, top = origin y − cap height, right = origin x +
        advance, bottom = origin y (the baseline). */
    corvane::sk::SkRect bounds;
};

/** Shapes `text` and draws it once in `rect`: horizontally by the font's alignment; vertical mode 2
    puts the baseline on the rectangle's bottom, every other mode centres the cap height. Any
    thread that owns the canvas. */
void drawTextInRect (corvane::sk::SkCanvas* canvas, const char* text, const KVXFont& font, int verticalMode,
                     corvane::sk::SkRect rect);

/** Draws a short symbol text of font id 3 without shaping, centred on its width and cap height in
    `rect` (menu ticks, sub-menu arrows, menu icons). */
void drawSymbol (corvane::sk::SkCanvas* canvas, const char* text, uint32 colour, corvane::sk::SkRect rect, float size);

/** Where `collectGlyphPath` appends glyph outlines: the output path, an offset for every glyph and
    the position of the next glyph (advanced by one for every glyph, with or without an outline). */
struct KVXGlyphPathContext
{
    corvane::sk::SkPath* path = nullptr;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    const corvane::sk::SkPoint* position = nullptr;
};

/** The callback for SkFont::getPaths that collects the outlines of positioned glyphs (a shaped
    run) into one path: each glyph's outline, through its matrix moved by its position plus the
    offset, is appended to the context's path. `context` is a KVXGlyphPathContext. */
void collectGlyphPath (const corvane::sk::SkPath* glyphPath, const corvane::sk::SkMatrix& glyphMatrix, void* context);

/** The horizontal pixel scale a component is drawn at: the width of its bounds in its peer's
    space times the scale of the display showing it, rounded up to whole pixels, divided by its own
    width. 0 without a component, peer or display. Message thread. */
float displayScaleForComponent (Component* component);

/** The glyph of the numbers-and-symbols font (font ids 3 to 5) that stands for a unit text in a
    style (1 and 2 have their own glyphs for "dB/Oct", "kHz", "Hz", "dB", "%", "s" and "ms");
    "BPM", "x", "#" and "b" have one glyph for every style. Any other text, compared exactly, is
    returned unchanged. */
String unitGlyph (const String& unit, int style);

/** The text in curly double quotes (U+201C, U+201D). */
String quoted (const String& text);
} // namespace juce
