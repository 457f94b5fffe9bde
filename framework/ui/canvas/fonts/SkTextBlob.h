#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): text blobs (positioned glyph runs).

#include "framework/ui/canvas/fonts/SkFont.h"

#include <string>
#include <vector>

namespace corvane::sk
{
/** Immutable runs of glyphs, each with its font, a position per glyph and optionally the UTF-8
    text and clusters the glyphs came from. Made by SkTextBlobBuilder, shared by reference count,
    drawn by SkCanvas::drawTextBlob from any thread. */
class SkTextBlob final : public SkRefCnt
{
public:
    struct Run
    {
        SkFont font;
        std::vector<SkGlyphID> glyphs;
        std::vector<SkPoint> positions; ///< glyph origins relative to the blob's origin
        std::string utf8;
        std::vector<uint32_t> clusters; ///< per glyph, a byte offset into utf8
    };

    /** A conservative box around every glyph's outline, relative to the blob's origin. */
    const SkRect& bounds() const { return fBounds; }
    SkTypefaceID uniqueID() const { return id; }

    // For the drawing and the tests of this adapter (not Skia's API).
    const std::vector<Run>& runs() const { return fRuns; }

private:
    friend class SkTextBlobBuilder;
    SkTextBlob() = default;

    std::vector<Run> fRuns;
    SkRect fBounds;
    uint32_t id = 0;
};

/** Collects runs for one text blob. The buffers a run hands out stay valid until the next
    allocRun call or make(). One thread at a time. */
class SkTextBlobBuilder
{
public:
    /** Where a caller writes a run's glyphs, positions (two floats per glyph), UTF-8 text and
        clusters; null for parts the run does not have. */
    struct RunBuffer
    {
        SkGlyphID* glyphs = nullptr;
        SkScalar* pos = nullptr;
        char* utf8text = nullptr;
        uint32_t* clusters = nullptr;

        SkPoint* points() const { return reinterpret_cast<SkPoint*> (pos); }
    };

    SkTextBlobBuilder() = default;
    SkTextBlobBuilder (const SkTextBlobBuilder&) = delete;
    SkTextBlobBuilder& operator= (const SkTextBlobBuilder&) = delete;

    /** A run of `count` glyphs with a position each and `textByteCount` bytes of UTF-8 text with
        one cluster per glyph. Negative counts count as 0. */
    const RunBuffer& allocRunTextPos (const SkFont& font, int count, int textByteCount, const SkRect* bounds = nullptr);
    /** A run of `count` glyphs with a position each, without text. */
    const RunBuffer& allocRunPos (const SkFont& font, int count, const SkRect* bounds = nullptr)
    {
        return allocRunTextPos (font, count, 0, bounds);
    }

    /** The blob of the runs so far (null when there are none, or only empty ones); the builder is
        empty again afterwards. */
    sk_sp<SkTextBlob> make();

private:
    std::vector<SkTextBlob::Run> runs;
    RunBuffer buffer;
};
} // namespace corvane::sk
