// The preset browser's list over 1,000 presets (800 user presets in four sections, 200 factory
// presets in one, every section open, every third preset with a note long enough to wrap), at the
// browser's width of 430 points:
// - building and laying out the whole list, as every reload does; goal 100 ms or less;
// - the relayout that follows a selection change (rows re-laid out, the selection scrolled into
//   view); goal 2 ms or less.
// The preset files live in a private temporary folder; the text fonts come from the source tree.

#include "framework/editor/presets/KVXPresetView.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>

namespace
{
// The installed text fonts from the source tree, before the first typeface is made.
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

        const juce::File home = juce::File::createTempFile ("preset-list-bench-data");
    };

    static const SourceFonts fonts;
}

juce::var presetFile (const juce::String& prefix, int sections, int presetsPerSection)
{
    juce::Array<juce::var> sectionList;

    for (int s = 0; s < sections; ++s)
    {
        juce::Array<juce::var> presets;

        for (int p = 0; p < presetsPerSection; ++p)
        {
            const auto id = prefix + juce::String (s) + "-" + juce::String (p);
            auto* preset = new juce::DynamicObject();
            preset->setProperty ("name", "Preset " + id);
            preset->setProperty ("uuid", id);

            if (p % 3 == 0)
                preset->setProperty ("note", "a longer note about where this preset works best, which wraps "
                                             "onto a second line at the browser's width");

            auto* values = new juce::DynamicObject();
            values->setProperty ("1", -6);
            preset->setProperty ("values", juce::var (values));
            presets.add (juce::var (preset));
        }

        auto* section = new juce::DynamicObject();
        section->setProperty ("section", prefix + " section " + juce::String (s));
        section->setProperty ("presets", presets);
        sectionList.add (juce::var (section));
    }

    auto* product = new juce::DynamicObject();
    product->setProperty ("sections", sectionList);
    auto* root = new juce::DynamicObject();
    root->setProperty ("RW5M", juce::var (product));
    return juce::var (root);
}

// A controller over the 1,000 presets with every section open, and a browser of 430 × 336.
struct Browser
{
    Browser()
    {
        folder.createDirectory();
        const auto user = folder.getChildFile ("QntUserPresets.json");
        const auto factory = folder.getChildFile ("KVPresets.json");
        user.replaceWithText (juce::JSON::toString (presetFile ("user", 4, 200)));
        factory.replaceWithText (juce::JSON::toString (presetFile ("factory", 1, 200)));
        controller->buildPresetFileList ({{1, user.getFullPathName()}, {0, factory.getFullPathName()}});

        for (auto& section : controller->sections)
            section.expanded = true;

        view = std::make_unique<juce::KVXPresetView> (controller);
        view->setBounds (0, 0, 430, 336);
    }

    ~Browser()
    {
        view.reset();
        folder.deleteRecursively();
    }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("PresetListBench-" + juce::Uuid().toString());
    std::shared_ptr<juce::KVXPresetController> controller =
        std::make_shared<juce::KVXPresetController> (juce::KVXPresetController::Host{});
    std::unique_ptr<juce::KVXPresetView> view;
};

void PresetListBuildAndLayout (benchmark::State& state)
{
    useSourceFonts();
    const juce::ScopedJuceInitialiser_GUI gui;
    Browser browser;

    if (browser.controller->presets.size() != 1000)
    {
        state.SkipWithError ("the fixture files did not load");
        return;
    }

    for (auto _ : state)
    {
        browser.view->rebuildList (false);
        benchmark::DoNotOptimize (browser.view->getList()->getHeight());
    }
}

void PresetListRelayoutAfterSelection (benchmark::State& state)
{
    useSourceFonts();
    const juce::ScopedJuceInitialiser_GUI gui;
    Browser browser;

    if (browser.controller->presets.size() != 1000)
    {
        state.SkipWithError ("the fixture files did not load");
        return;
    }

    // Two presets far apart, so every change also scrolls the list.
    const uint32_t picks[] = {10, 990};
    size_t next = 0;

    for (auto _ : state)
    {
        browser.controller->applyPreset (picks[next], false, false);
        next ^= 1u;
        benchmark::DoNotOptimize (browser.view->getViewport().getViewArea().getY());
    }
}
} // namespace

BENCHMARK (PresetListBuildAndLayout)->Unit (benchmark::kMillisecond);
BENCHMARK (PresetListRelayoutAfterSelection)->Unit (benchmark::kMicrosecond);
