/*
 * Tests KVXPresetController, which reads a user and a factory JSON preset file into a flat presets
 * list and a sections list. It picks a favourite and a selection, applies a preset's stored
 * values, tracks whether the current values differ from the selected preset, and resolves preset
 * file paths. PresetHarness supplies the processor, the controller, per-parameter locks, the
 * remembered last preset uuid and a log of what the controller announces. Files places both files
 * in a temporary folder. Each test loads presets first, because selection, applying and the
 * modified flag all depend on the loaded lists.
 */
#include "framework/processor/presets/KVXPresetController.h"

#include "processor/KVXPresetTestSupport.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using Log = std::vector<std::string>;

// User file: two user presets in one section, favourite named by the case.
std::string userFile (const std::string& favorite)
{
    // Two user presets: U1 stores rows 1, 3 and 17 and has a note; u2 has an empty name and stores
    // only row 1. The favourite key is written only when the case names one.
    return quoted ("{'RW5M': {" + (favorite.empty() ? std::string() : "'favorite': '" + favorite + "', ") +
                   "'sections': [{'section': 'User', 'presets': ["
                   "{'name': 'U1', 'uuid': 'u1', 'note': 'first', 'values': {'1': -6, '3': 250, '17': 50}},"
                   "{'name': '', 'uuid': 'u2', 'values': {'1': -12}}]}]}}");
}

// Factory file: two sections; the favourite named by the case.
std::string factoryFile (const std::string& favorite)
{
    // f1 sits in section A and f2 in section B, so after the two user presets they take indices 2
    // and 3.
    return quoted (
        "{'RW5M': {" + (favorite.empty() ? std::string() : "'favorite': '" + favorite + "', ") +
        "'sections': [{'section': 'A', 'presets': [{'name': 'F1', 'uuid': 'f1', 'values': {'1': -3}}]},"
        "{'section': 'B', 'presets': [{'name': 'F2', 'uuid': 'f2', 'values': {'5': 0, '6': 2.04, '7': 30}}]}]}}");
}

struct Files
{
    // The user file lies in a subfolder of the temporary folder and the factory file at its top;
    // neither exists until a test writes it.
    Files() : user (folder / "user/QntUserPresets.json"), factory (folder / "KVPresets.json") {}

    TemporaryPresetFolder folder;
    juce::File user;
    juce::File factory;
};

// A harness that has loaded a user file of this text and nothing else.
struct LoadedUserFile
{
    // The empty factory entry means that only the user file is read.
    explicit LoadedUserFile (const std::string& text)
    {
        writeBytes (files.user, text);
        harness.useFiles (files.user, {});
        harness.controller->loadAllPresets();
    }

    Files files;
    PresetHarness harness;
};
} // namespace

TEST (KVXPresetControllerTest, WithoutPresetFilesNothingIsSelected)
{
    // Neither file is written, so both reads find nothing.
    Files files;
    PresetHarness h;
    h.useFiles (files.user, files.factory);
    h.processor.set (3, 0.9f);

    h.controller->loadAllPresets();

    const auto& c = *h.controller;
    EXPECT_TRUE (c.presets.empty());
    EXPECT_TRUE (c.sections.empty());
    EXPECT_FALSE (c.selectedIndex.has_value());
    // With no presets there is nothing to apply and no preset for a value to differ from.
    EXPECT_FALSE (h.controller->applyPreset (0, true, true));
    EXPECT_FALSE (c.isParameterModified (3, 0.1f));
    EXPECT_EQ (h.log, (Log{"reloaded"}));
    // The last uuid falls back to the controller's fallback uuid, and the last name to empty text.
    EXPECT_EQ (c.getLastPresetUuid(), juce::KVXPresetController::fallbackPresetUuid);
    EXPECT_EQ (c.getLastPresetName(), "");
}

