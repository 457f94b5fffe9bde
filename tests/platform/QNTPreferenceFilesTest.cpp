/*
 * Runs the JSON preference files against a private HOME and XDG_CONFIG_HOME that the PrivateHome
 * fixture builds for each test. The fixture captures both variables when it is constructed, before
 * SetUp changes them, then restores them and deletes its folder in TearDown. Each test puts bytes
 * straight into the shared file, calls QNTPreferenceFiles::read and synchronize, and inspects the
 * results through QNTAtomicFile::read. The cases cover where the folder resolves, how unparsable
 * or oversized files are moved aside whole only when a synchronisation writes, merging that keeps
 * foreign members, and writers that are killed or stuck.
 */
#include "platform/files/QNTPreferenceFiles.h"
#include "platform/files/QNTAtomicFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using Json = nlohmann::json;

/** A private folder for one test, HOME and XDG_CONFIG_HOME pointed into it and restored after. */
class PrivateHome : public ::testing::Test
{
protected:
    // mkdtemp gives every test a fresh, uniquely named root. Only the home folder is created here.
    // The config folder is left for the code under test to make, which
    // NothingToWriteTouchesNothing depends on.
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "QNTPreferenceFilesTest-XXXXXX").string();
        // mkdtemp rewrites the trailing XXXXXX inside pattern's own buffer, so pattern.data() is
        // passed and root is read from pattern afterwards. A failed ASSERT stops SetUp.
        ASSERT_NE (::mkdtemp (pattern.data()), nullptr);
        root = pattern;
        fs::create_directories (root / "home");
        setenv ("HOME", (root / "home").c_str(), 1);
        setenv ("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    }

    void TearDown() override
    {
        // The saved values were captured at construction, so the environment goes back to what it
        // was before SetUp changed it, including being unset.
        restore ("HOME", savedHome);
        restore ("XDG_CONFIG_HOME", savedConfig);
        std::error_code error;
        // The error_code overload means a failed cleanup is ignored rather than thrown out of
        // TearDown.
        fs::remove_all (root, error);
    }

    // An unset variable is kept as nullopt, distinct from an empty string, so restore can unset it
    // instead of setting it to "".
    static std::optional<std::string> current (const char* name)
    {
        const auto* value = std::getenv (name);
        return value != nullptr ? std::optional<std::string> (value) : std::nullopt;
    }

    static void restore (const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv (name, value->c_str(), 1);
        else
            unsetenv (name);
    }

    // Parent folders are created first. The temporary ofstream is flushed and closed at the end of
    // the statement, so the bytes are on disk before the next line runs.
    static void write (const fs::path& file, const std::string& bytes)
    {
        fs::create_directories (file.parent_path());
        std::ofstream (file, std::ios::binary) << bytes;
    }

    // "<missing>" makes an absent file compare unequal to any expected content, including the
    // empty bytes of the "empty file" case.
    static std::string bytesOf (const fs::path& file) { return QNTAtomicFile::read (file).value_or ("<missing>"); }

    // The path under config/Quintrel that the fixture's absolute XDG_CONFIG_HOME resolves to for
    // the name com.quintrel.
    fs::path sharedFile() const { return root / "config" / "Quintrel" / "com.quintrel.json"; }

    fs::path root;
    // Default member initializers run before SetUp, so these hold the values from before the test
    // started.
    const std::optional<std::string> savedHome = current ("HOME");
    const std::optional<std::string> savedConfig = current ("XDG_CONFIG_HOME");
};

using QNTPreferenceFilesTest = PrivateHome;
} // namespace

