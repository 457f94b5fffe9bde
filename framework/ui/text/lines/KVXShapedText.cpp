/*
 * Shapes one line of UTF-8 text into a Skia text blob and places and draws it, alongside helpers
 * for one-off text, symbols, glyph outlines, display scale and unit glyphs. `shape` builds the
 * BiDi, language, script and font run iterators, then a run handler copies each run's glyphs,
 * positions, text and clusters into a blob while summing the advance and keeping the largest cap
 * height. `bounds` records that advance and cap height from the shaping origin. `draw` moves
 * `bounds` into a box by alignment and draws the blob at its left edge and baseline.
 */
#include "framework/ui/text/lines/KVXShapedText.h"

#include "framework/ui/canvas/paint/SkPaint.h"
#include "framework/ui/canvas/fonts/SkShaper.h"
#include "framework/ui/text/fonts/KVXFallbackFontMgr.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <iostream>

namespace juce
{
namespace sk = corvane::sk;

namespace
{
/** Collects the shaper's runs into a text blob, with each run's UTF-8 text and clusters relative
    to it, and measures the line's advance and largest cap height. One shaping call. */
class KVXSkTextBlobBuilderRunHandler final : public sk::SkShaper::RunHandler
{
public:
    explicit KVXSkTextBlobBuilderRunHandler (const char* utf8Text) : utf8 (utf8Text) {}

    // The pen and cap height start again at zero, so the glyph positions in the blob are relative
    // to the pen, not to the shaping origin.
    void beginLine() override
    {
        pen = {};
        capHeight = 0.0f;
    }

    // The line's cap height is the largest among the fonts of all its runs, so mixed fonts are
    // centred on the tallest capitals.
    void runInfo (const RunInfo& info) override
    {
        sk::SkFontMetrics metrics;
        info.fFont.getMetrics (&metrics);
        capHeight = std::max (capHeight, metrics.fCapHeight);
    }

    void commitRunInfo() override {}

    // Counts arrive as size_t and are clamped to INT_MAX for the blob builder's int sizes. The
    // run's text is copied so the blob keeps its own UTF-8. The returned point is the pen, which
    // offsets every glyph position of the run by the advance so far.
    Buffer runBuffer (const RunInfo& info) override
    {
        const auto glyphs = static_cast<int> (std::min<size_t> (info.glyphCount, INT_MAX));
        const auto bytes = static_cast<int> (std::min<size_t> (info.utf8Range.size(), INT_MAX));
        const auto& run = builder.allocRunTextPos (info.fFont, glyphs, bytes);

        if (run.utf8text != nullptr && utf8 != nullptr)
            std::memcpy (run.utf8text, utf8 + info.utf8Range.begin(), static_cast<size_t> (bytes));

        clusters = run.clusters;
        clusterStart = static_cast<int> (info.utf8Range.begin());
        glyphCount = glyphs;
        return {run.glyphs, run.points(), nullptr, run.clusters, pen};
    }

    // The shaper's clusters are byte offsets into the whole text, but the blob's clusters must be
    // relative to the run's own copied text. For example, a run starting at byte 5 turns cluster 7
    // into 2.
    void commitRunBuffer (const RunInfo& info) override
    {
        if (clusters != nullptr)
            for (int i = 0; i < glyphCount; ++i)
                clusters[i] -= static_cast<uint32_t> (clusterStart);

        // The next run is positioned after this one by the run's advance.
        pen += info.fAdvance;
    }

    void commitLine() override {}