// User presets come first (u1 at 0, u2 at 1), then factory ones (f1 at 2, f2 at 3); the favourite
// is also the selected preset, and its uuid is what the harness records.
TEST (KVXPresetControllerTest, FavouriteIsChosenFromBothFiles)
{
    struct Case
    {
        const char* label;
        std::string userFavorite;
        std::string factoryFavorite;
        bool withFactory;
        uint32_t favoriteIndex;
        bool hasFavorite;
    };

    // A factory file's own favourite beats a user favourite that points into the factory presets,
    // but a user favourite naming a user preset wins. A name found nowhere gives the first factory
    // preset, or the first preset of all when there is no factory file, with hasFavorite false.
    const Case cases[] = {
        {"user favourite names a user preset: it wins", "u2", "f2", true, 1, true},
        {"user favourite names a factory preset, factory names another: factory wins", "f1", "f2", true, 3, true},
        {"user favourite names a factory preset, factory names none", "f2", "", true, 3, true},
        {"favourite names nothing: first factory preset, no favourite", "gone", "", true, 2, false},
        {"no favourite and no factory presets: first preset, no favourite", "", "", false, 0, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Files files;
        writeBytes (files.user, userFile (c.userFavorite));

        if (c.withFactory)
            writeBytes (files.factory, factoryFile (c.factoryFavorite));

        PresetHarness h;
        h.useFiles (files.user, files.factory);
        h.controller->loadAllPresets();

        EXPECT_EQ (h.controller->favoriteIndex, c.favoriteIndex);
        EXPECT_EQ (h.controller->hasFavorite, c.hasFavorite);
        ASSERT_TRUE (h.controller->selectedIndex.has_value());
        EXPECT_EQ (*h.controller->selectedIndex, c.favoriteIndex);
        EXPECT_EQ (h.lastPresetRecorded, h.controller->presets[c.favoriteIndex].uuid);
    }
}

TEST (KVXPresetControllerTest, ListsKeepUserPresetsFirstAndSectionsContiguous)
{
    Files files;
    writeBytes (files.user, userFile ("u1"));
    writeBytes (files.factory, factoryFile (""));
    PresetHarness h;
    h.useFiles (files.user, files.factory);
    h.controller->loadAllPresets();

    const auto& c = *h.controller;
    // Two user and two factory presets fall into three sections: User, A and B.
    ASSERT_EQ (c.presets.size(), 4u);
    ASSERT_EQ (c.sections.size(), 3u);
    const char* names[] = {"U1", "", "F1", "F2"};
    const uint32_t sectionOf[] = {0, 0, 1, 2};
    const uint32_t isUser[] = {1, 1, 0, 0};

    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (c.presets[i].name, names[i]);
        EXPECT_EQ (c.presets[i].sectionIndex, sectionOf[i]);
        EXPECT_EQ (c.presets[i].isUser, isUser[i]);
    }

    EXPECT_TRUE (c.sections[0].expanded); // the selected favourite's section
    EXPECT_FALSE (c.sections[1].expanded);
    // Loading announces, in order, the expanded section, the selected preset's name, its uuid, its
    // index and the modified flag, then the reload.
    EXPECT_EQ (h.log, (Log{"expanded:0", "name:U1:apply", "uuid:u1", "selected:0", "modified:1", "reloaded"}));
}

