#pragma once

#include <juce_core/juce_core.h>

namespace juce
{
/** Finds the files that the maker's products share and install outside the plug-in (the text fonts
    and the language file), which the product tables name by their macOS places below
    "/Library/Application Support/Quintrel/".

    On Linux the same names are sought first in the user's data folder, `$XDG_DATA_HOME/Quintrel/`
    (`~/.local/share/Quintrel/` when the variable is unset, empty or not an absolute path, as the
    XDG base directory rules say), then in the plug-in's bundle, in the folder that holds the factory
    presets, where the build puts them. Any thread; reads the environment and the file system.
*/
class KVXInstalledFiles
{
public:
    /** The macOS folder the product tables name; the rest of a path is its name here. */
    static constexpr const char* macFolder = "/Library/Application Support/Quintrel/";

    /** The folders searched, in order. */
    struct Places
    {
        /** The user's data folder for the maker, `<data home>/Quintrel`. */
        File userFolder;

        /** The plug-in's resource folders: every folder that may hold the factory presets beside the
            binary (the bundle's Contents/Resources, the folder of an LV2 binary or a program). */
        Array<File> bundleFolders;

        /** The places of this process: its environment and its binary. */
        static Places ofThisProcess();
    };

    /** The existing file for a path the product tables give (e.g. "/Library/Application Support/
        Quintrel/v3.15.0/0007_i18n.gz"), searched in `places`; File() when none exists, or when the
        path is empty or not below macFolder.
    */
    static File find (const String& tablePath, const Places& places);

    /** find in the places of this process. */
    static File find (const String& tablePath) { return find (tablePath, Places::ofThisProcess()); }
};
} // namespace juce
