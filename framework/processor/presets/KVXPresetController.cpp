/*
 * Keeps the list of preset files, reads them into sections and preset records, and applies a
 * chosen record to the processor's parameters. loadAllPresets rebuilds everything from the files,
 * restores section expansion, picks the favourite and selects the host's remembered preset or else
 * the favourite. applyPreset sets the unlocked stored values, clamped to each parameter's range,
 * and emits signals, bracketed for undo when asked. The modified flag compares the current values
 * with the selected record's after quantising both to real values. The host struct supplies the
 * processor and optional callbacks for the remembered preset and lock states.
 */
#include "framework/processor/presets/KVXPresetController.h"

#include "framework/processor/presets/KVXFactoryPresets.h"
#include "framework/processor/presets/KVXPresetFileReader.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <exception>

namespace juce
{
namespace
{
// The reader gets the main bus channel counts; no processor or no main bus gives 0.
int mainBusChannels (AudioProcessor* processor, bool isInput)
{
    if (processor == nullptr)
        return 0;

    const auto* bus = processor->getBus (isInput, 0);
    return bus != nullptr ? bus->getNumberOfChannels() : 0;
}

// Maps a normalised value to the real value it shows, so normalised values that display alike
// compare equal.
float quantisedReal (unsigned index, float normalised)
{
    return quantiseParameterValue (index, denormaliseParameter (index, normalised));
}
} // namespace

KVXPresetController::KVXPresetController (Host hostToUse) : host (std::move (hostToUse)) {}

KVXPresetController::~KVXPresetController() = default;

//==============================================================================
void KVXPresetController::buildPresetFileList() { buildPresetFileList (defaultPresetFiles()); }

void KVXPresetController::buildPresetFileList (std::vector<KVXPresetFile> files)
{
    // Entries are appended to any already listed, then every file is read again.
    presetFiles.insert (presetFiles.end(), files.begin(), files.end());
    loadAllPresets();
}

std::vector<KVXPresetFile> KVXPresetController::defaultPresetFiles()
{
    // User file first, then factory: files are read in list order, so user sections and favourites
    // come first.
    return {{1, userPresetPath}, {0, factoryPresetPath}};
}

File KVXPresetController::resolvePresetFile (const KVXPresetFile& entry)
{
    // An empty path gives the null File. A user entry of "~/Presets/a.json" resolves to
    // Presets/a.json in the home folder; a relative user path is taken from the working directory
    // without checking that it exists.
    const auto& path = entry.path;

    if (path.isEmpty())
        return {};

    if (File::isAbsolutePath (path))
        return File (path);

    if (entry.isUser == 1)
    {
        if (path.startsWithChar ('~'))
            return File::getSpecialLocation (File::userHomeDirectory)
                .getChildFile (path.substring (1).trimCharactersAtStart ("/"));

        return File::getCurrentWorkingDirectory().getChildFile (path);
    }

    // The plug-in binary: the bundle folder itself where the platform gives one, else the shared
    // library inside a VST3 bundle (Contents/<architecture>/), the shared library of an LV2
    // bundle, or the executable of the standalone application and the tools.
    const auto binary = File::getSpecialLocation (File::currentApplicationFile);
    const auto fileName = File::createFileWithoutCheckingPath (path).getFileName();
    // Tried in order: the path inside the binary's folder, the file name in a Resources folder two
    // levels up, then the file name beside the binary.
    const File candidates[] = {
        binary.getChildFile (path),
        binary.getParentDirectory().getParentDirectory().getChildFile ("Resources").getChildFile (fileName),
        binary.getParentDirectory().getChildFile (fileName)};

    for (const auto& candidate : candidates)
        if (candidate.existsAsFile())
            return candidate;

    return {};
}

File KVXPresetController::getUserPresetFile() const
{
    for (const auto& entry : presetFiles)
        if (entry.isUser == 1)
            return resolvePresetFile (entry);

    return resolvePresetFile ({1, userPresetPath});
}

String KVXPresetController::readPresetFileText (const KVXPresetFile& entry) const
{
    const auto file = resolvePresetFile (entry);

    // A resolved file that cannot be read gives an empty string, which loadAllPresets skips.
    if (file != File())
        return file.loadFileAsString();

    // Every format has its factory presets even when nothing was installed beside the binary.
    if (entry.isUser == 0 && entry.path.isNotEmpty())
        return String::fromUTF8 (KVXFactoryPresets::getEmbeddedText(),
                                 static_cast<int> (KVXFactoryPresets::getEmbeddedSize()));

    return {};
}

void KVXPresetController::loadAllPresets()
{
    // Copied so each rebuilt section can take back the expanded state of the old section of the
    // same name.
    const auto previousSections = sections;
    sections.clear();
    presets.clear();
    std::vector<std::string> favorites;

    const KVXPresetFileReader::Layout layout{mainBusChannels (host.processor, true),
                                             mainBusChannels (host.processor, false)};

    for (const auto& entry : presetFiles)
    {
        try
        {
            const auto text = readPresetFileText (entry);

            if (text.isNotEmpty())
                KVXPresetFileReader::read (text, entry.isUser == 1, layout, sections, presets, favorites);
        }
        catch (const std::exception&)
        {
            // A broken file keeps what was read before the failure; the other files still count.
        }
    }

    for (auto& section : sections)
    {
        const auto old = std::find_if (previousSections.begin(), previousSections.end(),
                                       [&] (const KVXPresetSection& s) { return s.name == section.name; });

        if (old != previousSections.end())
            section.expanded = old->expanded;
    }

    hasFavorite = false;

    // The first favourite naming a user preset wins and stops the search; without one, the last
    // favourite found among the factory presets stays chosen.
    for (const auto& favorite : favorites)
    {
        if (const auto index = findPresetIndex (String::fromUTF8 (favorite.c_str())))
        {
            favoriteIndex = *index;
            hasFavorite = true;

            if (presets[*index].isUser == 1)
                break;
        }
    }

    if (!hasFavorite)
    {
        const auto firstFactory =
            std::find_if (presets.begin(), presets.end(), [] (const KVXPresetRecord& p) { return p.isUser == 0; });
        // Without a named favourite the first factory preset is used, or 0 when there is none.
        favoriteIndex = firstFactory != presets.end() ? static_cast<uint32_t> (firstFactory - presets.begin()) : 0u;
    }

    selectedIndex.reset();
    const auto remembered = getLastPresetRecorded();
    const auto rememberedIndex = remembered.isNotEmpty() ? findPresetIndex (remembered) : std::nullopt;
    // The host's remembered preset wins while it is still in the list; otherwise the favourite.
    const auto candidate = rememberedIndex.value_or (favoriteIndex);

    if (candidate < presets.size() && presets[candidate].sectionIndex < sections.size())
    {
        const auto sectionIndex = presets[candidate].sectionIndex;
        // Selects without recording undo or setting values, so the parameters keep their current
        // values.
        applyPreset (candidate, false, false);

        // Checked again because applyPreset's signal receivers may reload the list and change the
        // sections.
        if (sectionIndex < sections.size())
            sections[sectionIndex].expanded = true;

        // Only a fallback to the favourite recomputes the modified flag from all current values; a
        // remembered selection keeps the flag as it was.
        if (!rememberedIndex.has_value())
            updateModifiedFlag (std::nullopt, std::nullopt);
    }

    // Emitted even when the list is empty and nothing was selected.
    presetsReloaded.emit();
}

std::optional<uint32_t> KVXPresetController::findPresetIndex (const String& uuid) const
{
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].uuid == uuid)
            return static_cast<uint32_t> (i);

    return std::nullopt;
}

