/*
 * Builds text blobs from runs that callers fill in place. allocRunTextPos appends a run, sizes its
 * vectors and points the one reused RunBuffer at them. make() drops runs without glyphs, gives the
 * blob a process-wide id and a conservative bounds box, and moves the runs into it, leaving the
 * builder empty.
 */
#include "framework/ui/canvas/fonts/SkTextBlob.h"

#include <algorithm>
#include <atomic>

namespace corvane::sk
{
namespace
{
// Starts at 1 and is shared by all builders, so each blob gets a distinct id from any thread.
std::atomic<uint32_t> nextBlobId{1};
} // namespace

const SkTextBlobBuilder::RunBuffer& SkTextBlobBuilder::allocRunTextPos (const SkFont& font, int count,
                                                                        int textByteCount, const SkRect*)
{
    SkTextBlob::Run& run = runs.emplace_back();
    run.font = font;
    const auto glyphs = static_cast<size_t> (std::max (count, 0));
    const auto bytes = static_cast<size_t> (std::max (textByteCount, 0));
    run.glyphs.resize (glyphs);
    run.positions.resize (glyphs);
    run.utf8.resize (bytes);
    // Clusters exist only for runs with text: allocRunPos passes 0 bytes and gets a null clusters
    // pointer.
    if (bytes > 0)
        run.clusters.resize (glyphs);
    buffer.glyphs = run.glyphs.data();
    // The positions vector is handed out as a flat float array, x then y per glyph, through the
    // first point's fX.
    buffer.pos = glyphs > 0 ? &run.positions.front().fX : nullptr;
    buffer.utf8text = bytes > 0 ? run.utf8.data() : nullptr;
    buffer.clusters = bytes > 0 ? run.clusters.data() : nullptr;
    return buffer;
}

sk_sp<SkTextBlob> SkTextBlobBuilder::make()
{
    // A run allocated with a count of 0 or less has nothing to draw, so it is removed before
    // deciding whether the blob is null.
    std::erase_if (runs, [] (const SkTextBlob::Run& r) { return r.glyphs.empty(); });
    buffer = {};
    if (runs.empty())
        return nullptr;
    sk_sp<SkTextBlob> blob (new SkTextBlob());
    // fetch_add returns the old value, so the first blob gets 1.
    blob->id = nextBlobId.fetch_add (1);
    bool any = false;
    SkRect united;
    for (const auto& run : runs)
    {
        // Each glyph's box from the font's bounding box: cheap, and never too small.
        SkFontMetrics m;
        run.font.getMetrics (&m);
        for (SkPoint p : run.positions)
        {
            // For example, a glyph at (10, 20) in a font with fXMin -1, fXMax 12, fTop -15 and
            // fBottom 4 gets the box (9, 5) to (22, 24).
            const SkRect b = SkRect::MakeLTRB (p.fX + m.fXMin, p.fY + m.fTop, p.fX + m.fXMax, p.fY + m.fBottom);
            united = any ? SkRect::MakeLTRB (std::min (united.fLeft, b.fLeft), std::min (united.fTop, b.fTop),
                                             std::max (united.fRight, b.fRight), std::max (united.fBottom, b.fBottom))
                         : b;
            any = true;
        }
    }
    blob->fBounds = united;
    blob->fRuns = std::move (runs);
    // A moved-from vector has an unspecified state; clearing it guarantees the next make() starts
    // empty.
    runs.clear();
    return blob;
}
} // namespace corvane::sk