// Only an absolute XDG_CONFIG_HOME is honoured. An unset, empty or relative value falls back to
// HOME/.config. fileOf adds ".json" to the name inside the same folder.
TEST_F (QNTPreferenceFilesTest, TheFolderFollowsAnAbsoluteConfigurationFolderOnly)
{
    struct Case
    {
        const char* label;
        std::optional<std::string> configHome;
        fs::path expected; // relative to the private root
    };

    const Case cases[] = {
        {"unset", std::nullopt, "home/.config/Quintrel"},
        {"empty", "", "home/.config/Quintrel"},
        {"relative", "config", "home/.config/Quintrel"},
        {"absolute", "<root>/elsewhere", "elsewhere/Quintrel"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);

        if (!c.configHome)
            unsetenv ("XDG_CONFIG_HOME");
        else if (c.configHome->starts_with ("<root>"))
            setenv ("XDG_CONFIG_HOME", (root.string() + c.configHome->substr (6)).c_str(), 1);
        else
            setenv ("XDG_CONFIG_HOME", c.configHome->c_str(), 1);

        EXPECT_EQ (QNTPreferenceFiles::folder(), root / c.expected);
        EXPECT_EQ (QNTPreferenceFiles::fileOf ("com.quintrel.0007"), root / c.expected / "com.quintrel.0007.json");
    }
}