//==============================================================================
bool KVXPresetController::applyPreset (uint32_t index, bool recordUndo, bool applyValues)
{
    if (presets.empty() || index >= presets.size())
        return false;

    // Re-selecting the current preset does nothing unless it was modified, in which case it
    // reverts to the stored values.
    if (selectedIndex.has_value() && *selectedIndex == index && !presetModified)
        return false;

    const auto previous = selectedIndex;
    // Undo needs a valid earlier selection, so the first selection is never undoable.
    const bool changeIsUndoable = recordUndo && previous.has_value() && *previous < presets.size();
    const auto previousUuid = changeIsUndoable ? presets[*previous].uuid : String();

    // Receivers of the signals below may reload the list; work on a copy of the record.
    const auto preset = presets[index];
    selectedIndex = index;

    if (preset.sectionIndex < sections.size() && !sections[preset.sectionIndex].expanded)
    {
        sections[preset.sectionIndex].expanded = true;
        sectionExpanded.emit (preset.sectionIndex);
    }

    // presetChangeBegin goes out before any value is set and presetChangeEnd after every other
    // signal, so all changes below fall between them.
    if (changeIsUndoable)
        presetChangeBegin.emit (previousUuid);

    if (applyValues)
    {
        // A host without a lock callback gives all false, so nothing is locked.
        const auto locks = readLockStates();

        for (unsigned i = 0; i < parameterCount; ++i)
        {
            if (locks[i] || !preset.values[i].present)
                continue;

            const auto& descriptor = QNT0007Parameters::descriptor (i);
            // Bounds are normalised separately and ordered with min and max, so the clamp holds
            // whichever way the mapping runs.
            const auto bound1 = normaliseParameter (i, descriptor.minimum);
            const auto bound2 = normaliseParameter (i, descriptor.maximum);
            const auto value =
                std::clamp (preset.values[i].value, std::min (bound1, bound2), std::max (bound1, bound2));

            if (auto* parameter = getParameter (i))
            {
                // setValue alone tells no listeners; the second call sends the new value to them.
                parameter->setValue (value);
                parameter->sendValueChangedMessageToListeners (value);
            }
        }

        // Emits the cleared flag even if it was already clear.
        setPresetModified (false, true);
    }

    presetNameChanged.emit (preset.name, true);
    presetUuidChanged.emit (preset.uuid);
    presetSelected.emit (index);

    if (changeIsUndoable)
        presetChangeEnd.emit (preset.uuid);

    return true;
}