// A remembered uuid that still exists is selected with the modified flag left as it was before the
// load; otherwise the favourite is selected and the flag is recomputed against it.
TEST (KVXPresetControllerTest, RememberedSelectionKeepsTheModifiedFlag)
{
    struct Case
    {
        const char* label;
        juce::String remembered;
        bool modifiedBefore;
        uint32_t selected;
        bool modifiedAfter;
    };

    // Parameter 1 sits at the favourite's -6 dB, so against the favourite nothing is modified.
    const Case cases[] = {
        {"remembered preset exists: selected, flag kept", "f1", true, 2, true},
        {"remembered preset exists, flag kept clear", "f1", false, 2, false},
        {"remembered preset is gone: favourite, flag recomputed", "deleted", true, 0, false},
        {"nothing remembered: favourite, flag recomputed", "", true, 0, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Files files;
        writeBytes (files.user, quoted ("{'RW5M': {'favorite': 'u1', 'sections': [{'presets': [{'name': 'U1', 'uuid': "
                                        "'u1', 'values': {'1': -6}}, {'name': 'U2', 'uuid': 'u2'}]}]}}"));
        writeBytes (files.factory, factoryFile (""));
        PresetHarness h;
        h.useFiles (files.user, files.factory);
        h.processor.set (1, normaliseParameter (1, -6.0f));
        h.lastPresetRecorded = c.remembered;
        // The flag is written before loading so that each case shows whether loading keeps it or
        // recomputes it.
        h.controller->presetModified = c.modifiedBefore;

        h.controller->loadAllPresets();

        ASSERT_TRUE (h.controller->selectedIndex.has_value());
        // f1 is index 2, after the two user presets.
        EXPECT_EQ (*h.controller->selectedIndex, c.selected);
        EXPECT_EQ (h.controller->presetModified, c.modifiedAfter);
        EXPECT_EQ (h.processor.get (1), normaliseParameter (1, -6.0f)) << "loading never sets values";
    }
}

// Applying sets each stored, unlocked value inside one change action that begins with the
// previously selected uuid and ends with the applied one.
TEST (KVXPresetControllerTest, ApplyingSetsUnlockedStoredValuesAsOneChange)
{
    LoadedUserFile loaded (userFile ("u2"));
    auto& h = loaded.harness;
    // Row 17 is locked, so U1's stored 50 is not applied and the row keeps its starting 0.5.
    h.locks[17] = true;
    h.log.clear();

    ASSERT_TRUE (h.controller->applyPreset (0, true, true));

    EXPECT_EQ (h.processor.get (1), normaliseParameter (1, -6.0f));
    EXPECT_EQ (h.processor.get (3), 1.0f) << "250 % is limited to the range";
    EXPECT_EQ (h.processor.get (17), 0.5f) << "locked";
    EXPECT_EQ (h.processor.get (2), 0.5f) << "not stored in the preset";
    // u2 was selected as the favourite, so the action begins with u2; modified is cleared before
    // the new name, uuid and index are announced.
    EXPECT_EQ (h.log, (Log{"begin:u2", "modified:0", "name:U1:apply", "uuid:u1", "selected:0", "end:u1"}));

    // Selected and unmodified: nothing happens.
    h.log.clear();
    // applyPreset returns false and logs nothing for a preset that is already selected and
    // unmodified.
    EXPECT_FALSE (h.controller->applyPreset (0, true, true));
    EXPECT_TRUE (h.log.empty());

    // Modified: the values are applied again and the change is recorded again.
    h.processor.set (1, 0.0f);
    // updateModifiedFlag is told which row changed; moving row 1 off -6 dB sets the flag, which
    // lets the next apply run again.
    h.controller->updateModifiedFlag (1u, 0.0f);
    h.log.clear();
    EXPECT_TRUE (h.controller->applyPreset (0, true, true));
    EXPECT_EQ (h.processor.get (1), normaliseParameter (1, -6.0f));
    // This time the action begins with u1, the preset that was already selected.
    EXPECT_EQ (h.log, (Log{"begin:u1", "modified:0", "name:U1:apply", "uuid:u1", "selected:0", "end:u1"}));
}

// A parameter counts as modified only when its displayed text differs from that of the stored
// value: -6.04 shows as "-6.0 dB" like -6, while -6.1 does not.
TEST (KVXPresetControllerTest, ModifiedMeansADifferentDisplayedValue)
{
    LoadedUserFile loaded (userFile ("u1"));
    auto& h = loaded.harness;
    const auto& c = *h.controller;

    struct Case
    {
        const char* label;
        uint32_t index;
        float normalised;
        bool modified;
    };

    // For row 3, normalised 1.0 is the top of the range, which the stored 250 is limited to as
    // well, so both show the same text.
    const Case cases[] = {
        {"the stored value", 1, normaliseParameter (1, -6.0f), false},
        {"a value that shows the same tenth of a dB", 1, normaliseParameter (1, -6.04f), false},
        {"a tenth of a dB away", 1, normaliseParameter (1, -6.1f), true},
        {"beyond the range but limited to the same value", 3, 1.0f, false},
        {"not stored in the preset", 2, 0.0f, false},
        {"the master switch never counts", 0, 0.0f, false},
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.label);
        EXPECT_EQ (c.isParameterModified (k.index, k.normalised), k.modified);
    }
}

