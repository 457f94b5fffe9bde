// Cost of a value text as the editor makes and draws it: "-12.5" shaped into a blob with the
// single-line text's iterators and features, the shaper's caches purged on every call as the text
// code does, then the blob drawn. Goals: shaping ≤ 20 µs, drawing ≤ 15 µs per text. The adapter's
// own calls are measured on Roboto Flex at the product's regular instance; KVXShapedText's on font
// id 4, the embedded numbers font, as the meters and readouts use it.
//
// Menu measuring through the look-and-feel's text cache: a hit ≤ 1 µs; a miss, laying out a
// 30-character text at width 300, ≤ 80 µs.

#include "framework/ui/canvas/fonts/SkShaper.h"
#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/canvas/surface/SkSurface.h"
#include "framework/ui/text/lines/KVXShapedText.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace corvane::sk;

namespace
{
constexpr SkFourByteTag kZyyy = SkSetFourByteTag ('Z', 'y', 'y', 'y');

SkFont valueFont()
{
    static const sk_sp<SkTypeface> typeface = []
    {
        const SkFontArguments::VariationPosition::Coordinate axes[] = {{SkSetFourByteTag ('w', 'g', 'h', 't'), 600},
                                                                       {SkSetFourByteTag ('w', 'd', 't', 'h'), 90}};
        SkFontArguments args;
        args.setVariationDesignPosition ({axes, 2});
        auto file = SkTypeface::MakeFromFile (CORVANE_FONTS_DIR "/RobotoFlex-latin-standard.ttf");
        return file != nullptr ? file->makeClone (args) : nullptr;
    }();
    SkFont font (typeface, 14);
    font.setEdging (SkFont::Edging::kSubpixelAntiAlias);
    font.setHinting (SkFontHinting::kNone);
    font.setSubpixel (true);
    return font;
}

// Collects the runs into a blob, as the editor's single-line handler does.
class BlobHandler final : public SkShaper::RunHandler
{
public:
    explicit BlobHandler (const char* text) : utf8 (text) {}
    sk_sp<SkTextBlob> make() { return builder.make(); }

