/*
 * Exercises the preset controller's editing operations end to end against real files in a
 * temporary folder, and checks the exact bytes left in the user preset file. Expected files are
 * written as readable JSON and rendered through KVXPresetFileWriter, so formatting rules are
 * stated in one place. The harness log collects strings such as "reloaded" and "favoriteChanged",
 * which lets tests assert which notifications fired and in what order. Other tests cover files
 * that cannot be parsed or have the wrong shape, blocked writes, two writers saving at once, and
 * how selection, favourite and the modified flag follow an edit.
 */
#include "framework/processor/presets/KVXPresetController.h"
#include "framework/processor/presets/KVXPresetFileWriter.h"

#include "processor/KVXPresetTestSupport.h"
#include "product/parameters/QNTParameterConversions.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
using juce::KVXPresetController;
using Log = std::vector<std::string>;

// The user file every table starts from, in the writer's form (' stands for ").
const std::string fixture = "{'RW5M': {'favorite': 'b', 'sections': ["
                            "{'about': 'mine', 'presets': ["
                            "{'name': 'A', 'note': 'na', 'url': 'ua', 'uuid': 'a', 'values': {'1': -6.0}},"
                            "{'name': 'B', 'note': 'nb', 'uuid': 'b', 'values': {'1': -3.0}},"
                            "{'name': 'C', 'uuid': 'c'}], 'section': 'User'},"
                            "{'presets': [{'name': 'D', 'uuid': 'd'}], 'section': 'More'}]},"
                            " 'other': {'kept': true}}";

// Presets after loading the fixture and the factory file: A 0, B 1, C 2, D 3, F1 4.
const std::string factory =
    "{'RW5M': {'sections': [{'section': 'Factory', 'presets': [{'name': 'F1', 'uuid': 'f1'}]}]}}";

// Builds a parameter set with entry 1 at -6 and entry 10 at 0.1; the rest keep what the braces
// initialise them to, and the writer stores those as 0.0 (see sampleValuesText).
KVXPresetController::Values sampleValues()
{
    KVXPresetController::Values values{};
    values[1] = -6.0f;
    // 0.1f has no exact float form. Widened to double it prints as 0.10000000149011612, which are
    // the digits expected in the file.
    values[10] = 0.1f;
    return values;
}

// The values of sampleValues as the writer stores them (single-precision digits).
const std::string sampleValuesText =
    "{'0': 0.0, '1': -6.0, '2': 0.0, '3': 0.0, '4': 0.0, '5': 0.0, '6': 0.0, '7': 0.0,"
    " '8': 0.0, '9': 0.0, '10': 0.10000000149011612, '11': 0.0, '12': 0.0, '13': 0.0,"
    " '14': 0.0, '15': 0.0, '16': 0.0, '17': 0.0, '18': 0.0, '19': 0.0, '20': 0.0, '21': 0.0}";

// The exact file text of a document given as readable JSON.
std::string fileText (const std::string& readable)
{
    // Parses the readable form after quoted has turned it into JSON, then renders it with the
    // writer itself, so expectations match its indentation, key order and line endings byte for
    // byte. A malformed expectation throws from parse.
    return juce::KVXPresetFileWriter::toText (nlohmann::json::parse (quoted (readable)));
}

// Rebuilds the fixture with only the User section's preset list replaced. Cases that touch only
// that list state just the presets, and the favourite, the More section and the unrelated 'other'
// key must come back unchanged.
std::string withFirstSection (const std::string& presets)
{
    return "{'RW5M': {'favorite': 'b', 'sections': [{'about': 'mine', 'presets': [" + presets +
           "], 'section': 'User'}, {'presets': [{'name': 'D', 'uuid': 'd'}], 'section': 'More'}]},"
           " 'other': {'kept': true}}";
}

// The fixture's User presets, verbatim, for composing expected lists. presetA carries a url and
// values, so the tests show that those survive edits.
const std::string presetA = "{'name': 'A', 'note': 'na', 'url': 'ua', 'uuid': 'a', 'values': {'1': -6.0}}";
const std::string presetB = "{'name': 'B', 'note': 'nb', 'uuid': 'b', 'values': {'1': -3.0}}";
const std::string presetC = "{'name': 'C', 'uuid': 'c'}";