// The preset stores row 0 as 1, yet setting it to 0 leaves the flag clear; moving row 1 off -6 dB
// sets the flag, and a recheck with no row given clears it again once row 1 is back.
TEST (KVXPresetControllerTest, ModifiedFlagFollowsChangesAndIgnoresTheMasterSwitch)
{
    Files files;
    writeBytes (files.user, quoted ("{'RW5M': {'sections': [{'presets': [{'name': 'A', 'uuid': 'a', 'values': {'0': 1, "
                                    "'1': -6}}]}]}}"));
    PresetHarness h;
    h.useFiles (files.user, {});
    h.processor.set (1, normaliseParameter (1, -6.0f));
    h.controller->loadAllPresets();
    ASSERT_FALSE (h.controller->presetModified);
    h.log.clear();

    h.processor.set (0, 0.0f);
    h.controller->updateModifiedFlag (0u, 0.0f);
    EXPECT_FALSE (h.controller->presetModified);

    h.processor.set (1, 0.0f);
    h.controller->updateModifiedFlag (1u, 0.0f);
    // A second identical update finds the flag already set and adds no log entry.
    h.controller->updateModifiedFlag (1u, 0.0f);
    EXPECT_TRUE (h.controller->presetModified);

    h.processor.set (1, normaliseParameter (1, -6.0f));
    // With no row given, the flag is recomputed from the current values, where row 1 is back at -6
    // dB.
    h.controller->updateModifiedFlag (std::nullopt, std::nullopt);
    EXPECT_FALSE (h.controller->presetModified);
    EXPECT_EQ (h.log, (Log{"modified:1", "modified:0"})) << "announced only when it changes";
}

// Lookups compare uuids exactly. getPresetName gives "None" for an unknown uuid or an empty name.
// getPresetNote gives empty text for a preset without a note but an invalid result for an unknown
// uuid.
TEST (KVXPresetControllerTest, LookupsByUuid)
{
    LoadedUserFile loaded (userFile ("u1"));
    auto& h = loaded.harness;
    const auto& c = *h.controller;

    EXPECT_EQ (c.getPresetName ("u1").get(), "U1");
    EXPECT_EQ (c.getPresetName ("u2").get(), "None") << "empty name";
    EXPECT_EQ (c.getPresetName ("nope").get(), "None");
    EXPECT_EQ (c.getPresetNote ("u1").get(), "first");
    EXPECT_EQ (c.getPresetNote ("u2").get(), "");
    EXPECT_FALSE (c.getPresetNote ("nope").isValid());
    EXPECT_EQ (c.findPresetIndex ("u2"), std::optional<uint32_t> (1u));
    EXPECT_EQ (c.findPresetIndex ("U2"), std::nullopt) << "exact comparison";
    EXPECT_EQ (c.getLastPresetUuid(), "u1");
    EXPECT_EQ (c.getLastPresetName(), "U1");

    try
    {
        // Applying an unknown uuid throws std::runtime_error instead of returning false.
        h.controller->applyPresetByUuid ("nope");
        FAIL() << "expected an exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ (e.what(), "QNTChecked: value not valid");
    }
}

