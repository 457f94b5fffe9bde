// Building KVXUserPrefs as the editor does when it opens, over a complete and valid store (so
// nothing is written): eleven reads of two small preference files, no cache. Goal: 1 ms or less.
// The store lives in a private configuration folder, never the user's own.

#include "framework/editor/prefs/KVXUserPrefs.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
void UserPrefsFromCompleteStore (benchmark::State& state)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "UserPrefsBench-XXXXXX").string();

    if (::mkdtemp (pattern.data()) == nullptr)
    {
        state.SkipWithError ("no temporary folder");
        return;
    }

    const std::filesystem::path root (pattern);
    setenv ("XDG_CONFIG_HOME", root.c_str(), 1);

    // Written once by the class itself, so the files are complete and valid for every round.
    {
        const juce::KVXUserPrefs first;
    }

    for (auto _ : state)
    {
        const juce::KVXUserPrefs prefs;
        benchmark::DoNotOptimize (prefs.uiScale.value);
    }

    std::filesystem::remove_all (root);
}
} // namespace

BENCHMARK (UserPrefsFromCompleteStore)->Unit (benchmark::kMicrosecond);
