#pragma once

#include "dsp/handover/KVXSignals.h"
#include "dsp/handover/QNTChecked.h"
#include "framework/processor/presets/KVXPresetRecord.h"
#include "framework/processor/presets/KVXPresetSelection.h"
#include "product/parameters/QNT0007ParameterRows.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace juce
{
/** One preset file for the preset controller to read. */
struct KVXPresetFile
{
    /** 1: the user file; 0: the factory file. */
    int32_t isUser = 0;

    /** The user file's path ("~" is the home folder); the factory file's path below the plug-in's
        bundle. An absolute path is taken as it is. */
    String path;
};

/** The preset list of one plug-in instance: the factory presets shipped with the plug-in and the
    user's own presets, read from two JSON files of one format.

    It knows the selected preset, the favourite (whose values are the parameters' defaults) and
    whether the parameters still match the selected preset, applies a preset as one undoable
    change, and edits the user file. The lists and flags are public: the processor, the editor
    and the preset browser read them directly, and only this class writes them (the browser
    writes a section's `expanded`).

    Message thread only; nothing here is locked except the user file while an edit rewrites it.
*/
class KVXPresetController : public KVXSignals::Trackable, public KVXPresetSelection
{
public:
    /** Number of parameters a preset holds. */
    static constexpr unsigned parameterCount = QNT0007ParameterSpecs::count;

    /** The real parameter values of a preset being saved, by parameter index. */
    using Values = std::array<float, parameterCount>;

    /** What the controller reads of its plug-in instance. */
    struct Host
    {
        /** The instance: its parameter list (positions 0..21) and its main buses. Null: no
            parameters and no buses. */
        AudioProcessor* processor = nullptr;

        /** The plug-in state's "LastPresetRecorded" text; empty or unset: nothing remembered. */
        std::function<String()> lastPresetRecorded;

        /** The lock flags of the plug-in state (true: presets leave the parameter alone);
            unset: nothing is locked. */
        std::function<std::array<bool, parameterCount>()> parameterLockStates;
    };

    /** The user file shared by every product of the maker. */
    static constexpr const char* userPresetPath = "~/Music/Quintrel/QntUserPresets.json";

    /** The factory file below the plug-in's bundle folder. */
    static constexpr const char* factoryPresetPath = "Contents/Resources/KVPresets.json";

    /** Returned by getLastPresetUuid while nothing is remembered. */
    static constexpr const char* fallbackPresetUuid = "5e0c3a2f-7d41-4b8e-9a16-2c0f4d7b1e93";

    /** An empty list; reads no file. */
    explicit KVXPresetController (Host host);

    ~KVXPresetController() override;

    KVXPresetController (const KVXPresetController&) = delete;
    KVXPresetController& operator= (const KVXPresetController&) = delete;

    /** The favourite preset was set. */
    KVXSignals::Signal<void()> favoriteChanged;

    /** The modified flag's new value. */
    KVXSignals::Signal<void (bool)> presetModifiedChanged;

    /** The name to show for the current preset; true when sent by applyPreset. */
    KVXSignals::Signal<void (const String&, bool)> presetNameChanged;

    /** The uuid of the preset now selected. */
    KVXSignals::Signal<void (const String&)> presetUuidChanged;

    /** An undoable preset change starts; carries the uuid of the preset selected before it. */
    KVXSignals::Signal<void (String)> presetChangeBegin;

    /** Index in `presets` of the preset now selected. */
    KVXSignals::Signal<void (unsigned)> presetSelected;

    /** Index in `sections` of a collapsed section that is now expanded. */
    KVXSignals::Signal<void (unsigned)> sectionExpanded;

    /** The undoable preset change ends; carries the uuid of the preset now selected. */
    KVXSignals::Signal<void (String)> presetChangeEnd;

    /** The preset and section lists were rebuilt. */
    KVXSignals::Signal<void()> presetsReloaded;

    /** Index in `presets` of the favourite preset (see hasFavorite). */
    uint32_t favoriteIndex = 0;

    /** True when a preset file named a favourite that is in the list; otherwise favoriteIndex
        is only the fallback selection and the parameters keep the product's defaults. */
    bool hasFavorite = false;

    /** Index in `presets` of the selected preset. */
    std::optional<uint32_t> selectedIndex = 0u;

    /** The current values differ from the selected preset. */
    bool presetModified = false;

    /** Sections in reading order. */
    std::vector<KVXPresetSection> sections;

    /** Presets in reading order: user presets first, each section's presets contiguous. */
    std::vector<KVXPresetRecord> presets;

    /** The preset files to read, in reading order. */
    std::vector<KVXPresetFile> presetFiles;

    //==============================================================================
    /** Adds the user and the factory file and loads both. Called once. */
    void buildPresetFileList();

    /** Adds these files in place of the user and the factory file and loads them. Called once. */
    void buildPresetFileList (std::vector<KVXPresetFile> files);

    /** The user file and the factory file, in reading order. */
    static std::vector<KVXPresetFile> defaultPresetFiles();

    /** Rebuilds the lists from the preset files, chooses the favourite and the selection (without
        touching any parameter) and emits presetsReloaded. A file that cannot be read contributes
        what was read before the failure. */
    void loadAllPresets();

    /** Index of the first preset with this uuid (exact text). */
    std::optional<uint32_t> findPresetIndex (const String& uuid) const;

    /** Selects a preset (index below presets.size()) and, when applyValues is set, sets the
        unlocked parameters it stores; recordUndo makes it one undoable change. False when
        nothing was done (empty list, or the preset is selected and not modified). */
    bool applyPreset (uint32_t index, bool recordUndo, bool applyValues);

    /** applyPreset (that preset, true, true); an unknown uuid throws std::runtime_error
        "QNTChecked: value not valid". */
    bool applyPresetByUuid (const std::string& uuid);

    /** Selects without undo and without setting values, then imposes the modified flag and
        announces flag, name and uuid; an unknown uuid does nothing. */
    void selectPresetByUuid (const String& uuid, bool modified) override;

    /** The preset's name; "None" for an unknown uuid or an empty name. Always valid. */
    QNTChecked<String> getPresetName (const String& uuid) const;

    /** The preset's note; not valid (reading it throws) for an unknown uuid. */
    QNTChecked<String> getPresetNote (const String& uuid) const;

    /** The remembered preset's uuid, or fallbackPresetUuid when nothing is remembered. */
    String getLastPresetUuid() const;

    /** The remembered preset's name; empty when no preset has the remembered uuid. */
    String getLastPresetName() const;

    /** Whether a normalised value of a parameter differs from the selected preset's value for it,
        compared as quantised real values; the master switch never counts. */
    bool isParameterModified (uint32_t parameterIndex, float normalisedValue) const;

    /** Recomputes the modified flag (taking the changed parameter's new value when both are
        given) and emits presetModifiedChanged when it changed. */
    void updateModifiedFlag (std::optional<uint32_t> changedParameter, std::optional<float> newValue);

    /** The parameters' defaults in real units: the favourite preset's values, quantised to each
        parameter's step and range, and the product's defaults where the favourite stores no
        usable value or no favourite was found. */
    std::array<float, parameterCount> getFavoriteDefaults() const;

    //==============================================================================
    // KVXPresetSelection

    /** presetModified. */
    bool isPresetModified() const override { return presetModified; }

    /** Sets presetModified and emits presetModifiedChanged when it changed. */
    void restorePresetModified (bool modified) override;

    //==============================================================================
    // Editing the user file. Each operation takes the user file's lock, reads the file afresh,
    // changes it and replaces it whole, then reloads the lists. A user file that does not parse
    // (or holds a member of the wrong type) is never overwritten: the operation reports it.

    /** Saves a preset under the name into the user file's first section, replacing the first
        preset of that name there, and selects it unmodified. values are real values. */
    Result saveUserPreset (const String& name, const String& note, const String& url, const String& uuid,
                           Values values);

    /** Saves under a new random uuid and returns it; empty when the save failed (the reason goes
        to outcome when given). */
    String saveNewUserPreset (const String& name, const String& note, const String& url, Values values,
                              Result* outcome = nullptr);

    /** saveUserPreset with the given uuid: overwrites the first-section preset of that name. */
    Result replaceUserPreset (const String& uuid, const String& name, const String& note, const String& url,
                              Values values);

    /** Gives a user preset new values and url, keeping its name, note and uuid. Does nothing for
        an unknown uuid or a factory preset. */
    Result updateUserPreset (const String& uuid, const String& url, Values values);

    /** Renames a preset of the user file's first section and replaces its note. */
    Result editUserPreset (const String& uuid, const String& newName, const String& newNote);

    /** Removes every preset with the uuid of presets[index] from the user file. */
    Result deleteUserPreset (uint32_t index);

    /** Moves the preset with the uuid of presets[index] to the position within its section of
        the user file (counted after taking it out). */
    Result moveUserPreset (uint32_t index, uint32_t position);

    /** Makes presets[index] the favourite (a factory preset too), recorded in the user file. */
    Result setFavoritePreset (uint32_t index);

    //==============================================================================
    /** Where a preset file entry is read from; a factory entry that names no existing file
        gives File() (the built-in copy is read then). */
    static File resolvePresetFile (const KVXPresetFile& entry);

    /** The user file the editing operations change: the first user entry of presetFiles, else
        the default path. */
    File getUserPresetFile() const;

private:
    String readPresetFileText (const KVXPresetFile& entry) const;
    String getLastPresetRecorded() const;
    std::array<bool, parameterCount> readLockStates() const;
    AudioProcessorParameter* getParameter (unsigned position) const;
    void setPresetModified (bool modified, bool emitAlways);
    enum class MissingUserFile
    {
        create,
        leaveAlone,
        fail
    };

    Result editUserFile (MissingUserFile whenMissing, const std::function<Result (nlohmann::json&)>& change);

    // Hands every section's preset list of an existing user file to edit, with the uuid of
    // presets[index], then reloads.
    Result editPresetLists (uint32_t index,
                            const std::function<void (nlohmann::json& list, const std::string& uuid)>& edit);

    Host host;
};
} // namespace juce