// selectPresetByUuid sets the given modified flag and announces it even when the preset is already
// selected; an unknown uuid changes nothing and announces nothing.
TEST (KVXPresetControllerTest, SelectingByUuidImposesTheModifiedFlag)
{
    LoadedUserFile loaded (userFile ("u1"));
    auto& h = loaded.harness;
    h.controller->presetModified = false;
    h.log.clear();

    h.controller->selectPresetByUuid ("u1", true); // already selected and unmodified: still announced
    EXPECT_TRUE (h.controller->presetModified);
    EXPECT_EQ (h.log, (Log{"modified:1", "name:U1", "uuid:u1"}));

    h.log.clear();
    h.controller->selectPresetByUuid ("u2", false);
    EXPECT_EQ (h.log, (Log{"name::apply", "uuid:u2", "selected:1", "modified:0", "name:", "uuid:u2"}));

    h.log.clear();
    h.controller->selectPresetByUuid ("nope", true);
    EXPECT_TRUE (h.log.empty());
}

// Reading leaves both files byte for byte as they were. The user file uses the '0007' key instead
// of 'RW5M' and is still read; in the factory file only F1 is kept, and the entry holding just a
// note is dropped.
TEST (KVXPresetControllerTest, ReadingNeverWritesAndABrokenFileKeepsTheOthers)
{
    Files files;
    const auto legacy = quoted ("{'0007': {'sections': [{'presets': [{'name': 'Old', 'uuid': 'o'}]}]}}");
    const auto broken =
        quoted ("{'RW5M': {'sections': [{'section': 'F', 'presets': [{'name': 'F1'}, {'note': 'x'}]}]}}");
    writeBytes (files.user, legacy);
    writeBytes (files.factory, broken);
    PresetHarness h;
    h.useFiles (files.user, files.factory);

    h.controller->loadAllPresets();

    const auto& c = *h.controller;
    EXPECT_EQ (fileBytes (files.user), legacy);
    EXPECT_EQ (fileBytes (files.factory), broken);
    ASSERT_EQ (c.presets.size(), 2u);
    EXPECT_EQ (c.presets[0].name, "Old");
    EXPECT_EQ (c.presets[1].name, "F1");
    EXPECT_EQ (c.presets[1].sectionIndex, 1u) << "its section was never added";
    EXPECT_EQ (c.sections.size(), 1u);
}

// Both harnesses read only the factory entry, and the test expects the built-in copy: 10 presets
// for stereo, 8 for mono, with the fallback uuid as the favourite.
TEST (KVXPresetControllerTest, FactoryPresetsFallBackToTheBuiltInCopy)
{
    PresetHarness stereo (2), mono (1);

    for (auto* h : {&stereo, &mono})
    {
        // presetFiles is replaced, so no user file is involved.
        h->controller->presetFiles = {{0, juce::KVXPresetController::factoryPresetPath}};
        h->controller->loadAllPresets();
    }

    EXPECT_EQ (stereo.controller->presets.size(), 10u);
    EXPECT_EQ (mono.controller->presets.size(), 8u) << "stereo-only presets are left out";
    EXPECT_TRUE (stereo.controller->hasFavorite);
    EXPECT_EQ (stereo.controller->presets[stereo.controller->favoriteIndex].uuid,
               juce::KVXPresetController::fallbackPresetUuid);
}

TEST (KVXPresetControllerTest, FavouriteDefaultsAreQuantisedAndOnlyFromANamedFavourite)
{
    Files files;
    writeBytes (files.user, quoted ("{'RW5M': {'favorite': 'f', 'sections': [{'presets': [{'name': 'F', 'uuid': 'f', "
                                    "'values': {'1': -6.04, '3': 250, '5': 0, '6': 2.04, '15': -5}}]}]}}"));
    PresetHarness named;
    named.useFiles (files.user, {});
    named.controller->loadAllPresets();

    writeBytes (files.factory, quoted ("{'RW5M': {'sections': [{'presets': [{'name': 'X', 'uuid': 'x', "
                                       "'values': {'1': -20}}]}]}}"));
    PresetHarness unnamed;
    unnamed.useFiles (files.factory, {});
    unnamed.controller->loadAllPresets();

    const auto defaults = named.controller->getFavoriteDefaults();
    const auto table = unnamed.controller->getFavoriteDefaults();

    for (unsigned i = 0; i < 22; ++i)
    {
        SCOPED_TRACE (i);
        const auto tableDefault = QNT0007Parameters::descriptor (i).defaultValue;
        EXPECT_EQ (table[i], tableDefault) << "no favourite named: the product's defaults";

        float expected = tableDefault; // values 0 (cat) and -5 (scf) have no normalised form
        if (i == 1)
            expected = -6.0f;
        else if (i == 3)
            expected = 200.0f;
        else if (i == 6)
            expected = quantiseParameterValue (6, denormaliseParameter (6, normaliseParameter (6, 2.04f)));

        EXPECT_EQ (defaults[i], expected);
        EXPECT_TRUE (std::isfinite (defaults[i]));
    }
}

