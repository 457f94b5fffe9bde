/*
 * Builds one text line from runs shaped side by side, then places the whole line in a box.
 * `appendTextRun` shapes each run at the running total width. The placement transform centres the
 * union of the runs' bounds vertically and aligns it horizontally, scaled about the line's own
 * coordinates. Drawing and bounds both use that transform.
 */
#include "framework/ui/text/lines/KVXTextLine.h"

#include <cmath>

namespace juce
{
namespace sk = corvane::sk;

namespace
{
sk::SkRect unionOfRuns (const KVXTextLine& line)
{
    if (line.runs.empty())
        return {};

    // Starting from the first run rather than an empty rectangle keeps the point (0, 0) out of the
    // union.
    auto bounds = line.runs.front().bounds;

    // Rectangle union by edges: a run of zero height (an empty text) still widens the line.
    for (const auto& run : line.runs)
        bounds = sk::SkRect::MakeLTRB (
            std::min (bounds.fLeft, run.bounds.fLeft), std::min (bounds.fTop, run.bounds.fTop),
            std::max (bounds.fRight, run.bounds.fRight), std::max (bounds.fBottom, run.bounds.fBottom));

    return bounds;
}
} // namespace

float appendTextRun (KVXTextLine& line, const std::string& text, const KVXFont& font)
{
    auto& run = line.runs.emplace_back();
    // For example, a first run of width 14 starts at 0, and a second of width 3 then starts at 14,
    // leaving a total of 17. `draw` with no box puts each run at its own bounds' left edge.
    run.shape (text, font, {line.totalWidth, 0.0f});
    line.totalWidth += run.bounds.fRight - run.bounds.fLeft;
    return line.totalWidth;
}

sk::SkMatrix textLineTransform (const KVXTextLine& line, sk::SkRect box, float scale)
{
    const auto b = unionOfRuns (line);
    // The centred value is the default; alignments 1 and 2 replace it.
    float x = box.fLeft + box.width() / 2 - (b.fLeft + b.width() / 2) * scale;

    if (line.alignment == 2)
        x = box.fLeft + box.width() - (b.fLeft + b.width()) * scale;
    else if (line.alignment == 1)
        x = box.fLeft - b.fLeft * scale;

    const float y = box.fTop + box.height() / 2 - (b.fTop + b.height() / 2) * scale;
    // The runs are scaled about their own origin before the translation, which is why the bounds
    // terms are multiplied by the scale.
    return sk::SkMatrix::Translate (x, y).preScale (scale, scale);
}

void drawTextLine (const KVXTextLine& line, sk::SkCanvas* canvas, sk::SkRect box, float scale)
{
    // The ready flag is loaded with acquire ordering, so the runs written before a release store
    // of the flag are visible here.
    if (canvas == nullptr || !line.ready.load (std::memory_order_acquire))
        return;

    const int saveCount = canvas->save();
    canvas->concat (textLineTransform (line, box, scale));

    // The layer's alpha is an 8-bit value. For example, 0.5 gives lround(127.5) = 128.
    if (line.alpha != 1.0f)
        canvas->saveLayerAlpha (nullptr,
                                static_cast<unsigned> (std::lround (std::clamp (line.alpha, 0.0f, 1.0f) * 255.0f)));

    for (const auto& run : line.runs)
        run.draw (canvas, {});

    // Restoring to the saved count also pops the alpha layer.
    canvas->restoreToCount (saveCount);
}

sk::SkRect textLineBounds (const KVXTextLine& line, sk::SkRect box)
{
    const auto m = textLineTransform (line, box, 1.0f);

    if (line.runs.empty())
        return sk::SkRect::MakeXYWH (m.getTranslateX(), m.getTranslateY(), 0, 0);

    return unionOfRuns (line).makeOffset (m.getTranslateX(), m.getTranslateY());
}
} // namespace juce