    sk::SkPoint pen;
    float capHeight = 0.0f;
    sk::SkTextBlobBuilder builder;

private:
    const char* utf8 = nullptr;
    uint32_t* clusters = nullptr;
    int clusterStart = 0;
    int glyphCount = 0;
};

// Packs a four-character literal such as "kern" into a Skia tag.
constexpr sk::SkFourByteTag tag (const char (&t)[5]) { return sk::SkSetFourByteTag (t[0], t[1], t[2], t[3]); }

sk::SkPaint textPaint (uint32 colour)
{
    sk::SkPaint paint;
    paint.setAntiAlias (true);
    paint.setColor (colour);
    return paint;
}
} // namespace

KVXShapedText::KVXShapedText() : font (0, 0xFF111111, 1, 0xFF111111, 0, 24) {}

void KVXShapedText::shape (const std::string& utf8Text, const KVXFont& fontToUse, sk::SkPoint origin)
{
    text = utf8Text;
    font = fontToUse;
    shapingFont = font.font;

    // Skia's shaper caches are purged before every shaping call.
    sk::SkShaper::PurgeCaches();

    const char* utf8 = text.c_str();
    const size_t bytes = std::strlen (utf8);
    KVXSkTextBlobBuilderRunHandler handler (utf8);
    const auto shaper = sk::SkShaper::Make();

    auto bidi = sk::SkShaper::MakeBiDiRunIterator (utf8, bytes, 254);
    if (bidi == nullptr)
        std::cout << "no bidi" << std::endl;

    auto language = sk::SkShaper::MakeStdLanguageRunIterator (utf8, bytes);
    if (language == nullptr)
        std::cout << "no lang" << std::endl;

    auto script = sk::SkShaper::MakeScriptRunIterator (utf8, bytes, tag ("Zyyy"));
    if (script == nullptr)
        std::cout << "no script" << std::endl;

    // The system's manager behind the plug-in's own fallback fonts, so the language menu's native
    // names find their glyphs before fontconfig (and without any CJK or Arabic font installed).
    auto fonts = sk::SkShaper::MakeFontMgrRunIterator (utf8, bytes, shapingFont, KVXFallbackFontMgr::shared(), "Times",
                                                       sk::SkFontStyle (sk::SkFontStyle::kBold_Weight,
                                                                        sk::SkFontStyle::kNormal_Width,
                                                                        sk::SkFontStyle::kUpright_Slant),
                                                       language.get());
    if (fonts == nullptr)
        std::cout << "no font" << std::endl;

    // An unshaped or empty text keeps no blob and zero-size bounds at the origin, so `draw` paints
    // nothing but still places correctly.
    blob = nullptr;
    bounds = sk::SkRect::MakeLTRB (origin.fX, origin.fY, origin.fX, origin.fY);

    // Without every iterator there is nothing to shape with: the text stays unshaped and empty.
    if (bidi == nullptr || language == nullptr || script == nullptr || fonts == nullptr || bytes == 0)
        return;

    // Id 5 is the narrow-digit cut of the numbers font; the ranges are fixed, not the text's length.
    std::vector<sk::SkShaper::Feature> features;
    if (font.fontId == 5)
        features = {{tag ("ss01"), 1, 0, 100}};
    else
        features = {{tag ("tnum"), 1, 0, 100}, {tag ("kern"), 1, 0, 1000}};

    shaper->shape (utf8, bytes, *fonts, *bidi, *script, *language, features.data(), features.size(), 5000, &handler);
    blob = handler.builder.make();
    // The left edge is the origin x and the right edge adds the summed advance. The top sits one
    // cap height above the baseline. For example, at origin (0, 0) with advance 40 and cap height
    // 12, the bounds are (0, −12, 40, 0).
    bounds = sk::SkRect::MakeLTRB (origin.fX, origin.fY - handler.capHeight, origin.fX + handler.pen.fX, origin.fY);
}

sk::SkRect KVXShapedText::draw (sk::SkCanvas* canvas, sk::SkPoint origin, sk::SkRect box) const
{
    float x = origin.fX;
    float y = origin.fY;

    // Only a box with positive width and height moves the text; an empty box leaves it at
    // `origin`.
    if (box.fRight > box.fLeft && box.fBottom > box.fTop)
    {
        // Subtracting the bounds' left edge here cancels the adding of it when drawing, so a box
        // placement ignores the shaping origin. For example, with box left 10 and width 100,
        // bounds left 0 and width 40, centring gives x = 10 + 30 = 40.
        if (font.alignment == 1)
            x += box.fLeft + (box.width() - bounds.width()) / 2 - bounds.fLeft;
        else if (font.alignment == 2)
            x += box.fRight - bounds.fRight;
        else
            x += box.fLeft - bounds.fLeft;

        // The cap-height band is centred on the box's middle. For example, with box top 0 and
        // height 40, and bounds top −12 and height 12, y = 20 + 12 − 6 = 26. That puts the
        // baseline at 26 and the capitals between 14 and 26.
        y += box.fTop + box.height() / 2 - bounds.fTop - bounds.height() / 2;
    }

    if (canvas != nullptr && blob != nullptr)
    {
        // The stroke is drawn first, so the fill covers the inner half of the outline.
        if (font.outlineWidth > 0)
        {
            auto outline = textPaint (font.outlineColour);
            outline.setStyle (sk::SkPaint::kStroke_Style);
            outline.setStrokeWidth (static_cast<float> (font.outlineWidth));
            canvas->drawTextBlob (blob, x + bounds.fLeft, y + bounds.fBottom, outline);
        }

        canvas->drawTextBlob (blob, x + bounds.fLeft, y + bounds.fBottom, textPaint (font.textColour));
    }

    // The returned bounds are where the text was placed, even when nothing was drawn.
    return bounds.makeOffset (x, y);
}

void drawTextInRect (sk::SkCanvas* canvas, const char* text, const KVXFont& font, int verticalMode, sk::SkRect rect)
{
    KVXShapedText shaped;
    shaped.shape (text != nullptr ? text : "", font, {});
    const auto& b = shaped.bounds;

    // The text is shaped at the origin, so `b` runs from 0 to the advance and from −cap height to
    // 0. x then defaults to the rectangle's left edge (alignment 0 or any other value).
    float x = rect.fLeft - b.fLeft;
    if (font.alignment == 2)
        x = rect.fRight - b.fRight;
    else if (font.alignment == 1)
        x = rect.fLeft + rect.width() / 2 - b.fLeft - b.width() / 2;

    // Mode 2 puts the baseline, `b`'s bottom (0), on the rectangle's bottom. Every other mode
    // centres the cap band as `draw` does.
    const float y =
        verticalMode == 2 ? rect.fBottom - b.fBottom : rect.fTop + rect.height() / 2 - b.fTop - b.height() / 2;

    shaped.draw (canvas, {x, y});
}

void drawSymbol (sk::SkCanvas* canvas, const char* text, uint32 colour, sk::SkRect rect, float size)
{
    if (canvas == nullptr || text == nullptr)
        return;

    const KVXFont font (3, colour, 1, 0xFF111111, 0, size);
    const auto bytes = std::strlen (text);
    // The text is measured and drawn without shaping, so only the font's own glyphs are used.
    const float width = font.font.measureText (text, bytes, sk::SkTextEncoding::kUTF8);
    sk::SkFontMetrics metrics;
    font.font.getMetrics (&metrics);

    const float x = rect.fLeft + rect.width() / 2 - width / 2;
    // The baseline goes half a cap height below the middle. For example, with rect top 0, height
    // 20 and cap 10, the baseline is at 15 and the capitals span 5 to 15.
    const float y = rect.fTop + rect.height() / 2 + metrics.fCapHeight / 2;
    canvas->drawSimpleText (text, bytes, sk::SkTextEncoding::kUTF8, x, y, font.font, textPaint (colour));
}

void collectGlyphPath (const sk::SkPath* glyphPath, const sk::SkMatrix& glyphMatrix, void* context)
{
    auto& c = *static_cast<KVXGlyphPathContext*> (context);

    if (glyphPath != nullptr && c.path != nullptr && c.position != nullptr)
    {
        sk::SkPath placed;
        // Each glyph's matrix is followed by a translation to its shaped position plus the shared
        // offset.
        glyphPath->transform (
            sk::SkMatrix (glyphMatrix).postTranslate (c.position->fX + c.xOffset, c.position->fY + c.yOffset), &placed);

        // Appended contour by contour, as SkPath::addPath does.
        sk::SkPath::RawIter iter (placed);
        sk::SkPoint pts[4];

        // Apart from a move, pts[0] holds the previous point, so only the new points are passed
        // on.
        for (auto verb = iter.next (pts); verb != sk::SkPath::kDone_Verb; verb = iter.next (pts))
        {
            switch (verb)
            {
                case sk::SkPath::kMove_Verb:
                    c.path->moveTo (pts[0]);
                    break;
                case sk::SkPath::kLine_Verb:
                    c.path->lineTo (pts[1]);
                    break;
                case sk::SkPath::kQuad_Verb:
                    c.path->quadTo (pts[1], pts[2]);
                    break;
                case sk::SkPath::kConic_Verb:
                    c.path->conicTo (pts[1], pts[2], iter.conicWeight());
                    break;
                case sk::SkPath::kCubic_Verb:
                    c.path->cubicTo (pts[1], pts[2], pts[3]);
                    break;
                case sk::SkPath::kClose_Verb:
                    c.path->close();
                    break;
                case sk::SkPath::kDone_Verb:
                    break;
            }
        }
    }

    // The position moves on even for a glyph without an outline (such as a space), so the
    // positions stay in step with the glyph order.
    if (c.position != nullptr)
        ++c.position;
}

float displayScaleForComponent (Component* component)
{
    // A zero width would divide by zero below.
    if (component == nullptr || component->getWidth() <= 0)
        return 0.0f;

    auto* peer = component->getPeer();

    if (peer == nullptr)
        return 0.0f;

    const auto* display = Desktop::getInstance().getDisplays().getDisplayForRect (component->getScreenBounds());

    if (display == nullptr)
        return 0.0f;

    const auto inPeer = peer->getComponent().getLocalArea (component, component->getLocalBounds().toFloat());
    // For example, with a width of 100 both locally and in the peer and a display scale of 1.5,
    // the result is ceil(150) / 100 = 1.5. If a transform halves the component in its peer, this
    // gives 50 × 1.5 → 75 / 100 = 0.75.
    const auto pixels = std::ceil (static_cast<double> (inPeer.getWidth()) * display->scale);
    return static_cast<float> (pixels / component->getWidth());
}

String unitGlyph (const String& unit, int style)
{
    struct UnitGlyphs
    {
        const char* unit;
        juce_wchar style1, style2, other;
    };

    static constexpr UnitGlyphs table[] = {
        {"dB/Oct", 0xEB00, 0xEC00, 0xE800}, {"kHz", 0xEB01, 0xEC01, 0xE801}, {"Hz", 0xEB02, 0xEC02, 0xE802},
        {"dB", 0xEB03, 0xEC03, 0xE803},     {"%", 0xEB04, 0xEC04, 0xE804},   {"s", 0xEB05, 0xEC05, 0xE805},
        {"ms", 0xEB06, 0xEC06, 0xE806},     {"BPM", 0xE808, 0xE808, 0xE808}, {"x", 0xE809, 0xE809, 0xE809},
        {"#", 0x266F, 0x266F, 0x266F},      {"b", 0x266D, 0x266D, 0x266D},
    };

    // The comparison is exact, so "dB" cannot match "dB/Oct". Any style other than 1 or 2 takes
    // the last column.
    for (const auto& entry : table)
        if (unit == entry.unit)
            return String::charToString (style == 1 ? entry.style1 : style == 2 ? entry.style2 : entry.other);

    return unit;
}

String quoted (const String& text) { return String::charToString (0x201C) + text + String::charToString (0x201D); }
} // namespace juce
