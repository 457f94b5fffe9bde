/*
 * Checks preference entries, which read and write one key of a JSON preference file through a
 * domain; an empty product id names the shared file "com.quintrel", any other id names
 * "com.quintrel.<id>". Entries read a value only when it is stored as the type asked for, and a
 * mismatch yields 0 or an empty text. Writes through a domain's entries stay held until the domain
 * ends and are then merged into the file, so keys stored meanwhile by other writers survive. A
 * domain that wrote nothing leaves the folder byte for byte as it was.
 */
#include "framework/editor/prefs/KVXPrefsEntry.h"
#include "framework/editor/prefs/KVXPrefsDomain.h"
#include "platform/files/QNTPreferenceFiles.h"

#include "editor/PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
using juce::KVXPrefsDomain;
using juce::KVXPrefsEntry;
using Json = nlohmann::json;

// Appended piece by piece: g++ 12 warns falsely about "w" + std::string.
std::string keyOf (int writer, int k)
{
    // Gives each writer its own key names, e.g. writer 1 and k 42 give "w1-42", so two processes
    // never store the same key.
    std::string key ("w");
    key.append (std::to_string (writer)).append ("-").append (std::to_string (k));
    return key;
}
} // namespace

TEST (KVXPrefsEntryTest, DomainsNameTheSharedAndTheProductId)
{
    const PrivateConfigFolder config;
    EXPECT_EQ (KVXPrefsDomain ("").getApplicationId(), "com.quintrel");
    EXPECT_EQ (KVXPrefsDomain ("0007").getApplicationId(), "com.quintrel.0007");

    {
        // Both domains end at the closing brace, which is when their writes land; the checks below
        // read the files only after that.
        KVXPrefsDomain shared ("");
        KVXPrefsDomain product ("0007");
        KVXPrefsEntry (shared, "A").setInt (1);
        KVXPrefsEntry (product, "B").setInt (2);
    }

    EXPECT_EQ (jsonOf (config.sharedFile()), (Json{{"A", 1}}));
    EXPECT_EQ (jsonOf (config.productFile()), (Json{{"B", 2}}));
}

