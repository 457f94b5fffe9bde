/*
 * Checks that TranslationTable reads a tab-separated file into texts looked up by key and
 * language, that broken or missing files throw std::runtime_error, and that the repository's own
 * table lists its languages in a fixed order. A helper writes each test's text to a temporary
 * file, and the table constructor reads that file at once.
 */
#include "tools/drawgen/TranslationTable.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

using drawgen::TranslationTable;

namespace
{
// The file name carries only the process id, so every call in one test overwrites the same file;
// each table must be built from the path before the next call.
std::string tableFile (const std::string& text)
{
    // CTest runs each test as its own process, side by side: each gets a file of its own.
    const auto path =
        (std::filesystem::temp_directory_path() / ("drawgen-translations-test-" + std::to_string (::getpid()) + ".tsv"))
            .string();
    std::ofstream (path) << text;
    return path;
}
} // namespace

TEST (TranslationTable, ReadsRowsByKeyAndLanguage)
{
    // The test expects '#' comment lines and blank lines to be skipped, the header's first column
    // to hold keys and the other columns to name languages in file order.
    const TranslationTable table (tableFile ("# a comment\n"
                                             "key\ten\tfr\n"
                                             "\n"
                                             "param.1\tThreshold\tSeuil\n"
                                             "group.link\tLink\tLiaison\n"));

    EXPECT_EQ (table.languages(), (std::vector<std::string>{"en", "fr"}));
    EXPECT_EQ (table.text ("param.1", "fr"), "Seuil");
    EXPECT_EQ (table.text ("group.link", "en"), "Link");
    // A missing key and a missing language both throw std::out_of_range, which is a different
    // exception from the runtime_error thrown for broken files.
    EXPECT_THROW (table.text ("param.2", "en"), std::out_of_range);
    EXPECT_THROW (table.text ("param.1", "de"), std::out_of_range);
}

TEST (TranslationTable, RejectsBrokenTables)
{
    struct Case
    {
        std::string name, text;
    };
    const std::vector<Case> cases = {
        {"a column missing", "key\ten\tfr\nparam.1\tThreshold\n"},
        {"a column too many", "key\ten\tfr\nparam.1\tThreshold\tSeuil\tSoglia\n"},
        {"an empty text", "key\ten\tfr\nparam.1\t\tSeuil\n"},
        {"English not first", "key\tfr\ten\nparam.1\tSeuil\tThreshold\n"},
        {"no header", ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The table is built straight from the returned path, so the shared file is read before
        // the next case overwrites it.
        EXPECT_THROW (TranslationTable (tableFile (c.text)), std::runtime_error);
    }

    EXPECT_THROW (TranslationTable ("/nonexistent/translations.tsv"), std::runtime_error);
}

// The repository's table: every language of the translation file, each text given.
TEST (TranslationTable, TheRepositoryTableHasEveryLanguage)
{
    // The relative path resolves against the working directory of the test process.
    const TranslationTable table ("tools/drawgen/translations.tsv");
    EXPECT_EQ (table.languages(),
               (std::vector<std::string>{"en", "ko", "ja", "pt", "fr", "it", "es", "ar", "zh-Hans", "zh-Hant", "he"}));
}
