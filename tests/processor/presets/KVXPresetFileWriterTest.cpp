/*
 * Pins down the exact text KVXPresetFileWriter produces and how its write call behaves on disk.
 * sampleDocument and sampleText are a matched pair, and crlf turns the expected text's LF line
 * ends into CR LF before comparing. The document covers integers, single-precision values widened
 * to double, a UTF-8 name, a null, nested arrays and unknown keys. Further tests cover line feeds
 * inside strings and failures that must leave the existing file and its neighbour untouched with
 * no stray files behind. A last test checks a write through a symbolic link.
 */
#include "framework/processor/presets/KVXPresetFileWriter.h"

#include "processor/KVXPresetTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace
{
using juce::KVXPresetFileWriter;
using Json = nlohmann::json;

// Keys are inserted out of byte order ("10" before "2", "RW5M" before "0007") so the expected text
// proves the writer sorts them.
Json sampleDocument()
{
    auto values = Json::object();
    values["0"] = 1;
    // Widened from -6.0f, this must come out as "-6.0", keeping its decimal point, while the
    // integer 1 above comes out as "1".
    values["1"] = static_cast<double> (-6.0f);
    // 0.1f widened to double is expected as 0.10000000149011612 in the text.
    values["10"] = static_cast<double> (0.1f);
    values["2"] = 0.25;

    return Json{
        {"RW5M",
         {{"favorite", "u-1"},
          {"sections", Json::array ({{{"section", "User"},
                                      {"about", "User presets. Hooray!\n"},
                                      {"presets", Json::array ({{{"name", "Caf\xc3\xa9"},
                                                                 {"uuid", nullptr},
                                                                 {"channels", Json::array ({Json::array ({2, 2})})},
                                                                 {"values", values}}})}},
                                     {{"presets", Json::array()}, {"extra", Json::object()}}})}}},
        {"0007", Json::object()}};
}

// Members in byte order of their keys, 4 spaces a level, CR LF, floats widened from single
// precision keep their single-precision digits, no line end after the last brace.
const char* const sampleText = "{\n"
                               "    \"0007\": {},\n"
                               "    \"RW5M\": {\n"
                               "        \"favorite\": \"u-1\",\n"
                               "        \"sections\": [\n"
                               "            {\n"
                               "                \"about\": \"User presets. Hooray!\\n\",\n"
                               "                \"presets\": [\n"
                               "                    {\n"
                               "                        \"channels\": [\n"
                               "                            [\n"
                               "                                2,\n"
                               "                                2\n"
                               "                            ]\n"
                               "                        ],\n"
                               "                        \"name\": \"Caf\xc3\xa9\",\n"
                               "                        \"uuid\": null,\n"
                               "                        \"values\": {\n"
                               "                            \"0\": 1,\n"
                               "                            \"1\": -6.0,\n"
                               "                            \"10\": 0.10000000149011612,\n"
                               "                            \"2\": 0.25\n"
                               "                        }\n"
                               "                    }\n"
                               "                ],\n"
                               "                \"section\": \"User\"\n"
                               "            },\n"
                               "            {\n"
                               "                \"extra\": {},\n"
                               "                \"presets\": []\n"
                               "            }\n"
                               "        ]\n"
                               "    }\n"
                               "}";
} // namespace

TEST (KVXPresetFileWriterTest, WritesTheDocumentByteForByte)
{
    TemporaryPresetFolder folder;
    const auto file = folder / "presets.json";
    // Old content is longer than nothing, so a write that left trailing bytes of the previous file
    // would fail the comparison.
    writeBytes (file, "old content that is longer than nothing");

    const auto result = KVXPresetFileWriter::write (file, sampleDocument());

    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (fileBytes (file), crlf (sampleText));
    // toText must give the same bytes that write puts on disk.
    EXPECT_EQ (KVXPresetFileWriter::toText (sampleDocument()), crlf (sampleText));
}

TEST (KVXPresetFileWriterTest, LineFeedsInsideTextsStayEscaped)
{
    // Line feeds and carriage returns inside strings stay as escape sequences, so the only raw CR
    // LF pairs are between structural lines; a null document is just "null" with no line end.
    EXPECT_EQ (KVXPresetFileWriter::toText (Json{{"a", "x\ny\r"}}), "{\r\n    \"a\": \"x\\ny\\r\"\r\n}");
    EXPECT_EQ (KVXPresetFileWriter::toText (Json()), "null");
}

TEST (KVXPresetFileWriterTest, FailuresAreReportedAndLeaveTheOldFileWhole)
{
    struct Case
    {
        const char* label;
        const char* target; // inside the temporary folder
        Json document;
    };

    // Each case must fail: the parent folder is missing, the target is a directory, or a string
    // holds bytes that are not valid UTF-8.
    const Case cases[] = {
        {"folder does not exist", "missing/presets.json", Json{{"a", 1}}},
        {"target is a folder", "folder", Json{{"a", 1}}},
        {"text that is not UTF-8", "presets.json", Json{{"a", std::string ("\xff\xfe")}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        TemporaryPresetFolder folder;
        (folder / "folder").createDirectory();
        writeBytes (folder / "presets.json", "{\"keep\": true}");

        const auto target = folder / c.target;
        // Captured before writing so the comparison holds whether the target is a file, a folder
        // or absent.
        const auto before = fileBytes (target);
        const auto result = KVXPresetFileWriter::write (target, c.document);

        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().startsWith ("KVXPresetFileWriter: "));
        EXPECT_EQ (fileBytes (target), before);
        EXPECT_EQ (fileBytes (folder / "presets.json"), "{\"keep\": true}");

        // No temporary file is left behind.
        EXPECT_EQ (folder.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);
    }
}

TEST (KVXPresetFileWriterTest, ASymbolicLinkKeepsPointingAtTheWrittenFile)
{
    TemporaryPresetFolder folder;
    const auto target = folder / "elsewhere/presets.json";
    const auto link = folder / "presets.json";
    writeBytes (target, "old");
    // Creates the link at presets.json pointing to elsewhere/presets.json.
    ASSERT_TRUE (target.createSymbolicLink (link, true));

    EXPECT_TRUE (KVXPresetFileWriter::write (link, Json{{"a", 1}}).wasOk());

    // The write must go through the link: the link stays a link and its target receives the new
    // text.
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (fileBytes (target), "{\r\n    \"a\": 1\r\n}");
}