bool KVXPresetController::applyPresetByUuid (const std::string& uuid)
{
    const auto index = findPresetIndex (String::fromUTF8 (uuid.c_str()));
    const auto checked = index.has_value() ? QNTChecked<uint32_t> (*index) : QNTChecked<uint32_t>();
    return applyPreset (checked.get(), true, true);
}

void KVXPresetController::selectPresetByUuid (const String& uuid, bool modified)
{
    const auto index = findPresetIndex (uuid);

    if (!index.has_value())
        return;

    // Name and uuid are copied before applyPreset, whose signal receivers may reload the list.
    const auto name = presets[*index].name;
    const auto presetUuid = presets[*index].uuid;
    applyPreset (*index, false, false);
    // The caller's modified state replaces the one applyPreset left, and the name and uuid are
    // announced again after it.
    presetModified = modified;
    presetModifiedChanged.emit (modified);
    presetNameChanged.emit (name, false);
    presetUuidChanged.emit (presetUuid);
}

QNTChecked<String> KVXPresetController::getPresetName (const String& uuid) const
{
    const auto index = findPresetIndex (uuid);

    // Unknown uuids and unnamed presets both read as "None".
    if (!index.has_value() || presets[*index].name.isEmpty())
        return String ("None");

    return presets[*index].name;
}

QNTChecked<String> KVXPresetController::getPresetNote (const String& uuid) const
{
    const auto index = findPresetIndex (uuid);

    if (!index.has_value())
        return {};

    return presets[*index].note;
}

String KVXPresetController::getLastPresetUuid() const
{
    const auto remembered = getLastPresetRecorded();
    return remembered.isNotEmpty() ? remembered : String (fallbackPresetUuid);
}

