#pragma once

// Points the installed-file resolver at a temporary data home before any test runs, with or
// without the two installed text fonts, so the process-wide typeface cache of KVXFont is made from
// a known place. Include in one test source per program and call from a static initialiser.

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace corvane_ui_test
{
/** A fresh `$XDG_DATA_HOME` holding `Quintrel/.assets/.textv.1` and `.text2v.1` (copies of the
    fonts under resources/fonts) when `withFonts`, and the native-name fallback fonts under their
    own names when `withFallbackFonts`; else nothing. Removed when the process ends. */
inline bool useDataHomeForFonts (bool withFonts, bool withFallbackFonts = false)
{
    struct Folder
    {
        juce::File file = juce::File::createTempFile ("xdg-data-home");
        ~Folder() { file.deleteRecursively(); }
    };
    static Folder folder;
    const auto home = folder.file;
    home.createDirectory();
    setenv ("XDG_DATA_HOME", home.getFullPathName().toRawUTF8(), 1);

    if (withFonts)
    {
        const auto assets = home.getChildFile ("Quintrel/.assets");
        assets.createDirectory();
        const auto sources = juce::File::getCurrentWorkingDirectory().getChildFile ("resources/fonts");
        sources.getChildFile ("RobotoFlex-latin-standard.ttf").copyFileTo (assets.getChildFile (".textv.1"));
        sources.getChildFile ("Inter.var.ttf").copyFileTo (assets.getChildFile (".text2v.1"));
    }

    if (withFallbackFonts)
    {
        const auto assets = home.getChildFile ("Quintrel/.assets");
        assets.createDirectory();
        const auto sources = juce::File::getCurrentWorkingDirectory().getChildFile ("resources/fonts");
        for (const char* name : {"NativeNamesCJK.otf", "NativeNamesArabic.ttf"})
            sources.getChildFile (name).copyFileTo (assets.getChildFile (name));
    }
    return true;
}
} // namespace corvane_ui_test
