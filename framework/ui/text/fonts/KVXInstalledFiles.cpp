#include "framework/ui/text/fonts/KVXInstalledFiles.h"

namespace juce
{
KVXInstalledFiles::Places KVXInstalledFiles::Places::ofThisProcess()
{
    // A relative data home is invalid by the XDG rules and is ignored like an unset one.
    const auto dataHome = SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    const auto dataFolder = File::isAbsolutePath (dataHome)
                                ? File (dataHome)
                                : File::getSpecialLocation (File::userHomeDirectory).getChildFile (".local/share");

    // The same folders the preset controller finds the factory presets in: inside a bundle folder,
    // Contents/Resources of a VST3 bundle above its Contents/<architecture>/ binary, and the folder
    // of an LV2 binary, the standalone program or a test.
    const auto binary = File::getSpecialLocation (File::currentApplicationFile);

    Places places;
    places.userFolder = dataFolder.getChildFile ("Quintrel");
    places.bundleFolders.add (binary.getChildFile ("Contents/Resources"));
    places.bundleFolders.add (binary.getParentDirectory().getParentDirectory().getChildFile ("Resources"));
    places.bundleFolders.add (binary.getParentDirectory());
    return places;
}

File KVXInstalledFiles::find (const String& tablePath, const Places& places)
{
    if (!tablePath.startsWith (macFolder))
        return {};

    const auto name = tablePath.substring (String (macFolder).length());

    if (name.isEmpty())
        return {};

    if (places.userFolder != File())
        if (const auto candidate = places.userFolder.getChildFile (name); candidate.existsAsFile())
            return candidate;

    for (const auto& folder : places.bundleFolders)
        if (const auto candidate = folder.getChildFile (name); folder != File() && candidate.existsAsFile())
            return candidate;

    return {};
}
} // namespace juce
