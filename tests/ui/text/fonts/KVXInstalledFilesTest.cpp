/*
 * Tests how KVXInstalledFiles::find resolves a table path to an installed file. It looks in the
 * user folder first, then in each bundle folder in order, and returns a file only if it lies below
 * the maker's folder. It also tests how Places::ofThisProcess builds the user folder from
 * XDG_DATA_HOME or HOME. The fixture gives each test its own temporary folder and puts HOME and
 * XDG_DATA_HOME back afterwards, since several tests overwrite them.
 */
#include "framework/ui/text/fonts/KVXInstalledFiles.h"

#include "product/parameters/QNT0007Constants.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace juce;

namespace
{
/** A private temporary folder, and HOME and XDG_DATA_HOME as they were before the test. */
class KVXInstalledFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The result is a unique path that does not yet exist; it is then made into a directory.
        folder = File::createTempFile ("KVXInstalledFiles");
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override
    {
        // Puts back the values captured when the fixture was built, before the test could change
        // them.
        restore ("HOME", savedHome);
        restore ("XDG_DATA_HOME", savedDataHome);
        folder.deleteRecursively();
    }

    static std::optional<std::string> current (const char* name)
    {
        // Returns nullopt for an unset variable, so restore can tell unset from empty and unset it
        // again.
        const char* value = std::getenv (name);
        return value != nullptr ? std::optional<std::string> (value) : std::nullopt;
    }

    static void restore (const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv (name, value->c_str(), 1);
        else
            unsetenv (name);
    }

    // Makes the parent folders and writes the file's own path into it. A failed ASSERT here
    // returns only from this helper, not from the test.
    static void put (const File& file)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (file.getFullPathName()));
    }

    File folder;
    // Member initialisers run when the fixture is constructed, before SetUp and before any setenv
    // in the test body.
    const std::optional<std::string> savedHome = current ("HOME");
    const std::optional<std::string> savedDataHome = current ("XDG_DATA_HOME");
};

const String languageFile = String (QNT0007Constants::languageFile());
} // namespace

TEST_F (KVXInstalledFilesTest, SeeksTheUserFolderFirstThenEachBundleFolder)
{
    // A user folder and two bundle folders, searched in that order.
    const KVXInstalledFiles::Places places{
        folder.getChildFile ("user/Quintrel"),
        {folder.getChildFile ("vst3/Contents/Resources"), folder.getChildFile ("lv2")}};
    const File roots[] = {places.userFolder, places.bundleFolders[0], places.bundleFolders[1]};

    struct Case
    {
        std::string name;
        std::vector<int> present; // indices into roots holding the file
        int expected;             // index into roots, -1 for none
    };

    const std::vector<Case> cases = {
        {"nowhere", {}, -1},
        {"user folder only", {0}, 0},
        {"user folder before the bundle", {0, 1, 2}, 0},
        {"first bundle folder", {1, 2}, 1},
        {"second bundle folder", {2}, 2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Every root is emptied first, so files put for an earlier case cannot decide a later one.
        for (const auto& root : roots)
            root.deleteRecursively();
        for (const auto index : c.present)
            put (roots[index].getChildFile ("v3.15.0/0007_i18n.gz"));

        // Returns a default File when no place holds the file.
        const auto found = KVXInstalledFiles::find (languageFile, places);
        EXPECT_EQ (found, c.expected < 0 ? File() : roots[c.expected].getChildFile ("v3.15.0/0007_i18n.gz"));
    }
}

TEST_F (KVXInstalledFilesTest, FindsOnlyFilesBelowTheMakersFolder)
{
    const KVXInstalledFiles::Places places{folder, {}};
    put (folder.getChildFile ("v3.15.0/0007_i18n.gz"));
    put (folder.getChildFile (".assets/.textv.1"));

    struct Case
    {
        std::string name;
        String tablePath;
        File expected;
    };

    // Only files below the places are found. The maker's folder itself, a directory, a path
    // outside it and an empty path all give a default File.
    const std::vector<Case> cases = {
        {"a file in a subfolder", languageFile, folder.getChildFile ("v3.15.0/0007_i18n.gz")},
        {"a hidden file in a hidden folder", String (QNT0007Constants::textFontFile()),
         folder.getChildFile (".assets/.textv.1")},
        {"a missing file", String (QNT0007Constants::secondTextFontFile()), {}},
        {"the folder itself", KVXInstalledFiles::macFolder, {}},
        {"a directory is not a file", "/Library/Application Support/Quintrel/v3.15.0", {}},
        {"a path elsewhere", "/etc/hostname", {}},
        {"an empty path", "", {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (KVXInstalledFiles::find (c.tablePath, places), c.expected);
    }
}

TEST_F (KVXInstalledFilesTest, UserFolderFollowsXdgDataHomeWhenItIsAbsolute)
{
    // HOME points into the temporary folder, so the fallback user folder is predictable.
    setenv ("HOME", folder.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
    const auto fallback = folder.getChildFile ("home/.local/share/Quintrel");

    struct Case
    {
        std::string name;
        std::optional<std::string> dataHome;
        File expected;
    };

    // XDG_DATA_HOME is used only when it is absolute. Unset, empty or relative values fall back to
    // .local/share below HOME.
    const std::vector<Case> cases = {
        {"unset", std::nullopt, fallback},
        {"empty", "", fallback},
        {"relative", "data/share", fallback},
        {"absolute", folder.getChildFile ("data").getFullPathName().toStdString(),
         folder.getChildFile ("data/Quintrel")},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        restore ("XDG_DATA_HOME", c.dataHome);
        // Reads the environment at the time of the call, so each case sees the value it just set.
        const auto places = KVXInstalledFiles::Places::ofThisProcess();
        EXPECT_EQ (places.userFolder, c.expected);
        // The folder of the running program is the last place, as for an LV2 binary.
        ASSERT_FALSE (places.bundleFolders.isEmpty());
        EXPECT_EQ (places.bundleFolders.getLast(),
                   File::getSpecialLocation (File::currentApplicationFile).getParentDirectory());
    }
}

TEST_F (KVXInstalledFilesTest, FindsTheLanguageFileInTheUsersDataFolder)
{
    // Only XDG_DATA_HOME is set; the one-argument find uses the places of this process, whose user
    // folder is below it.
    setenv ("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
    const auto installed = folder.getChildFile ("Quintrel/v3.15.0/0007_i18n.gz");
    put (installed);

    EXPECT_EQ (KVXInstalledFiles::find (languageFile), installed);
}