// Gives each test a fresh folder with both files loaded, so the controller's list is A, B, C, D,
// F1 and the favourite is B.
struct Fixture
{
    Fixture()
    {
        // The user file starts in the writer's exact form, so an operation that changes nothing
        // compares equal to fileText (fixture). The factory file is written raw, and the first
        // test checks that it keeps those bytes.
        writeBytes (user, fileText (fixture));
        writeBytes (factoryFile, quoted (factory));
        h.useFiles (user, factoryFile);
        h.controller->loadAllPresets();
    }

    // Declared first so the folder exists before user and factoryFile are built from it; members
    // are destroyed in reverse, so the folder outlives the harness.
    TemporaryPresetFolder folder;
    juce::File user = folder / "Quintrel/QntUserPresets.json";
    juce::File factoryFile = folder / "KVPresets.json";
    PresetHarness h;
};
} // namespace

TEST (KVXPresetEditingTest, EachOperationWritesTheExpectedFile)
{
    // One table row: an operation run on a freshly loaded fixture, and the whole user file
    // expected afterwards, written readably.
    struct Case
    {
        const char* label;
        std::function<juce::Result (KVXPresetController&)> operation;
        std::string expected; // readable JSON
    };

    // Every lambda captures v by reference; it stays alive because the table lives in the same
    // scope.
    const auto v = sampleValues();
    // Indices refer to the loaded list A 0, B 1, C 2, D 3, F1 4. Saving under the existing name B
    // replaces it in place between A and C. Deleting 3 removes D and leaves the More section with
    // an empty array. Favourite 4 stores the factory uuid f1 in the user file. Updating f1 leaves
    // the fixture's bytes as they were.
    const std::vector<Case> cases = {
        {"save under a new name appends to the first section",
         [&] (KVXPresetController& c) { return c.saveUserPreset ("E", "ne", "http://e", "e", v); },
         withFirstSection (
             presetA + "," + presetB + "," + presetC +
             ",{'name': 'E', 'note': 'ne', 'url': 'http://e', 'uuid': 'e', 'values': " + sampleValuesText + "}")},
        {"save under an existing name replaces that preset, uuid included",
         [&] (KVXPresetController& c) { return c.saveUserPreset ("B", "", "", "b2", v); },
         withFirstSection (presetA + ",{'name': 'B', 'note': '', 'url': '', 'uuid': 'b2', 'values': " +
                           sampleValuesText + "}," + presetC)},
        {"replace overwrites the preset of that name",
         [&] (KVXPresetController& c) { return c.replaceUserPreset ("a3", "A", "n3", "u3", v); },
         withFirstSection ("{'name': 'A', 'note': 'n3', 'url': 'u3', 'uuid': 'a3', 'values': " + sampleValuesText +
                           "}," + presetB + "," + presetC)},
        {"update keeps name, note and uuid",
         [&] (KVXPresetController& c) { return c.updateUserPreset ("b", "new url", v); },
         withFirstSection (presetA + ",{'name': 'B', 'note': 'nb', 'url': 'new url', 'uuid': 'b', 'values': " +
                           sampleValuesText + "}," + presetC)},
        {"updating a factory preset changes nothing",
         [&] (KVXPresetController& c) { return c.updateUserPreset ("f1", "x", v); }, fixture},
        {"edit renames and replaces the note, keeping the rest",
         [&] (KVXPresetController& c) { return c.editUserPreset ("a", "A2", "new note"); },
         withFirstSection ("{'name': 'A2', 'note': 'new note', 'url': 'ua', 'uuid': 'a', 'values': {'1': -6.0}}," +
                           presetB + "," + presetC)},
        {"delete removes the preset", [&] (KVXPresetController& c) { return c.deleteUserPreset (1); },
         withFirstSection (presetA + "," + presetC)},
        {"delete in another section leaves that section empty",
         [&] (KVXPresetController& c) { return c.deleteUserPreset (3); },
         "{'RW5M': {'favorite': 'b', 'sections': [{'about': 'mine', 'presets': [" + presetA + "," + presetB + "," +
             presetC + "], 'section': 'User'}, {'presets': [], 'section': 'More'}]}, 'other': {'kept': true}}"},
        {"move the last preset to the front", [&] (KVXPresetController& c) { return c.moveUserPreset (2, 0); },
         withFirstSection (presetC + "," + presetA + "," + presetB)},
        {"move the first preset to the end", [&] (KVXPresetController& c) { return c.moveUserPreset (0, 2); },
         withFirstSection (presetB + "," + presetC + "," + presetA)},
        {"a factory preset can be the favourite", [&] (KVXPresetController& c) { return c.setFavoritePreset (4); },
         "{'RW5M': {'favorite': 'f1', 'sections': [{'about': 'mine', 'presets': [" + presetA + "," + presetB + "," +
             presetC +
             "], 'section': 'User'}, {'presets': [{'name': 'D', 'uuid': 'd'}], 'section': 'More'}]},"
             " 'other': {'kept': true}}"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // A new Fixture per case keeps each case from seeing another's writes.
        Fixture f;
        const auto result = c.operation (*f.h.controller);

        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        // Compares bytes, so key order, number formatting and line endings all count, not just the
        // JSON content.
        EXPECT_EQ (fileBytes (f.user), fileText (c.expected));
        EXPECT_EQ (fileBytes (f.factoryFile), quoted (factory)) << "the factory file is never written";
        // After the operation, no file matching *.tmp* may remain next to the user file.
        EXPECT_EQ (f.user.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*.tmp*"), 0);
    }
}

TEST (KVXPresetEditingTest, SavingWithoutAUserFileCreatesItWithTheUserSection)
{
    TemporaryPresetFolder folder;
    const auto user = folder / "Music/Quintrel/QntUserPresets.json";
    PresetHarness h;
    // The factory path is empty, and the Music/Quintrel folders of the user path do not exist yet,
    // so the save has to create them.
    h.useFiles (user, {});
    h.controller->loadAllPresets();
    // Set beforehand so the test can see the save clear it.
    h.controller->presetModified = true;

    // Starts failed, so only a success reported by saveNewUserPreset passes the check below.
    juce::Result outcome = juce::Result::fail ("not set");
    const auto uuid = h.controller->saveNewUserPreset ("First", "a note", "", sampleValues(), &outcome);

    EXPECT_TRUE (outcome.wasOk()) << outcome.getErrorMessage();
    // The writer's layout: CRLF line ends, four-space indent, and keys sorted as strings, so "10"
    // follows "1" and "2" follows "19". A newly created file gets a User section with the default
    // about text and no favourite key.
    const auto text = "{\r\n"
                      "    \"RW5M\": {\r\n"
                      "        \"sections\": [\r\n"
                      "            {\r\n"
                      "                \"about\": \"User presets. Hooray!\\n\",\r\n"
                      "                \"presets\": [\r\n"
                      "                    {\r\n"
                      "                        \"name\": \"First\",\r\n"
                      "                        \"note\": \"a note\",\r\n"
                      "                        \"url\": \"\",\r\n"
                      "                        \"uuid\": \"" +
                      uuid.toStdString() +
                      "\",\r\n"
                      "                        \"values\": {\r\n"
                      "                            \"0\": 0.0,\r\n"
                      "                            \"1\": -6.0,\r\n"
                      "                            \"10\": 0.10000000149011612,\r\n"
                      "                            \"11\": 0.0,\r\n"
                      "                            \"12\": 0.0,\r\n"
                      "                            \"13\": 0.0,\r\n"
                      "                            \"14\": 0.0,\r\n"
                      "                            \"15\": 0.0,\r\n"
                      "                            \"16\": 0.0,\r\n"
                      "                            \"17\": 0.0,\r\n"
                      "                            \"18\": 0.0,\r\n"
                      "                            \"19\": 0.0,\r\n"
                      "                            \"2\": 0.0,\r\n"
                      "                            \"20\": 0.0,\r\n"
                      "                            \"21\": 0.0,\r\n"
                      "                            \"3\": 0.0,\r\n"
                      "                            \"4\": 0.0,\r\n"
                      "                            \"5\": 0.0,\r\n"
                      "                            \"6\": 0.0,\r\n"
                      "                            \"7\": 0.0,\r\n"
                      "                            \"8\": 0.0,\r\n"
                      "                            \"9\": 0.0\r\n"
                      "                        }\r\n"
                      "                    }\r\n"
                      "                ],\r\n"
                      "                \"section\": \"User\"\r\n"
                      "            }\r\n"
                      "        ]\r\n"
                      "    }\r\n"
                      "}";
    EXPECT_EQ (fileBytes (user), text);
    // The returned uuid is 36 characters and lower case, the usual textual UUID form.
    EXPECT_EQ (uuid.length(), 36);
    EXPECT_EQ (uuid, uuid.toLowerCase());

    // The new preset is the only one loaded, and it becomes the selected and recorded preset.
    ASSERT_EQ (h.controller->presets.size(), 1u);
    EXPECT_EQ (h.controller->selectedIndex, std::optional<uint32_t> (0u));
    EXPECT_FALSE (h.controller->presetModified);
    EXPECT_EQ (h.lastPresetRecorded, uuid);
    // The file holds the real value -6, while the processor receives normaliseParameter's mapping
    // of it.
    EXPECT_EQ (h.processor.get (1), normaliseParameter (1, -6.0f)) << "stored as the real value, applied normalised";
    // The last notification reports that the modified flag was cleared.
    EXPECT_EQ (h.log.back(), "modified:0");
}

TEST (KVXPresetEditingTest, AFileThatCannotBeReadIsLeftUntouchedAndReported)
{
    struct Operation
    {
        const char* label;
        std::function<juce::Result (KVXPresetController&)> run;
    };

    const auto v = sampleValues();
    const Operation operations[] = {
        {"save", [&] (KVXPresetController& c) { return c.saveUserPreset ("E", "", "", "e", v); }},
        {"save new",
         [&] (KVXPresetController& c)
         {
             // Starts ok, so a failure here must come from saveNewUserPreset itself.
             auto outcome = juce::Result::ok();
             const auto uuid = c.saveNewUserPreset ("E", "", "", v, &outcome);
             EXPECT_EQ (uuid, "") << "no uuid for a preset that was not saved";
             return outcome;
         }},
        {"replace", [&] (KVXPresetController& c) { return c.replaceUserPreset ("a", "A", "", "", v); }},
        {"update", [&] (KVXPresetController& c) { return c.updateUserPreset ("a", "", v); }},
        {"edit", [&] (KVXPresetController& c) { return c.editUserPreset ("a", "A2", ""); }},
        {"delete", [&] (KVXPresetController& c) { return c.deleteUserPreset (0); }},
        {"move", [&] (KVXPresetController& c) { return c.moveUserPreset (0, 1); }},
        {"favourite", [&] (KVXPresetController& c) { return c.setFavoritePreset (0); }},
    };

    // Three files that do not parse; each one is paired with every operation above, giving 24
    // runs.
    const char* contents[] = {
        "{\"RW5M\": {\"sections\": [",                 // truncated
        "{\"RW5M\": {\"sections\": []}} // a comment", // comments are not JSON
        "\xef\xbb\xbf{\"RW5M\": \"\xff\"}",            // not UTF-8
    };

    for (const auto* content : contents)
    {
        for (const auto& operation : operations)
        {
            SCOPED_TRACE (std::string (operation.label) + " on " + content);
            Fixture f;
            // Overwritten after loading, so the controller's list is still the fixture's while the
            // file on disk is unreadable.
            writeBytes (f.user, content); // after loading: the list still holds A, B, C, D
            const auto presetsBefore = f.h.controller->presets.size();
            // Cleared so that any notification from the failed operation would show up.
            f.h.log.clear();

            const auto result = operation.run (*f.h.controller);

            // A failure must leave the file bytes, the in-memory list and the log as they were,
            // and its message carries the controller's prefix.
            EXPECT_TRUE (result.failed());
            EXPECT_TRUE (result.getErrorMessage().startsWith ("KVXPresetController: "));
            EXPECT_EQ (fileBytes (f.user), content);
            EXPECT_EQ (f.h.controller->presets.size(), presetsBefore) << "nothing reloaded";
            EXPECT_TRUE (f.h.log.empty());
        }
    }
}

TEST (KVXPresetEditingTest, AnUnexpectedLayoutIsLeftUntouchedAndReported)
{
    struct Case
    {
        const char* label;
        const char* content;
        std::function<juce::Result (KVXPresetController&)> run;
    };

    const auto v = sampleValues();
    // Each file has the wrong shape for its operation: the product as an array, sections as an
    // object, a top-level array, an empty file, a first section without preset a, or presets as an
    // object. Each run must fail and leave the bytes intact.
    const Case cases[] = {
        {"save into a product array", "{\"RW5M\": [1]}",
         [&] (KVXPresetController& c) { return c.saveUserPreset ("E", "", "", "e", v); }},
        {"save into a sections object", "{\"RW5M\": {\"sections\": {\"x\": 1}}}",
         [&] (KVXPresetController& c) { return c.saveUserPreset ("E", "", "", "e", v); }},
        {"save into a top-level array", "[]",
         [&] (KVXPresetController& c) { return c.saveUserPreset ("E", "", "", "e", v); }},
        {"favourite into a product array", "{\"RW5M\": [1]}",
         [&] (KVXPresetController& c) { return c.setFavoritePreset (0); }},
        {"edit in an empty file", "", [&] (KVXPresetController& c) { return c.editUserPreset ("a", "A2", ""); }},
        {"edit a preset outside the user section", "{\"RW5M\": {\"sections\": [{\"presets\": []}]}}",
         [&] (KVXPresetController& c) { return c.editUserPreset ("a", "A2", ""); }},
        {"move within a presets object", "{\"RW5M\": {\"sections\": [{\"presets\": {\"k\": {\"uuid\": \"a\"}}}]}}",
         [&] (KVXPresetController& c) { return c.moveUserPreset (0, 0); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Fixture f;
        writeBytes (f.user, c.content);

        const auto result = c.run (*f.h.controller);

        EXPECT_TRUE (result.failed());
        EXPECT_EQ (fileBytes (f.user), c.content);
    }
}

TEST (KVXPresetEditingTest, AFailedWriteIsReported)
{
    struct Case
    {
        const char* label;
        const char* blocker; // a file or folder that stands in the way
        const char* userPath;
    };

    const Case cases[] = {
        {"the user file's path is a folder", "Quintrel/QntUserPresets.json/", "Quintrel/QntUserPresets.json"},
        {"the user folder's path is a file", "Quintrel", "Quintrel/QntUserPresets.json"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        TemporaryPresetFolder folder;
        const std::string blocker = c.blocker;

        // A trailing slash marks the blocker as a folder. Either a folder sits at the user file's
        // own path, or a plain file named Quintrel sits where the user folder must go.
        if (blocker.back() == '/')
            (folder / c.blocker).createDirectory();
        else
            writeBytes (folder / c.blocker, "x");

        PresetHarness h;
        h.useFiles (folder / c.userPath, {});
        // No user file and no factory file exist, so nothing is loaded.
        h.controller->loadAllPresets();

        auto outcome = juce::Result::ok();
        // A failed save returns an empty uuid.
        EXPECT_EQ (h.controller->saveNewUserPreset ("E", "", "", sampleValues(), &outcome), "");
        EXPECT_TRUE (outcome.failed());
        // With no presets loaded, index 0 names nothing and the call still succeeds.
        EXPECT_TRUE (h.controller->setFavoritePreset (0).wasOk()) << "nothing to do without presets";
        // The failed save added nothing to the in-memory list.
        EXPECT_TRUE (h.controller->presets.empty());
    }
}

TEST (KVXPresetEditingTest, TwoWritersSavingAtOnceKeepEveryPreset)
{
    TemporaryPresetFolder folder;
    const auto user = folder / "Quintrel/QntUserPresets.json";
    constexpr int savesEach = 100;

    // Each thread owns its harness and controller, but both point at the same user file, so every
    // preset the other thread saved must survive each save.
    auto saveMany = [&] (const char* prefix, std::vector<std::string>& failures)
    {
        PresetHarness h;
        h.useFiles (user, {});

        for (int i = 0; i < savesEach; ++i)
        {
            auto outcome = juce::Result::ok();
            // Names run A0 to A99 and B0 to B99, so all 200 are distinct.
            h.controller->saveNewUserPreset (prefix + juce::String (i), "", "", sampleValues(), &outcome);

            if (outcome.failed())
                failures.push_back (outcome.getErrorMessage().toStdString());
        }
    };

    std::vector<std::string> failuresA, failuresB;
    std::thread a (saveMany, "A", std::ref (failuresA));
    std::thread b (saveMany, "B", std::ref (failuresB));
    a.join();
    b.join();

    // gtest streams the message only when the check fails, so front() is reached only on a
    // non-empty vector.
    EXPECT_TRUE (failuresA.empty()) << failuresA.front();
    EXPECT_TRUE (failuresB.empty()) << failuresB.front();

    const auto document = nlohmann::json::parse (fileBytes (user));
    std::set<std::string> names;

    for (const auto& preset : document.at ("RW5M").at ("sections").at (0).at ("presets"))
        names.insert (preset.at ("name").get<std::string>());

    // 200 distinct names in the first section mean no save was lost. A99 and B0 are the last save
    // of one writer and the first of the other.
    EXPECT_EQ (names.size(), 2u * savesEach);
    EXPECT_EQ (names.count ("A99") + names.count ("B0"), 2u);
}

TEST (KVXPresetEditingTest, DeletingFromAnEmptyFileWritesNull)
{
    Fixture f;
    writeBytes (f.user, "");

    // Deleting index 0, which is A in the loaded list, from an empty file succeeds and leaves the
    // literal text null.
    EXPECT_TRUE (f.h.controller->deleteUserPreset (0).wasOk());
    EXPECT_EQ (fileBytes (f.user), "null");
}

TEST (KVXPresetEditingTest, DeletingAndMovingWithoutAUserFileDoNothing)
{
    Fixture f;
    // Removed after loading, so the list still holds presets. Delete and move must neither
    // recreate the file nor notify.
    f.user.deleteFile();
    f.h.log.clear();

    EXPECT_TRUE (f.h.controller->deleteUserPreset (0).wasOk());
    EXPECT_TRUE (f.h.controller->moveUserPreset (0, 1).wasOk());
    EXPECT_FALSE (f.user.exists());
    EXPECT_TRUE (f.h.log.empty());
}

TEST (KVXPresetEditingTest, DeletingTheSelectedPresetFallsBackToTheFavourite)
{
    Fixture f;
    auto& c = *f.h.controller;
    // Selects A, index 0, whose parameter 1 is -6.
    ASSERT_TRUE (c.applyPreset (0, true, true)); // A
    f.h.log.clear();

    ASSERT_TRUE (c.deleteUserPreset (0).wasOk());

    // Five presets minus A leaves four, and the selection moves to the favourite B.
    ASSERT_EQ (c.presets.size(), 4u);
    EXPECT_EQ (c.presets[*c.selectedIndex].uuid, "b");
    EXPECT_EQ (f.h.lastPresetRecorded, "b");
    // jmap maps -6 from the range -36..0 onto 0..1: (-6 + 36) / 36 = 0.8333. That is A's value,
    // still in the processor because the fallback to B does not apply B's values.
    EXPECT_EQ (f.h.processor.get (1), juce::jmap (-6.0f, -36.0f, 0.0f, 0.0f, 1.0f)) << "values stay";
    EXPECT_TRUE (c.presetModified) << "-6 dB differs from the favourite's -3 dB";
    // The reload is the last notification.
    EXPECT_EQ (f.h.log.back(), "reloaded");
}

TEST (KVXPresetEditingTest, EditingAnnouncesTheRememberedPresetsName)
{
    struct Case
    {
        const char* label;
        juce::String uuid;
        juce::String name;
        juce::String note;
        Log log;
    };

    // After loading, the favourite B (index 1) is the remembered preset; every reload selects it again.
    const Case cases[] = {
        {"note only of the remembered preset",
         "b",
         "B",
         "other",
         {"name:B", "name:B:apply", "uuid:b", "selected:1", "reloaded"}},
        {"another preset", "a", "A2", "na", {"name:B:apply", "uuid:b", "selected:1", "reloaded"}},
        {"nothing changes", "b", "B", "nb", {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Fixture f;
        f.h.log.clear();

        EXPECT_TRUE (f.h.controller->editUserPreset (c.uuid, c.name, c.note).wasOk());
        // Compares the whole log, so both the notifications and their order matter. Changing B's
        // note announces name:B before the reload re-applies it. Renaming A only re-applies the
        // remembered B. An edit matching the stored name and note emits nothing and does not
        // reload.
        EXPECT_EQ (f.h.log, c.log);
    }
}

TEST (KVXPresetEditingTest, FavouriteIsAnnouncedAfterTheReload)
{
    Fixture f;
    f.h.log.clear();

    // Index 2 is C.
    EXPECT_TRUE (f.h.controller->setFavoritePreset (2).wasOk());

    EXPECT_EQ (f.h.controller->favoriteIndex, 2u);
    ASSERT_GE (f.h.log.size(), 2u);
    // The favourite change is announced only after the reload, as the second-to-last and last
    // entries.
    EXPECT_EQ (f.h.log[f.h.log.size() - 2], "reloaded");
    EXPECT_EQ (f.h.log.back(), "favoriteChanged");
}