// A read of an unparsable or non-object file gives an empty object and moves nothing. The next
// synchronize moves the old bytes unchanged to the next free ".unreadable-N" and writes only the
// new members.
TEST_F (QNTPreferenceFilesTest, AFileThatHoldsNoObjectIsSetAsideWholeAndReadsAsEmpty)
{
    struct Case
    {
        const char* label;
        std::string bytes;
        bool earlierOneSetAside; // "<file>.unreadable-1" exists already and must survive
    };

    const Case cases[] = {
        {"cut short", "{\"DarkMode\": 1,", false},
        {"empty file", "", false},
        {"an array", "[1, 2]", false},
        {"a number", "7", false},
        {"not text at all", std::string ("\x00\xff{", 3), false},
        {"second bad file", "{{", true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto file = sharedFile();
        // Each case starts from an empty folder, so set-aside files left by earlier cases cannot
        // shift the numbering.
        fs::remove_all (file.parent_path());
        write (file, c.bytes);

        // A file already at ".unreadable-1" forces the next suffix: the new set-aside goes to
        // ".unreadable-2" and the earlier one keeps its bytes.
        if (c.earlierOneSetAside)
            write (file.string() + ".unreadable-1", "earlier");

        EXPECT_EQ (QNTPreferenceFiles::read ("com.quintrel"), Json::object());
        EXPECT_EQ (bytesOf (file), c.bytes) << "a read sets nothing aside";

        EXPECT_TRUE (QNTPreferenceFiles::synchronize ("com.quintrel", Json{{"Tooltips", 0}}));

        EXPECT_EQ (QNTPreferenceFiles::read ("com.quintrel"), (Json{{"Tooltips", 0}}));
        const auto aside = file.string() + (c.earlierOneSetAside ? ".unreadable-2" : ".unreadable-1");
        EXPECT_EQ (bytesOf (aside), c.bytes);

        if (c.earlierOneSetAside)
        {
            EXPECT_EQ (bytesOf (file.string() + ".unreadable-1"), "earlier");
        }
    }
}

TEST_F (QNTPreferenceFilesTest, ASynchronisationChangesOnlyItsOwnMembers)
{
    // Holds a member of another product, with a nested null, that a synchronisation of other keys
    // must keep exactly.
    write (sharedFile(), R"({"DarkMode": 1, "Language": "French", "Other product's key": [1, {"a": null}]})");

    // DarkMode is overwritten, Scrolling is added, and members missing from the update stay
    // untouched.
    EXPECT_TRUE (QNTPreferenceFiles::synchronize ("com.quintrel", Json{{"DarkMode", 0}, {"Scrolling", 1}}));

    EXPECT_EQ (QNTPreferenceFiles::read ("com.quintrel"), (Json{{"DarkMode", 0},
                                                                {"Language", "French"},
                                                                {"Other product's key", {1, {{"a", nullptr}}}},
                                                                {"Scrolling", 1}}));
}

// An empty update returns true without creating the folder. On an existing non-JSON file it
// neither writes nor sets the file aside.
TEST_F (QNTPreferenceFilesTest, NothingToWriteTouchesNothing)
{
    EXPECT_TRUE (QNTPreferenceFiles::synchronize ("com.quintrel", Json::object()));
    EXPECT_FALSE (fs::exists (root / "config")) << "not even the folder is made";

    write (sharedFile(), "not JSON");
    EXPECT_TRUE (QNTPreferenceFiles::synchronize ("com.quintrel", Json::object()));
    EXPECT_EQ (bytesOf (sharedFile()), "not JSON");
}

// A directory stands where the file belongs, so replacing it fails. synchronize then returns false
// and leaves the directory's contents alone.
TEST_F (QNTPreferenceFilesTest, AFileThatCannotBeReadIsNeverWrittenOver)
{
    // A folder where the file should be: the replacement must fail and the folder keep its content.
    fs::create_directories (sharedFile());
    write (sharedFile() / "inside", "kept");

    EXPECT_FALSE (QNTPreferenceFiles::synchronize ("com.quintrel", Json{{"DarkMode", 0}}));
    EXPECT_EQ (bytesOf (sharedFile() / "inside"), "kept");
    EXPECT_EQ (QNTPreferenceFiles::read ("com.quintrel"), Json::object());
}

// A child process writes in an endless loop and is killed with SIGKILL after a random pause. After
// every one of the 100 rounds the file must parse, and its Text length must equal its stored
// Length.
TEST_F (QNTPreferenceFilesTest, AWriterKilledAtAnyMomentLeavesAWholeFile)
{
    // Each write stores a long text and its length; a file cut anywhere would not parse, and a
    // mix of two writes would not match its own length.
    std::mt19937 random (12345);
    // Pauses run from 0 to 3000 microseconds. A fixed seed repeats the same sequence on every run.
    std::uniform_int_distribution<int> pause (0, 3000);

    for (int round = 0; round < 100; ++round)
    {
        SCOPED_TRACE (round);
        // The parent waits on this pipe until the child's first synchronize has returned, so the
        // file exists before any kill.
        int ready[2];
        ASSERT_EQ (::pipe (ready), 0);

        const auto child = ::fork();
        ASSERT_GE (child, 0);

        if (child == 0)
        {
            ::close (ready[0]);

            // The loop never ends on its own, so the child always dies by the parent's SIGKILL.
            for (int n = 1;; ++n)
            {
                // Lengths range from 20000 to 69999 and the fill letter cycles. For n = 1 that is
                // 20000 + 7919 = 27919 copies of 'b'. Neighbouring writes differ in length, so a
                // mix of two would not match its Length.
                const std::string text (static_cast<size_t> (20000 + (n * 7919) % 50000),
                                        static_cast<char> ('a' + n % 26));
                QNTPreferenceFiles::synchronize ("com.quintrel", Json{{"Text", text}, {"Length", text.size()}});

                if (n == 1)
                    (void)!::write (ready[1], "x", 1);
            }
        }

        ::close (ready[1]);
        char signal = 0;
        ASSERT_EQ (::read (ready[0], &signal, 1), 1);
        ::close (ready[0]);

        // Where the kill lands is chance; what it leaves behind is checked exactly.
        ::usleep (static_cast<useconds_t> (pause (random)));
        ::kill (child, SIGKILL);
        int status = 0;
        ::waitpid (child, &status, 0);

        const auto bytes = QNTAtomicFile::read (sharedFile());
        ASSERT_TRUE (bytes.has_value());
        // With exceptions off, invalid text parses to a discarded value that is not an object, so
        // the next ASSERT catches it.
        const auto stored = Json::parse (*bytes, nullptr, false);
        ASSERT_TRUE (stored.is_object()) << "the file does not parse after the kill";
        ASSERT_TRUE (stored.contains ("Text") && stored.contains ("Length"));
        EXPECT_EQ (stored["Text"].get<std::string>().size(), stored["Length"].get<size_t>());
    }

    // The temporary files of killed writers do not stand in the way of the next write, which
    // removes them.
    EXPECT_TRUE (QNTPreferenceFiles::synchronize ("com.quintrel", Json{{"Text", "done"}}));
    EXPECT_EQ (QNTPreferenceFiles::read ("com.quintrel")["Text"], "done");

    // Any ".tmp" left by a killed child must be gone after the last write.
    for (const auto& entry : fs::directory_iterator (sharedFile().parent_path()))
        EXPECT_FALSE (entry.path().extension() == ".tmp") << entry.path();
}

TEST_F (QNTPreferenceFilesTest, ASynchronisationRemovesTheTemporariesOfGoneOrLongStuckWriters)
{
    // A process id that is free: a child that has ended and been waited for.
    const auto child = ::fork();
    ASSERT_GE (child, 0);
    if (child == 0)
        ::_exit (0);
    ASSERT_EQ (::waitpid (child, nullptr, 0), child);
    const auto gone = std::to_string (child);
    const auto alive = std::to_string (::getpid());

    struct Case
    {
        std::string name;
        std::chrono::seconds age;
        bool removed;
    };

    const Case cases[] = {
        {".com.quintrel.json." + gone + "-0.tmp", std::chrono::seconds (0), true},
        {".com.quintrel.json." + gone + "-17.tmp", std::chrono::seconds (0), true},
        {".com.quintrel.json." + alive + "-3.tmp", std::chrono::seconds (0), false},
        {".com.quintrel.json." + alive + "-4.tmp", std::chrono::seconds (50), false},
        {".com.quintrel.json." + alive + "-5.tmp", std::chrono::seconds (90), true},
        // Not this file's temporaries: another file's, and names of another shape.
        {".com.quintrel.0007.json." + gone + "-0.tmp", std::chrono::seconds (0), false},
        {".com.quintrel.json." + gone + ".tmp", std::chrono::seconds (600), false},
        {".com.quintrel.json.x" + gone + "-0.tmp", std::chrono::seconds (600), false},
        {".com.quintrel.json." + gone + "-0.tmp.saved", std::chrono::seconds (600), false},
        {"com.quintrel.json." + gone + "-0.tmp", std::chrono::seconds (600), false},
    };

    const auto folder = sharedFile().parent_path();
    fs::create_directories (folder);

    for (const auto& c : cases)
    {
        write (folder / c.name, "left behind");
        // Ages are set by moving the modification time back from now.
        fs::last_write_time (folder / c.name, fs::file_time_type::clock::now() - c.age);
    }

    EXPECT_TRUE (QNTPreferenceFiles::synchronize ("com.quintrel", Json{{"DarkMode", 0}}));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (fs::exists (folder / c.name), !c.removed);
    }
    EXPECT_EQ (QNTPreferenceFiles::read ("com.quintrel"), (Json{{"DarkMode", 0}}));
}

// A file of exactly maximumFileBytes is read normally. A larger one reads as empty and is moved
// aside whole on the next synchronize, just like an unparsable file.
TEST_F (QNTPreferenceFilesTest, AFileLargerThanAPreferenceFileCanBeIsSetAsideWholeAndReadsAsEmpty)
{
    struct Case
    {
        const char* label;
        std::uintmax_t bytes;
        bool setAside;
    };

    const Case cases[] = {
        {"at the limit", QNTPreferenceFiles::maximumFileBytes, false},
        {"one byte over", QNTPreferenceFiles::maximumFileBytes + 1, true},
        {"ten times over", 10 * QNTPreferenceFiles::maximumFileBytes, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto file = sharedFile();
        fs::remove_all (file.parent_path());

        // A valid object of exactly the size, padded out with white space.
        const std::string frame = R"({"Language": "French"})";
        auto bytes = frame;
        // The frame is 22 bytes, so padding with c.bytes - 22 spaces after the "{" gives valid
        // JSON of exactly c.bytes bytes.
        bytes.insert (1, std::string (c.bytes - frame.size(), ' '));
        ASSERT_EQ (bytes.size(), c.bytes);
        write (file, bytes);

        const auto read = QNTPreferenceFiles::read ("com.quintrel");
        // value returns "" when Language is absent, which is what the empty object of an oversized
        // file gives.
        EXPECT_EQ (read.value ("Language", ""), c.setAside ? "" : "French");

        EXPECT_TRUE (QNTPreferenceFiles::synchronize ("com.quintrel", Json{{"Tooltips", 0}}));
        EXPECT_EQ (fs::exists (file.string() + ".unreadable-1"), c.setAside);

        if (c.setAside)
        {
            EXPECT_EQ (bytesOf (file.string() + ".unreadable-1"), bytes);
            EXPECT_EQ (QNTPreferenceFiles::read ("com.quintrel"), (Json{{"Tooltips", 0}}));
        }
        else
        {
            EXPECT_EQ (QNTPreferenceFiles::read ("com.quintrel").value ("Language", ""), "French");
        }
    }
}