// Expanded flags are carried over by section name, each new section taking the flag of the first
// old section with that name: both S sections get the first S's false, and T keeps its true.
TEST (KVXPresetControllerTest, ExpandedFlagsSurviveAReloadByName)
{
    LoadedUserFile loaded (quoted ("{'RW5M': {'sections': [{'section': 'S', 'presets': [{'name': 'a', 'uuid': 'a'}]},"
                                   "{'section': 'S', 'presets': [{'name': 'b', 'uuid': 'b'}]},"
                                   "{'section': 'T', 'presets': [{'name': 'c', 'uuid': 'c'}]}]}}"));
    auto& h = loaded.harness;
    h.controller->sections[0].expanded = false;
    h.controller->sections[1].expanded = true;
    h.controller->sections[2].expanded = true;
    h.lastPresetRecorded = "c";

    h.controller->loadAllPresets();

    const auto& s = h.controller->sections;
    ASSERT_EQ (s.size(), 3u);
    EXPECT_FALSE (s[0].expanded);
    EXPECT_FALSE (s[1].expanded) << "takes the first old section of its name";
    EXPECT_TRUE (s[2].expanded);
}

// An entry pairs a kind (1 for a user file, 0 for a factory file) with a path; resolvePresetFile
// gives an empty File when the built-in copy is to be read or no path is set.
TEST (KVXPresetControllerTest, PresetFilePathsResolve)
{
    // "~" follows HOME, here the process's private one.
    const auto home = useTemporaryHome();
    const auto binaryFolder = juce::File::getSpecialLocation (juce::File::currentApplicationFile).getParentDirectory();

    // A factory file beside the binary, as the standalone application and an LV2 bundle have it.
    // Named uniquely: test processes of several runs may share the binary's folder.
    const auto besideName = "KVXPresetControllerTestBeside-" + juce::Uuid().toString() + ".json";
    const auto beside = binaryFolder.getChildFile (besideName);
    // The file must exist to be found beside the binary, whereas the absolute factory path
    // resolves even when it is missing.
    writeBytes (beside, "{}");

    struct Case
    {
        const char* label;
        juce::KVXPresetFile entry;
        juce::File expected;
    };

    // Relative factory paths are looked for beside the binary: "Contents/Resources/<name>"
    // resolves to <name> in the binary's folder.
    const Case cases[] = {
        {"user file below the home folder",
         {1, "~/Music/Quintrel/QntUserPresets.json"},
         home.getChildFile ("Music/Quintrel/QntUserPresets.json")},
        {"absolute user path", {1, "/tmp/presets/u.json"}, juce::File ("/tmp/presets/u.json")},
        {"absolute factory path, even when missing",
         {0, "/tmp/none/KVPresets.json"},
         juce::File ("/tmp/none/KVPresets.json")},
        {"factory file beside the binary", {0, "Contents/Resources/" + besideName}, beside},
        {"factory file found nowhere: the built-in copy is read", {0, "Contents/Resources/KVXNowhere.json"}, {}},
        {"no path", {0, ""}, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (juce::KVXPresetController::resolvePresetFile (c.entry), c.expected);
    }

    // The binary's folder outlives the test, so the file written there is removed at the end.
    beside.deleteFile();
}