    void beginLine() override { pen = {}; }
    void runInfo (const RunInfo&) override {}
    void commitRunInfo() override {}
    Buffer runBuffer (const RunInfo& info) override
    {
        const auto& run = builder.allocRunTextPos (info.fFont, int (info.glyphCount), int (info.utf8Range.size()));
        std::memcpy (run.utf8text, utf8 + info.utf8Range.begin(), info.utf8Range.size());
        return {run.glyphs, run.points(), nullptr, run.clusters, pen};
    }
    void commitRunBuffer (const RunInfo& info) override { pen += info.fAdvance; }
    void commitLine() override {}

private:
    SkTextBlobBuilder builder;
    const char* utf8;
    SkPoint pen;
};

sk_sp<SkTextBlob> shapeValue (const char* text, const SkFont& font)
{
    SkShaper::PurgeCaches();
    const size_t bytes = std::strlen (text);
    BlobHandler handler (text);
    auto bidi = SkShaper::MakeBiDiRunIterator (text, bytes, 254);
    auto language = SkShaper::MakeStdLanguageRunIterator (text, bytes);
    auto script = SkShaper::MakeScriptRunIterator (text, bytes, kZyyy);
    auto fonts = SkShaper::MakeFontMgrRunIterator (text, bytes, font, SkFontMgr::RefDefault(), "Times",
                                                   SkFontStyle::Bold(), language.get());
    const SkShaper::Feature features[] = {{SkSetFourByteTag ('t', 'n', 'u', 'm'), 1, 0, 100},
                                          {SkSetFourByteTag ('k', 'e', 'r', 'n'), 1, 0, 1000}};
    SkShaper::Make()->shape (text, bytes, *fonts, *bidi, *script, *language, features, 2, 5000, &handler);
    return handler.make();
}

void BM_ShapeValueWithPurge (benchmark::State& state)
{
    const SkFont font = valueFont();
    for (auto _ : state)
        benchmark::DoNotOptimize (shapeValue ("-12.5", font));
}

void BM_DrawValueBlob (benchmark::State& state)
{
    const sk_sp<SkTextBlob> blob = shapeValue ("-12.5", valueFont());
    const float scale = static_cast<float> (state.range (0));
    const int w = static_cast<int> (60 * scale), h = static_cast<int> (24 * scale);
    std::vector<uint32_t> pixels (static_cast<size_t> (w * h));
    auto surface = SkSurface::MakeRasterDirect (SkImageInfo::Make (w, h, kBGRA_8888_SkColorType, kPremul_SkAlphaType),
                                                pixels.data(), size_t (w) * 4);
    SkCanvas* canvas = surface->getCanvas();
    canvas->scale (scale, scale);
    SkPaint paint;
    paint.setColor (0xffe0e4ea);
    for (auto _ : state)
    {
        canvas->drawTextBlob (blob, 8, 18, paint);
        benchmark::ClobberMemory();
    }
}

void BM_ShapeValueInFontId4 (benchmark::State& state)
{
    const juce::KVXFont font (4, 0xffe0e4ea, 1, 0xff111111, 0, 14);
    juce::KVXShapedText text;
    for (auto _ : state)
    {
        text.shape ("-12.5", font);
        benchmark::DoNotOptimize (text.blob);
    }
}

void BM_DrawShapedValueInFontId4 (benchmark::State& state)
{
    juce::KVXShapedText text;
    text.shape ("-12.5", juce::KVXFont (4, 0xffe0e4ea, 1, 0xff111111, 0, 14));
    const float scale = static_cast<float> (state.range (0));
    const int w = static_cast<int> (60 * scale), h = static_cast<int> (24 * scale);
    std::vector<uint32_t> pixels (static_cast<size_t> (w * h));
    auto surface = SkSurface::MakeRasterDirect (SkImageInfo::Make (w, h, kBGRA_8888_SkColorType, kPremul_SkAlphaType),
                                                pixels.data(), size_t (w) * 4);
    SkCanvas* canvas = surface->getCanvas();
    canvas->scale (scale, scale);
    for (auto _ : state)
    {
        text.draw (canvas, {8, 18});
        benchmark::ClobberMemory();
    }
}
// The installed text fonts from the source tree, before the first typeface is made; the folder
// goes when the program ends.
void useSourceFonts()
{
    struct SourceFonts
    {
        SourceFonts()
        {
            const auto assets = home.getChildFile ("Quintrel/.assets");
            assets.createDirectory();
            juce::File (CORVANE_FONTS_DIR "/RobotoFlex-latin-standard.ttf")
                .copyFileTo (assets.getChildFile (".textv.1"));
            juce::File (CORVANE_FONTS_DIR "/Inter.var.ttf").copyFileTo (assets.getChildFile (".text2v.1"));
            setenv ("XDG_DATA_HOME", home.getFullPathName().toRawUTF8(), 1);
        }

        ~SourceFonts() { home.deleteRecursively(); }

        const juce::File home = juce::File::createTempFile ("text-bench-data");
    };

    static const SourceFonts fonts;
}

void BM_MenuMeasureCacheHit (benchmark::State& state)
{
    useSourceFonts();
    juce::ScopedJuceInitialiser_GUI gui;
    juce::KVXLookAndFeel lookAndFeel;
    const juce::PopupMenu::Options options;
    const juce::String text ("Preferences");
    int width = 0, height = 0;
    lookAndFeel.getIdealPopupMenuItemSizeWithOptions (text, false, 24, width, height, options);
    for (auto _ : state)
    {
        lookAndFeel.getIdealPopupMenuItemSizeWithOptions (text, false, 24, width, height, options);
        benchmark::DoNotOptimize (width);
    }
}

// Twenty-one texts taking turns in a cache of twenty: every measure is a miss that evicts.
void BM_MenuMeasureCacheMiss (benchmark::State& state)
{
    useSourceFonts();
    juce::ScopedJuceInitialiser_GUI gui;
    juce::KVXLookAndFeel lookAndFeel;
    const juce::PopupMenu::Options options;
    std::vector<juce::String> texts;
    for (int i = 0; i < 21; ++i)
        texts.push_back (juce::String ("Copy the settings of slot ") + juce::String (1000 + i)); // 30 characters
    size_t next = 0;
    int width = 0, height = 0;
    for (auto _ : state)
    {
        lookAndFeel.getIdealPopupMenuItemSizeWithOptions (texts[next], false, 24, width, height, options);
        benchmark::DoNotOptimize (width);
        next = (next + 1) % texts.size();
    }
}
} // namespace

BENCHMARK (BM_MenuMeasureCacheHit)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MenuMeasureCacheMiss)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ShapeValueInFontId4)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_DrawShapedValueInFontId4)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ShapeValueWithPurge)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_DrawValueBlob)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
