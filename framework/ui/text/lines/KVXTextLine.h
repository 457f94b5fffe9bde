#pragma once

#include "framework/ui/canvas/geometry/SkMatrix.h"
#include "framework/ui/text/lines/KVXShapedText.h"

#include <atomic>
#include <vector>

namespace juce
{
/** A value text drawn as one line of shaped runs in different fonts (a number, a narrow space, a
    unit glyph, a caret), placed as a whole in a box.

    Built run by run on the message thread and then published; once a painter holds it only the
    drawing thread touches it, and only `alpha` changes. Not copyable (the ready flag is atomic).
*/
struct KVXTextLine
{
    /** Drawn only when set. */
    std::atomic<bool> ready{false};

    /** Opacity of the whole line, written by the painter on the drawing thread. */
    float alpha = 1.0f;

    /** The runs in drawing order, each shaped at its own horizontal position. */
    std::vector<KVXShapedText> runs;

    /** The sum of the runs' widths: where the next run starts. */
    float totalWidth = 0.0f;

    /** Placement in the box: 1 left, 2 right, any other value centred (unlike `KVXFont`). */
    int alignment = 0;
};

/** The two lines a control painter or a text button draws (line 0 and line 1); a new record is made
    for every rebuild and never changed after it is published, except the alphas. */
struct KVXTextData
{
    KVXTextLine lines[2];
};

/** Shapes `text` in `font` as the next run of `line`, starting at its total width; returns the new
    total width. Message thread. */
float appendTextRun (KVXTextLine& line, const std::string& text, const KVXFont& font);

/** The placement of a line in `box` at `scale`: the union of its run bounds (L, T, W, H) goes to
    x = box right − (L + W)·s for alignment 2, box left − L·s for alignment 1, the box's centre
    minus (L + W/2)·s otherwise, and is centred vertically. An empty line has zero bounds. */
corvane::sk::SkMatrix textLineTransform (const KVXTextLine& line, corvane::sk::SkRect box, float scale);

/** Draws a ready line placed in `box` at `scale`, through one layer of its alpha when that is not
    1; nothing when it is not ready. Drawing thread. */
void drawTextLine (const KVXTextLine& line, corvane::sk::SkCanvas* canvas, corvane::sk::SkRect box, float scale);

/** The union of the line's run bounds placed in `box` at scale 1; an empty rectangle at the
    placement's origin for a line without runs. Any thread that owns the line. */
corvane::sk::SkRect textLineBounds (const KVXTextLine& line, corvane::sk::SkRect box);
} // namespace juce
