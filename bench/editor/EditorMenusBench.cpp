// Building the window's right-click menu on the background as a right click does, the
// Diagnostics sub-menu included (its collection writes and reads the preference store once) and
// the Preferences, language and MIDI Learn sub-menus. Goal: 20 ms or less on a local disk, so the
// menu opens without a visible delay. The store lives in a private configuration folder.

#include "framework/editor/diagnostics/KVXDiagnostics.h"
#include "framework/editor/menus/KVXEditorMenus.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
void BackgroundMenuWithDiagnostics (benchmark::State& state)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "EditorMenusBench-XXXXXX").string();

    if (::mkdtemp (pattern.data()) == nullptr)
    {
        state.SkipWithError ("no temporary folder");
        return;
    }

    const std::filesystem::path root (pattern);
    setenv ("XDG_CONFIG_HOME", root.c_str(), 1);

    {
        const juce::ScopedJuceInitialiser_GUI gui;
        const juce::KVXUserPrefs prefs;
        auto processing = std::make_shared<juce::KVXCPUUsage>();
        auto drawing = std::make_shared<juce::KVXCPUUsage>();

        juce::KVXDiagnostics::Sources sources;
        sources.format = "VST3";
        sources.hasConfiguration = true;
        sources.sampleRate = 48000.0;
        sources.blockSize = 512;
        sources.inputLayout = 1;
        sources.outputLayout = 1;
        sources.latency = 64;
        sources.factoryPresets = 24;

        const juce::KVXMidiMap::Map bindings{{{juce::KVXMidiMap::controller, 7}, 1u}};

        for (auto _ : state)
        {
            juce::KVXEditorMenus::Context context;
            context.clipboard = "https://example.invalid/corvane-lim/3.15.0";
            context.lastPresetName = "Default";
            context.languageMenu = [] { return juce::KVXEditorMenus::languageMenu (0); };
            context.preferencesMenu = [&prefs] { return juce::KVXEditorMenus::preferencesMenu (prefs, 1); };
            context.diagnosticsMenu = [&]
            {
                return juce::KVXDiagnostics::getPopupMenu (juce::KVXDiagnostics::collect (sources, true), processing,
                                                           drawing, [] {});
            };
            context.midiLearnMenu = [&bindings] { return juce::KVXEditorMenus::midiLearnMenu (bindings, false, {}); };

            auto menu = juce::KVXEditorMenus::contextMenu (context);
            benchmark::DoNotOptimize (menu.getNumItems());
        }
    }

    std::filesystem::remove_all (root);
}
} // namespace

BENCHMARK (BackgroundMenuWithDiagnostics)->Unit (benchmark::kMillisecond);