TEST (KVXPrefsEntryTest, IntsAndTextsAreReadOnlyAsTheirOwnType)
{
    struct Case
    {
        const char* label;
        Json stored; // null: the key is missing
        bool intFound;
        int intValue;
        bool textFound;
    };

    // The int cases bracket 32-bit range: -2^31 and 2^31-1 are found, while one step past either
    // end, and 2^32, are not found rather than wrapped. 2.0 counts as an int because it is whole,
    // 1.5 does not, and text is found only for JSON strings, even "1".
    const Case cases[] = {
        {"missing", nullptr, false, 0, false},
        {"int", 7, true, 7, false},
        {"negative int", -3, true, -3, false},
        {"lowest int", -2147483648LL, true, -2147483647 - 1, false},
        {"highest int", 2147483647, true, 2147483647, false},
        {"one past the highest int", 2147483648LL, false, 0, false},
        {"2^32", 4294967296LL, false, 0, false},
        {"one below the lowest int", -2147483649LL, false, 0, false},
        {"a fraction", 1.5, false, 0, false},
        {"a whole number written with a fraction", 2.0, true, 2, false},
        {"true", true, false, 0, false},
        {"a text holding a number", "1", false, 0, true},
        {"an empty text", "", false, 0, true},
        {"an array", Json::array ({1}), false, 0, false},
        {"an object", Json{{"a", 1}}, false, 0, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const PrivateConfigFolder config;
        // "Other" keeps the file non-empty in the missing case, so the check is about the key and
        // not about an empty store.
        auto content = Json{{"Other", 1}};

        if (!c.stored.is_null())
            content["Key"] = c.stored;

        writeBytes (config.sharedFile(), content.dump());
        // Taken before any read, so the final check proves that reads of every kind, including
        // mismatched ones, never rewrite the file.
        const auto before = bytesOf (config.sharedFile());

        {
            const KVXPrefsDomain domain ("");
            KVXPrefsEntry entry (domain, "Key");

            // found tells only about the last read: getInt clears it on a mismatch and getString
            // then sets it afresh.
            EXPECT_EQ (entry.getInt(), c.intValue);
            EXPECT_EQ (entry.found, c.intFound);

            const auto text = entry.getString();
            EXPECT_EQ (entry.found, c.textFound);
            EXPECT_EQ (text, c.textFound ? c.stored.get<std::string>() : std::string());
        }

        EXPECT_EQ (bytesOf (config.sharedFile()), before) << "reads changed the store";
    }
}

TEST (KVXPrefsEntryTest, TextsAreReadWhole)
{
    const PrivateConfigFolder config;
    // The 20000-byte text and the one with a zero inside must come back with their full length;
    // building withZero with length 12 keeps the bytes after the zero in the std::string.
    const std::string longText (20000, 'x');
    const std::string withZero ("before\0after", 12);

    {
        const KVXPrefsDomain domain ("");
        KVXPrefsEntry (domain, "Long").setString (longText);
        KVXPrefsEntry (domain, "Zero").setString (withZero);
    }

    const KVXPrefsDomain domain ("");
    EXPECT_EQ (KVXPrefsEntry (domain, "Long").getString(), longText);
    EXPECT_EQ (KVXPrefsEntry (domain, "Zero").getString(), withZero);
}

TEST (KVXPrefsEntryTest, WritesLandWhenTheDomainEndsAndKeepOtherWritersKeys)
{
    const PrivateConfigFolder config;
    writeBytes (config.sharedFile(), R"({"DarkMode": 1, "Metering": 0})");

    {
        const KVXPrefsDomain domain ("");
        KVXPrefsEntry entry (domain, "Tooltips");

        EXPECT_EQ (entry.getInt(), 0);
        EXPECT_FALSE (entry.found);
        entry.setInt (0);
        EXPECT_TRUE (entry.found) << "a write makes the entry found";

        // A fresh entry of the same domain already reads 2 while the file still holds 1, so a
        // domain serves its own held writes.
        KVXPrefsEntry (domain, "DarkMode").setInt (2);
        EXPECT_EQ (KVXPrefsEntry (domain, "DarkMode").getInt(), 2) << "a use reads its own writes";
        EXPECT_EQ (jsonOf (config.sharedFile()), (Json{{"DarkMode", 1}, {"Metering", 0}})) << "written too early";

        // Another instance stores a key meanwhile; landing our writes must not undo it.
        QNTPreferenceFiles::synchronize ("com.quintrel", Json{{"Metering", 1}, {"Scrolling", 0}});
    }

    // The merge keeps the concurrent Metering 1 and Scrolling 0 and adds DarkMode 2 and Tooltips
    // 0; Tooltips is stored although 0 is also what a missing key reads as.
    EXPECT_EQ (jsonOf (config.sharedFile()),
               (Json{{"DarkMode", 2}, {"Metering", 1}, {"Scrolling", 0}, {"Tooltips", 0}}));
}

TEST (KVXPrefsEntryTest, AUseThatWroteNothingWritesNothing)
{
    struct Case
    {
        const char* label;
        std::optional<std::string> bytes; // none: no file
    };

    // Merely reading must not create, reformat or repair any of these: no file, a valid file laid
    // out differently from what writes produce, and one that does not parse.
    const Case cases[] = {
        {"no file", std::nullopt},
        {"a valid file in a foreign layout", "{ \"DarkMode\" : 1 }"},
        {"a file that does not parse", "{\"DarkMode\""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const PrivateConfigFolder config;

        if (c.bytes)
            writeBytes (config.sharedFile(), *c.bytes);

        {
            const KVXPrefsDomain domain ("");
            KVXPrefsEntry entry (domain, "DarkMode");
            entry.getInt();
            entry.getString();
        }

        EXPECT_EQ (bytesOf (config.sharedFile()), c.bytes);
        // Counting the folder's children catches anything else created, so with no file the folder
        // must stay empty.
        EXPECT_EQ (config.folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), c.bytes ? 1 : 0);
    }
}

TEST (KVXPrefsEntryTest, AnEntryWrittenAfterItsDomainEndedStillLands)
{
    const PrivateConfigFolder config;
    std::optional<KVXPrefsEntry> late;

    {
        const KVXPrefsDomain domain ("0007");
        // The optional lets the entry outlive its domain; setInt after that writes to the product
        // file at once.
        late.emplace (domain, "UIScale");
    }

    late->setInt (140);
    EXPECT_EQ (jsonOf (config.productFile()), (Json{{"UIScale", 140}}));
}

TEST (KVXPrefsEntryTest, TwoProcessesWritingAtOnceLoseNoKey)
{
    const PrivateConfigFolder config;
    // Each key gets its own domain, so each write is a separate merge into the file, and any
    // update lost between the processes drops a key.
    constexpr int keysEach = 500;
    pid_t children[2];

    for (int writer = 0; writer < 2; ++writer)
    {
        children[writer] = ::fork();
        ASSERT_GE (children[writer], 0);

        // The child writes and leaves with _exit, which skips the exit handlers and test teardown
        // inherited from the parent.
        if (children[writer] == 0)
        {
            // One use per key, as menus write one preference at a time.
            for (int k = 0; k < keysEach; ++k)
            {
                const KVXPrefsDomain domain ("");
                KVXPrefsEntry (domain, keyOf (writer, k)).setInt (k);
            }

            ::_exit (0);
        }
    }

    for (const auto child : children)
    {
        int status = 0;
        ASSERT_EQ (::waitpid (child, &status, 0), child);
        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
    }

    const auto stored = jsonOf (config.sharedFile());
    ASSERT_TRUE (stored.is_object());
    // Exactly 1000 keys, each with its own value; value(key, -1) reports a missing key as -1.
    EXPECT_EQ (stored.size(), 2u * keysEach);

    for (int writer = 0; writer < 2; ++writer)
        for (int k = 0; k < keysEach; ++k)
            EXPECT_EQ (stored.value (keyOf (writer, k), -1), k);
}