String KVXPresetController::getLastPresetName() const
{
    const auto index = findPresetIndex (getLastPresetRecorded());
    return index.has_value() ? presets[*index].name : String();
}

//==============================================================================
bool KVXPresetController::isParameterModified (uint32_t parameterIndex, float normalisedValue) const
{
    // The master on/off never marks a preset modified.
    if (parameterIndex == QNT0007Parameters::masterOnOff)
        return false;

    if (presets.empty() || !selectedIndex.has_value() || *selectedIndex >= presets.size())
        return false;

    const auto& stored = presets[*selectedIndex].values;

    // A value the preset does not store cannot differ from it.
    if (parameterIndex >= stored.size() || parameterIndex >= parameterCount || !stored[parameterIndex].present)
        return false;

    // Two normalised values that show the same real value are the same setting.
    return quantisedReal (parameterIndex, normalisedValue) !=
           quantisedReal (parameterIndex, stored[parameterIndex].value);
}

void KVXPresetController::updateModifiedFlag (std::optional<uint32_t> changedParameter, std::optional<float> newValue)
{
    bool modified = false;

    // A changed parameter that differs settles the flag at once; otherwise the others are scanned,
    // skipping the changed one already found equal, until the first difference.
    if (changedParameter.has_value() && newValue.has_value() && isParameterModified (*changedParameter, *newValue))
    {
        modified = true;
    }
    else
    {
        for (unsigned position = 0; position < parameterCount && !modified; ++position)
        {
            const auto* parameter = getParameter (position);

            if (parameter == nullptr)
                continue;

            const auto index = parameter->getParameterIndex();

            if (index < 0 || (changedParameter.has_value() && static_cast<uint32_t> (index) == *changedParameter))
                continue;

            modified = isParameterModified (static_cast<uint32_t> (index), parameter->getValue());
        }
    }

    // Emits only when the flag flips.
    setPresetModified (modified, false);
}

void KVXPresetController::restorePresetModified (bool modified) { setPresetModified (modified, false); }

std::array<float, KVXPresetController::parameterCount> KVXPresetController::getFavoriteDefaults() const
{
    std::array<float, parameterCount> defaults{};

    // Starts from the product's defaults; the favourite overrides only the values it stores whose
    // real value is finite, quantised as the parameter shows it.
    for (unsigned i = 0; i < parameterCount; ++i)
        defaults[i] = QNT0007Parameters::descriptor (i).defaultValue;

    // Without a favourite named by a preset file, whatever preset happens to come first is no
    // better a default than the product's own.
    if (!hasFavorite || favoriteIndex >= presets.size())
        return defaults;

    const auto& values = presets[favoriteIndex].values;

    for (unsigned i = 0; i < parameterCount && i < values.size(); ++i)
    {
        if (!values[i].present)
            continue;

        const auto real = denormaliseParameter (i, values[i].value);

        if (std::isfinite (real))
            defaults[i] = quantiseParameterValue (i, real);
    }

    return defaults;
}

//==============================================================================
String KVXPresetController::getLastPresetRecorded() const
{
    // Empty when the host gives no callback.
    return host.lastPresetRecorded ? host.lastPresetRecorded() : String();
}

std::array<bool, KVXPresetController::parameterCount> KVXPresetController::readLockStates() const
{
    if (host.parameterLockStates)
        return host.parameterLockStates();

    // All false: no parameter locked.
    return {};
}

AudioProcessorParameter* KVXPresetController::getParameter (unsigned position) const
{
    if (host.processor == nullptr)
        return nullptr;

    const auto& parameters = host.processor->getParameters();
    // Positions past the processor's parameters give null.
    return static_cast<int> (position) < parameters.size() ? parameters[static_cast<int> (position)] : nullptr;
}

void KVXPresetController::setPresetModified (bool modified, bool emitAlways)
{
    const bool changed = presetModified != modified;
    presetModified = modified;

    // emitAlways sends the flag even when it did not change, as after applying a preset.
    if (changed || emitAlways)
        presetModifiedChanged.emit (modified);
}
} // namespace juce
