/*
 * Tests the state reader's two entry points. One is a pre-parse scan that accepts or rejects XML
 * text before JUCE's parser sees it. The other reads JUCE's binary XML blob form. The scan cases
 * cover nesting depth, DOCTYPE and ENTITY, character references, unterminated constructs and
 * malformed UTF-8. Every accepted text is also parsed.
 */
#include "framework/processor/state/KVXStateReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using juce::KVXStateReader;

namespace
{
// Opens depth tags and then closes them, so nested ("a", 2) gives "<a><a></a></a>". The depth
// reached equals the argument.
std::string nested (const std::string& tag, int depth)
{
    std::string text;

    for (int i = 0; i < depth; ++i)
        text += "<" + tag + ">";

    for (int i = 0; i < depth; ++i)
        text += "</" + tag + ">";

    return text;
}

// Concatenates part the given number of times, used for long runs of siblings or open tags.
std::string repeated (const std::string& part, int times)
{
    std::string text;

    for (int i = 0; i < times; ++i)
        text += part;

    return text;
}

// Takes the exact byte count, so the raw bytes in the multi-byte cases reach the scanner.
juce::String fromBytes (const std::string& bytes)
{
    return juce::String::fromUTF8 (bytes.data(), static_cast<int> (bytes.size()));
}

// Blob in the form copyXmlToBinary writes: a magic word, a length word, then the XML text.
juce::MemoryBlock blobOf (const juce::XmlElement& root)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}
} // namespace

// Each text the scanner lets through is also parsed, so an accepted text that JUCE's parser
// cannot take safely shows under the sanitizers.
TEST (KVXStateReaderTest, ScansTextsBeforeTheParserSeesThem)
{
    // Shaped like a real saved state: header, root with numbered attributes and a child holding
    // escaped JSON in an attribute.
    const std::string real = R"(<?xml version="1.0" encoding="UTF-8"?> <MYPLUGINSETTINGS _0="1.0" _1="0.25">)"
                             R"(<PluginState LastPresetRecorded="a-b" ParameterLockStates="{&quot;0&quot;:false}"/>)"
                             R"(</MYPLUGINSETTINGS>)";

    const struct Case
    {
        const char* name;
        std::string text;
        bool safe;
    } cases[] = {
        {"a state as JUCE writes it", real, true},
        {"comments and instructions around the root", "<!-- c --><?pi x?>\n<R a='1'><!--x--></R><!-- after -->", true},
        {"text, CDATA and all references",
         "<R a=\"&AMP;&quot;&apos;&lt;&gt;&#65;&#x41;&#X10FFFF;\">t &amp; <![CDATA[<x>]]><C/></R>", true},
        {"whitespace around '='", "<R a = \"1\"\tb\n=\n'2' />", true},
        {"anything after the root's end", "<R/><<<&", true},
        {"nested as deep as allowed", nested ("a", KVXStateReader::maximumDepth), true},
        {"nested one level deeper", nested ("a", KVXStateReader::maximumDepth + 1), false},
        {"nested 100000 deep", nested ("a", 100000), false},
        {"opened 100000 deep, never closed", repeated ("<a>", 100000), false},
        {"100000 siblings", "<R>" + repeated ("<a/>", 100000) + "</R>", true},
        {"DOCTYPE with an entity", R"(<!DOCTYPE x [<!ENTITY a "&#65;&#65;&#65;">]><MYPLUGINSETTINGS _1="&a;"/>)",
         false},
        {"DOCTYPE after the header", "<?xml version=\"1.0\"?><!DOCTYPE x><R/>", false},
        {"ENTITY inside the root", "<R><!ENTITY a \"b\"></R>", false},
        {"unknown name read as text", "<R a=\"&a;\">&b;</R>", true},
        {"unknown name running to a ';' past the quote", "<R a=\"&a\"/>;\"/>", true},
        {"unknown name without a ';'", "<R a=\"&a\"/>", false},
        {"reference whose name holds elements", "<R>&<a><a>;</R>", false},
        {"'&#' followed by neither digits nor 'x'", "<R a=\"&#;\"/>", true},
        {"hexadecimal reference cut off at the end", "<R a=\"&#x", false},
        {"hexadecimal reference ended by the quote, which it skips", "<R a=\"&#x\"/>\"/>", true},
        {"decimal reference running over the quote", "<R a=\"&#1a\"/>;\"/>", true},
        {"decimal reference running over the quote to a negative character", "<R a=\"&#1\"/>;\"/>", false},
        {"decimal reference cut off at the end", "<R a=\"&#12", false},
        {"reference beyond Unicode", "<R a=\"&#1114112;\"/>", false},
        {"decimal reference to a negative character", "<R a=\"&#4294967295;\"/>", false},
        {"unterminated comment", "<R><!-- </R>", false},
        {"unterminated CDATA", "<R><![CDATA[ </R>", false},
        {"unterminated quote", "<R a=\"1/>", false},
        {"unquoted attribute", "<R a=1/>", false},
        {"quote without a name", "<R \"/>\"><a></R>", false},
        {"gap after '<'", "< R/>", false},
        {"start tag cut off", "<MYPLUGINSETTINGS _1=\"0.5\"", false},
        {"end tag missing", "<R><C/>", false},
        {"end tag cut off", "<R></R", false},
        {"text before the root", "x<R/>", false},
        {"empty", "", false},
        {"multi-byte character cut off at the end", "<R a=\"\xf7", false},
        {"stray continuation byte", "<R a=\"\x80\"/>", false},
        {"characters from other scripts", "<R a=\"\xc3\xa9\xe2\x82\xac\"/>", true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto text = fromBytes (c.text);
        // Every case checks the scanner's verdict, accepted or rejected.
        EXPECT_EQ (KVXStateReader::isSafeToParse (text), c.safe);

        if (c.safe)
        {
            // Accepted texts must also parse, so the scanner never lets through what the parser
            // then fails on.
            EXPECT_NE (juce::parseXML (text), nullptr);
        }
    }
}

// Checks the blob header fields, the length against the bytes present, and null or negative sizes.
TEST (KVXStateReaderTest, ReadsBlobsAsJuceBinaryXml)
{
    juce::XmlElement root ("MYPLUGINSETTINGS");
    root.setAttribute ("_1", 0.25);
    const auto good = blobOf (root);

    const auto withLength = [&good] (juce::uint32 length)
    {
        auto block = good;
        // Overwrites the second 32-bit word, the stored length, kept little-endian in the blob.
        static_cast<juce::uint32*> (block.getData())[1] = juce::ByteOrder::swapIfBigEndian (length);
        return block;
    };

    auto badMagic = good;
    // Flips one bit in the last byte of the magic word.
    static_cast<char*> (badMagic.getData())[3] ^= 1;

    // Plain XML text, so the blob has no magic word or length in front.
    const auto textOnly = root.toString();

    const struct Case
    {
        const char* name;
        juce::MemoryBlock block;
        // Size passed to parseBlob; the "8 bytes", negative and half-size cases pass fewer bytes
        // than the block holds.
        std::optional<int> size; // the block's own when absent
        bool reads;
    } cases[] = {
        {"as written", good, {}, true},
        {"length 2^31 - 1: the bytes present are read", withLength (0x7fffffff), {}, true},
        {"length 2^31", withLength (0x80000000u), {}, false},
        {"length 0", withLength (0), {}, false},
        {"other magic", badMagic, {}, false},
        {"XML text without the header",
         juce::MemoryBlock (textOnly.toRawUTF8(), textOnly.getNumBytesAsUTF8()),
         {},
         false},
        {"8 bytes", good, 8, false},
        {"negative size", good, -2147483625, false},
        {"cut inside the text", good, static_cast<int> (good.getSize()) / 2, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto size = c.size.value_or (static_cast<int> (c.block.getSize()));
        const auto parsed = KVXStateReader::parseBlob (c.block.getData(), size);
        ASSERT_EQ (parsed != nullptr, c.reads);

        if (c.reads)
        {
            EXPECT_EQ (parsed->getStringAttribute ("_1"), "0.25");
        }
    }

    // Null data is refused even with a positive size.
    EXPECT_EQ (KVXStateReader::parseBlob (nullptr, 100), nullptr);
}
